#include "Accessibility.h"

#include "AccessibleTable.h"
#include "ReaderNews.h"

#include <QAccessible>
#include <QAccessibleObject>
#include <QAccessibleWidget>
#include <QCoreApplication>
#include <QEvent>
#include <QHash>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace {

QHash<const QWidget *, Announcer *> &announcers() {
    static QHash<const QWidget *, Announcer *> byForm;
    return byForm;
}

// What the form shows a screen reader in place of its direct child widgets.
QList<QAccessibleInterface *> formChildren(const QWidget *form) {
    const Announcer *announcer = Announcer::of(form);
    QAccessibleInterface *notification = announcer ? announcer->notification() : nullptr;
    const QWidget *place = notification ? announcer->place() : nullptr;
    QList<QAccessibleInterface *> children;
    for (QObject *object : form->children()) {
        auto *widget = qobject_cast<QWidget *>(object);
        if (!widget || widget->isWindow() || widget->inherits("TXPManifest") ||
            AccessibleTable::containing(widget))
            continue;
        if (widget == place)
            children.append(notification);
        else if (QAccessibleInterface *child = QAccessible::queryAccessibleInterface(widget))
            children.append(child);
        const auto tables = widget->findChildren<AccessibleTable *>(Qt::FindDirectChildrenOnly);
        for (AccessibleTable *table : tables)
            children.append(table->accessible());
    }
    if (notification && !place)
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

// Stands in for the control that news is about, inside the news' notification: the control's
// role, name, state, place and actions, under a fresh identity. A reader keeps what it learnt of
// an object's parent, and Qt tells it of no parent change, so the control itself could not
// move into the notification.
class StandInAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    StandInAccessible(QWidget *control, QAccessibleInterface *notification)
        : m_control(control), m_notification(notification) {}

    bool isValid() const override { return original(); }
    // No object: the control's own interface stays the one Qt finds for it.
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return original() ? original()->window() : nullptr; }
    QAccessibleInterface *parent() const override { return m_notification; }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QString text(QAccessible::Text t) const override {
        return original() ? original()->text(t) : QString();
    }
    void setText(QAccessible::Text, const QString &) override {}
    QRect rect() const override { return original() ? original()->rect() : QRect(); }
    QAccessible::Role role() const override {
        return original() ? original()->role() : QAccessible::NoRole;
    }
    QAccessible::State state() const override {
        return original() ? original()->state() : QAccessible::State();
    }
    void *interface_cast(QAccessible::InterfaceType type) override {
        return type == QAccessible::ActionInterface
                   ? static_cast<QAccessibleActionInterface *>(this)
                   : nullptr;
    }

    QStringList actionNames() const override {
        QAccessibleActionInterface *actions = originalActions();
        return actions ? actions->actionNames() : QStringList();
    }
    void doAction(const QString &name) override {
        if (QAccessibleActionInterface *actions = originalActions())
            actions->doAction(name);
    }
    QStringList keyBindingsForAction(const QString &name) const override {
        QAccessibleActionInterface *actions = originalActions();
        return actions ? actions->keyBindingsForAction(name) : QStringList();
    }

private:
    QAccessibleInterface *original() const {
        return m_control ? QAccessible::queryAccessibleInterface(m_control.data()) : nullptr;
    }
    QAccessibleActionInterface *originalActions() const {
        return original() ? original()->actionInterface() : nullptr;
    }

    QPointer<QWidget> m_control;
    QAccessibleInterface *m_notification;
};

// A short message with no widget: the news of the last change (ReaderNews.h). With a place, it
// lies over the control the news is about and holds its stand-in, so that a reader that reviews
// the window from its point of focus starts there; without one it is nowhere on the screen, and
// review skips it.
class NotificationAccessible : public QAccessibleInterface {
public:
    NotificationAccessible(QWidget *form, const QString &news, QWidget *place)
        : m_form(form), m_news(news) {
        if (place)
            m_standInId =
                QAccessible::registerAccessibleInterface(new StandInAccessible(place, this));
    }
    ~NotificationAccessible() override {
        if (m_standInId)
            QAccessible::deleteAccessibleInterface(m_standInId);
    }

