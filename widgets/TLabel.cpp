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
//
// A label that an AccessibleTable holds is that table's cell, with its headers, but it stays
// static text to a screen reader: its text is what it shows, which is what the reader's review
// reads in a line or word by word; its name says where it stands as well
// ("Частота попаданий, спортсмен 1, 0,66"), which the reader speaks for that one object.
// Read as a table cell, Orca would speak the value alone, or its whole row without headers.
// Where the bridge offers a cell's place only for the cell role, it is a cell
// (AccessibleTable::cellRole()).
class TLabelAccessible : public QAccessibleWidget,
                         public QAccessibleTableCellInterface,
                         public QAccessibleTextInterface {
public:
    explicit TLabelAccessible(TLabel *label) : QAccessibleWidget(label, QAccessible::StaticText) {}

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty()) {
            int row = 0;
            int column = 0;
            if (AccessibleTable *owner = place(&row, &column))
                return owner->cellName(row, column, cellText());
            return label()->text();
        }
        // A cell's name says what it holds; its description would repeat that.
        if (t == QAccessible::Description && place())
            return QString();
        return QAccessibleWidget::text(t);
    }
    QAccessibleInterface *parent() const override {
        if (AccessibleTable *owner = place())
            return owner->accessible();
        return QAccessibleWidget::parent();
    }
    QAccessible::Role role() const override {
        return place() ? AccessibleTable::cellRole() : QAccessibleWidget::role();
    }
    void *interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TableCellInterface && place())
            return static_cast<QAccessibleTableCellInterface *>(this);
        if (type == QAccessible::TextInterface && place())
            return static_cast<QAccessibleTextInterface *>(this);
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

    // The text of a cell: one line, read only, no caret and no selection.
    QString text(int startOffset, int endOffset) const override {
        return cellText().mid(startOffset, endOffset - startOffset);
    }
    int characterCount() const override { return int(cellText().size()); }
    QRect characterRect(int offset) const override {
        const QString shown = label()->text();
        QRect local;
        if (shown.isEmpty()) // the word that stands for an empty cell covers the whole cell
            local = offset >= 0 && offset < characterCount() ? label()->rect() : QRect();
        else if (offset >= 0 && offset < shown.size())
            local = QRect(label()->fontMetrics().horizontalAdvance(shown.left(offset)), 0,
                          label()->fontMetrics().horizontalAdvance(shown.mid(offset, 1)),
                          label()->height());
        return local.isNull() ? QRect()
                              : QRect(label()->mapToGlobal(local.topLeft()), local.size());
    }
    int offsetAtPoint(const QPoint &point) const override {
        for (int offset = 0; offset < characterCount(); ++offset)
            if (characterRect(offset).contains(point))
                return offset;
        return -1;
    }
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    void selection(int, int *startOffset, int *endOffset) const override {
        *startOffset = *endOffset = 0;
    }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    void scrollToSubstring(int, int) override {}
    QString attributes(int, int *startOffset, int *endOffset) const override {
        *startOffset = 0;
        *endOffset = characterCount();
        return QString();
    }

private:
    const TLabel *label() const { return static_cast<const TLabel *>(widget()); }
    // What a cell reads: an empty one says so, or its neighbour's value would seem to be in its
    // column.
    QString cellText() const {
        const QString shown = label()->text();
        return shown.isEmpty() ? QStringLiteral("пусто") : shown;
    }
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
