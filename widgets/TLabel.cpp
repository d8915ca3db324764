#include "TLabel.h"

#include "AccessibleTable.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QEvent>
#include <QPainter>

namespace {

constexpr int Unbounded = 1 << 20;

int textFlags(bool wrap) {
    return Qt::AlignLeft | Qt::AlignTop | (wrap ? Qt::TextWordWrap : Qt::TextSingleLine);
}

// Lets a screen reader read the label as static text; a bare QWidget would say nothing.
// A label that an AccessibleTable holds is read as that table's cell, with its headers.
class TLabelAccessible : public QAccessibleWidget, public QAccessibleTableCellInterface {
public:
    explicit TLabelAccessible(TLabel *label) : QAccessibleWidget(label, QAccessible::StaticText) {}

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty()) {
            const QString shown = static_cast<const TLabel *>(widget())->text();
            // An empty cell says so: skipped, it would leave the next value in the wrong column.
            return shown.isEmpty() && place() ? QStringLiteral("пусто") : shown;
        }
        // A cell's headers say what it holds; its description would be read for an empty one
        // as if it were the cell's value.
        if (t == QAccessible::Description && place())
            return QString();
        return QAccessibleWidget::text(t);
    }
    QAccessible::Role role() const override {
        return place() ? QAccessible::Cell : QAccessible::StaticText;
    }
    QAccessibleInterface *parent() const override {
        if (AccessibleTable *owner = place())
            return owner->accessible();
        return QAccessibleWidget::parent();
    }
    void *interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TableCellInterface && place())
            return static_cast<QAccessibleTableCellInterface *>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    bool isSelected() const override { return false; }
    QList<QAccessibleInterface *> columnHeaderCells() const override {
        int column = 0;
        AccessibleTable *owner = place(nullptr, &column);
        return {owner->headerAccessible(column)};
    }
    // The first column, the athlete's number, heads its row (itself included: screen readers
    // ask the first cell of a row for the row's header).
    QList<QAccessibleInterface *> rowHeaderCells() const override {
        int row = 0;
        AccessibleTable *owner = place(&row);
        return {QAccessible::queryAccessibleInterface(owner->cell(row, 0))};
    }
    int columnIndex() const override {
        int column = 0;
        place(nullptr, &column);
        return column;
    }
    int rowIndex() const override {
        int row = 0;
        place(&row);
        return row;
    }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface *table() const override { return place()->accessible(); }

private:
    AccessibleTable *place(int *row = nullptr, int *column = nullptr) const {
        return AccessibleTable::containing(widget(), row, column);
    }
};

QAccessibleInterface *accessibleFactory(const QString &className, QObject *object) {
    if (className == QLatin1String("TLabel") && object && object->isWidgetType())
        return new TLabelAccessible(static_cast<TLabel *>(object));
    return nullptr;
}

} // namespace

TLabel::TLabel(QWidget *parent) : QWidget(parent) {
    static const bool accessibilityInstalled =
        (QAccessible::installFactory(accessibleFactory), true);
    Q_UNUSED(accessibilityInstalled);
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Button);
    fitToText();
}

void TLabel::setText(const QString &text) {
    if (text == m_text)
        return;
    m_text = text;
    fitToText();
    update();
    if (QAccessible::isActive()) {
        QAccessibleEvent event(this, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&event);
    }
}

void TLabel::setFontName(const QString &family) {
    m_designFont.family = family;
    setFont(m_designFont.resolve(font()));
}

void TLabel::setFontHeight(int pixels) {
    m_designFont.pixelHeight = pixels;
    setFont(m_designFont.resolve(font()));
}

void TLabel::setColor(const QColor &color) {
    m_color = color;
    update();
}

void TLabel::setTransparent(bool transparent) {
    m_transparent = transparent;
    setAutoFillBackground(!transparent);
    update();
}

void TLabel::setWrapWidth(int pixels) {
    m_wrapWidth = qMax(0, pixels);
    fitToText();
    update();
}

QSize TLabel::textExtent() const {
    const QFontMetrics metrics = fontMetrics();
    // An empty label is one blank wide.
    if (m_wrapWidth > 0) {
        const QString measured = m_text.isEmpty() ? QStringLiteral(" ") : m_text;
        return metrics.boundingRect(QRect(0, 0, m_wrapWidth, Unbounded), textFlags(true), measured)
            .size();
    }
    if (m_text.isEmpty()) // every label when made, the answers when cleared: no shaping for these
        return {metrics.horizontalAdvance(QLatin1Char(' ')), metrics.height()};
    return {metrics.horizontalAdvance(m_text), metrics.height()};
}

void TLabel::fitToText() {
    resize(textExtent());
}

void TLabel::changeEvent(QEvent *event) {
    if (event->type() == QEvent::FontChange)
        fitToText();
    QWidget::changeEvent(event);
}

void TLabel::paintEvent(QPaintEvent *) {
    if (m_text.isEmpty())
        return;
    QPainter painter(this);
    painter.setPen(m_color.isValid() ? m_color : palette().color(QPalette::WindowText));
    const QRect area = m_wrapWidth > 0 ? QRect(0, 0, m_wrapWidth, height()) : rect();
    painter.drawText(area, textFlags(m_wrapWidth > 0), m_text);
}
