#include "Accessibility.h"

#include "AccessibleTable.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QEvent>
#include <QHash>
#include <QTimer>
#include <QWidget>

namespace {

QHash<const QWidget *, Announcer *> &announcers() {
    static QHash<const QWidget *, Announcer *> byForm;
    return byForm;
}

// What the form shows a screen reader in place of its direct child widgets.
QList<QAccessibleInterface *> formChildren(const QWidget *form) {
    QList<QAccessibleInterface *> children;
    for (QObject *object : form->children()) {
        auto *widget = qobject_cast<QWidget *>(object);
        if (!widget || widget->isWindow() || widget->inherits("TXPManifest") ||
            AccessibleTable::containing(widget))
            continue;
        if (QAccessibleInterface *child = QAccessible::queryAccessibleInterface(widget))
            children.append(child);
        const auto tables = widget->findChildren<AccessibleTable *>(Qt::FindDirectChildrenOnly);
        for (AccessibleTable *table : tables)
            children.append(table->accessible());
    }
    if (const Announcer *announcer = Announcer::of(form))
        if (QAccessibleInterface *notification = announcer->notification())
            children.append(notification);
    return children;
}

class FormAccessible : public QAccessibleWidget {
public:
    explicit FormAccessible(QWidget *form) : QAccessibleWidget(form, QAccessible::Window) {}

    int childCount() const override { return int(formChildren(widget()).size()); }
    QAccessibleInterface *child(int index) const override {
        return formChildren(widget()).value(index);
    }
    int indexOfChild(const QAccessibleInterface *child) const override {
        return int(formChildren(widget()).indexOf(child));
    }
    QAccessibleInterface *childAt(int x, int y) const override {
        const QList<QAccessibleInterface *> children = formChildren(widget());
        // Later children lie over earlier ones.
        for (auto it = children.crbegin(); it != children.crend(); ++it)
            if ((*it)->rect().contains(x, y)) {
                if (QAccessibleInterface *inner = (*it)->childAt(x, y))
                    return inner;
                return *it;
            }
        return nullptr;
    }
};

class ImageAccessible : public QAccessibleWidget {
public:
    explicit ImageAccessible(QWidget *image) : QAccessibleWidget(image, QAccessible::Graphic) {}
};

// A short message with no widget: the news of the last change.
class NotificationAccessible : public QAccessibleInterface {
public:
    NotificationAccessible(QWidget *form, const QString &news) : m_form(form), m_news(news) {}

    bool isValid() const override { return true; }
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return m_form->windowHandle(); }
    QAccessibleInterface *parent() const override {
        return QAccessible::queryAccessibleInterface(m_form);
    }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QString text(QAccessible::Text t) const override {
        return t == QAccessible::Name ? m_news : QString();
    }
    void setText(QAccessible::Text, const QString &) override {}
    // Nothing on the screen: review of the window skips it.
    QRect rect() const override { return {}; }
    QAccessible::Role role() const override { return QAccessible::Notification; }
    QAccessible::State state() const override {
        QAccessible::State state;
        state.invisible = true;
        state.readOnly = true;
        state.focusable = true;
        state.focused = true;
        return state;
    }

private:
    QWidget *m_form;
    QString m_news;
};

QAccessibleInterface *formFactory(const QString &className, QObject *object) {
    if (!object || !object->isWidgetType())
        return nullptr;
    auto *widget = static_cast<QWidget *>(object);
    if (className == QLatin1String("TImage"))
        return new ImageAccessible(widget);
    // A form: a window whose class derives from QWidget itself. Asked for its own class first,
    // before Qt's factory would answer for QWidget with a nameless filler.
    const QMetaObject *meta = widget->metaObject();
    if (widget->isWindow() && className == QLatin1String(meta->className()) &&
        meta->superClass() == &QWidget::staticMetaObject)
        return new FormAccessible(widget);
    return nullptr;
}

// At load time: the bridge may be active while the form is still being built, and an interface,
// once made for a control, is kept for the control's life.
const bool formFactoryInstalled = (QAccessible::installFactory(formFactory), true);

} // namespace

Announcer::Announcer(QWidget *form) : m_form(form) {
    Q_UNUSED(formFactoryInstalled);
    delete announcers().value(form);
    announcers().insert(form, this);
    connect(form, &QObject::destroyed, this, [this] { delete this; });
    form->installEventFilter(this);
}

Announcer::~Announcer() {
    // The form is being destroyed: the reader learns that from the form itself.
    if (QAccessibleInterface *old = notification())
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(old));
    announcers().remove(m_form);
}

Announcer *Announcer::of(const QWidget *form) {
    return announcers().value(form);
}

QAccessibleInterface *Announcer::notification() const {
    return m_notificationId ? QAccessible::accessibleInterface(m_notificationId) : nullptr;
}

void Announcer::dropNotification() {
    if (QAccessibleInterface *old = notification()) {
        m_notificationId = 0;
        QAccessibleEvent gone(old, QAccessible::ObjectDestroyed);
        QAccessible::updateAccessibility(&gone);
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(old));
    }
}

// Also without a screen reader: a reader that starts later finds the latest news in the tree,
// and one small object at a time costs nothing worth saving.
void Announcer::announce(const QString &news) {
    m_news = news;
    dropNotification();
    auto *fresh = new NotificationAccessible(m_form, news);
    m_notificationId = QAccessible::registerAccessibleInterface(fresh);
    QAccessibleEvent created(fresh, QAccessible::ObjectCreated);
    QAccessible::updateAccessibility(&created);
    QAccessibleEvent focus(fresh, QAccessible::Focus);
    QAccessible::updateAccessibility(&focus);
}

bool Announcer::eventFilter(QObject *watched, QEvent *event) {
    if (watched == m_form && event->type() == QEvent::WindowActivate) {
        m_form->removeEventFilter(this);
        // After the activation has gone out to the reader, which then presents the window
        // first, and after the form has handled it (it may show its first contents then).
        QTimer::singleShot(0, this, [this] {
            if (!m_news.isEmpty())
                announce(m_news);
        });
    }
    return QObject::eventFilter(watched, event);
}