    bool isValid() const override { return true; }
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return m_form->windowHandle(); }
    QAccessibleInterface *parent() const override {
        return QAccessible::queryAccessibleInterface(m_form);
    }
    QAccessibleInterface *child(int index) const override {
        return index == 0 ? standIn() : nullptr;
    }
    int childCount() const override { return standIn() ? 1 : 0; }
    int indexOfChild(const QAccessibleInterface *child) const override {
        return child && child == standIn() ? 0 : -1;
    }
    QAccessibleInterface *childAt(int x, int y) const override {
        QAccessibleInterface *inner = standIn();
        return inner && inner->rect().contains(x, y) ? inner : nullptr;
    }
    QString text(QAccessible::Text t) const override {
        return t == QAccessible::Name ? m_news : QString();
    }
    void setText(QAccessible::Text, const QString &) override {}
    QRect rect() const override {
        QAccessibleInterface *inner = standIn();
        return inner ? inner->rect() : QRect();
    }
    QAccessible::Role role() const override { return QAccessible::Notification; }
    QAccessible::State state() const override {
        QAccessible::State state;
        state.invisible = state.offscreen = !standIn();
        state.readOnly = true;
        state.focusable = state.focused = ReadersHearNewsByFocus();
        return state;
    }

private:
    QAccessibleInterface *standIn() const {
        return m_standInId ? QAccessible::accessibleInterface(m_standInId) : nullptr;
    }

    QWidget *m_form;
    QString m_news;
    QAccessible::Id m_standInId = 0;
};

// What NameApplicationForScreenReaders() was given.
struct ApplicationNaming {
    QString name;
};
ApplicationNaming &applicationNaming() {
    static ApplicationNaming naming;
    return naming;
}

class ApplicationAccessible : public QAccessibleApplication {
public:
    QString text(QAccessible::Text t) const override {
        return t == QAccessible::Name ? applicationNaming().name : QAccessibleApplication::text(t);
    }
};

// Asked for the application object by the name of its class and of each base in turn. The
// signature is Qt's (QAccessible::InterfaceFactory).
// cppcheck-suppress constParameter
QAccessibleInterface *applicationFactory(const QString &, QObject *object) {
    if (object && object == QCoreApplication::instance() && !applicationNaming().name.isEmpty())
        return new ApplicationAccessible;
    return nullptr;
}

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

void NameApplicationForScreenReaders(const QString &name) {
    static const bool installed = (QAccessible::installFactory(applicationFactory), true);
    Q_UNUSED(installed);
    applicationNaming().name = name;
}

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

QWidget *Announcer::place() const {
    return m_place;
}

void Announcer::dropNotification() {
    if (QAccessibleInterface *old = notification()) {
        m_notificationId = 0;
        m_place = nullptr;
        QAccessibleEvent gone(old, QAccessible::ObjectDestroyed);
        QAccessible::updateAccessibility(&gone);
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(old));
    }
}

// Also without a screen reader: a reader that starts later finds the latest news in the tree,
// and one small object at a time costs nothing worth saving.
void Announcer::announce(const QString &news, QWidget *place) {
    m_news = news;
    dropNotification();
    const bool byFocus = ReadersHearNewsByFocus();
    m_place = byFocus ? place : nullptr;
    auto *fresh = new NotificationAccessible(m_form, news, m_place);
    m_notificationId = QAccessible::registerAccessibleInterface(fresh);
    QAccessibleEvent created(fresh, QAccessible::ObjectCreated);
    QAccessible::updateAccessibility(&created);
    if (byFocus) {
        QAccessibleEvent focus(fresh, QAccessible::Focus);
        QAccessible::updateAccessibility(&focus);
    } else {
        QAccessibleValueChangeEvent told(fresh, news);
        QAccessible::updateAccessibility(&told);
    }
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
