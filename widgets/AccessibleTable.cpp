/*
 * Presents controls that lie on a picture as one accessible table. The constructor records the
 * place of each control in a shared hash and registers an interface for each column heading, while
 * the table's own interface comes from a factory when Qt first asks for it. The interfaces keep no
 * copies of names, headings or cells: they read them from the AccessibleTable at each call, so it
 * has to outlive them. The destructor takes the places and the heading interfaces back out.
 */
#include "AccessibleTable.h"

#include <QAccessible>
#include <QAccessibleObject>
#include <QHash>
#include <QWidget>

namespace {

// The value half of the hash below. The table pointer is not owned; its destructor removes the
// entry.
struct CellPlace {
    AccessibleTable *table;
    int row;
    int column;
};

// Which table each control is a cell of; a control belongs to one table at most.
QHash<const QWidget *, CellPlace> &cellPlaces() {
    static QHash<const QWidget *, CellPlace> places;
    return places;
}

// Only the corner is mapped, since moving to screen coordinates shifts a rectangle without
// changing its size.
QRect globalRect(const QWidget *widget, const QRect &local) {
    return QRect(widget->mapToGlobal(local.topLeft()), local.size());
}

// A column heading: drawn by the picture, so it has no widget of its own.
class HeaderAccessible : public QAccessibleInterface {
public:
    HeaderAccessible(AccessibleTable *table, int column) : m_table(table), m_column(column) {}

    bool isValid() const override { return true; }
    // With no object behind it, Qt cannot find or create this interface by a query, so the table
    // registers it by hand and hands it out through headerAccessible().
    QObject *object() const override { return nullptr; }
    QAccessibleInterface *parent() const override { return m_table->accessible(); }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QString text(QAccessible::Text t) const override {
        return t == QAccessible::Name ? m_table->header(m_column).text : QString();
    }
    void setText(QAccessible::Text, const QString &) override {}
    QRect rect() const override {
        return globalRect(m_table->picture(), m_table->header(m_column).area);
    }
    QAccessible::Role role() const override { return QAccessible::ColumnHeader; }
    QAccessible::State state() const override {
        QAccessible::State state;
        state.invisible = !m_table->picture()->isVisible();
        return state;
    }

private:
    AccessibleTable *m_table;
    int m_column;
};

class TableAccessible : public QAccessibleObject, public QAccessibleTableInterface {
public:
    explicit TableAccessible(AccessibleTable *table) : QAccessibleObject(table) {}

    AccessibleTable *table() const { return static_cast<AccessibleTable *>(object()); }

    QAccessibleInterface *parent() const override {
        // The object's parent is the picture, but the accessible parent is the picture's parent,
        // which makes the table a sibling of the picture.
        return QAccessible::queryAccessibleInterface(table()->picture()->parentWidget());
    }
    // The headings count as one extra row: 3 columns and 2 rows give 9 children.
    int childCount() const override { return table()->columnCount() * (table()->rowCount() + 1); }
    // The column headers first, then the cells row by row.
    QAccessibleInterface *child(int index) const override {
        const int columns = table()->columnCount();
        if (index < 0 || index >= childCount())
            return nullptr;
        if (index < columns)
            return table()->headerAccessible(index);
        // With 3 columns, index 7 is cell 4 after the headings: row 1, column 1.
        return cellAt((index - columns) / columns, (index - columns) % columns);
    }
    // Compares pointers, which works because headings are stored and Qt keeps one interface per
    // object.
    int indexOfChild(const QAccessibleInterface *child) const override {
        for (int i = 0; i < childCount(); ++i)
            if (this->child(i) == child)
                return i;
        return -1;
    }
    // Takes screen coordinates, as rect() does. A point on the picture that hits neither a heading
    // nor a cell gives null.
    QAccessibleInterface *childAt(int x, int y) const override {
        for (int i = 0; i < childCount(); ++i) {
            QAccessibleInterface *candidate = child(i);
            if (candidate && candidate->rect().contains(x, y))
                return candidate;
        }
        return nullptr;
    }
    QString text(QAccessible::Text t) const override {
        return t == QAccessible::Name ? table()->name() : QString();
    }
    QRect rect() const override {
        const QWidget *picture = table()->picture();
        return globalRect(picture, picture->rect());
    }
    QAccessible::Role role() const override { return QAccessible::Table; }
    QAccessible::State state() const override {
        QAccessible::State state;
        state.invisible = !table()->picture()->isVisible();
        state.readOnly = true;
        return state;
    }
    void *interface_cast(QAccessible::InterfaceType type) override {
        // The cast shifts the pointer to the second base class; a plain this would lose that
        // offset in the void pointer.
        return type == QAccessible::TableInterface ? static_cast<QAccessibleTableInterface *>(this)
                                                   : nullptr;
    }

    QAccessibleInterface *caption() const override { return nullptr; }
    QAccessibleInterface *summary() const override { return nullptr; }
    QAccessibleInterface *cellAt(int row, int column) const override {
        return QAccessible::queryAccessibleInterface(table()->cell(row, column));
    }
    int selectedCellCount() const override { return 0; }
    QList<QAccessibleInterface *> selectedCells() const override { return {}; }
    QString columnDescription(int column) const override {
        // The range is checked first because header() uses QList::at(), which must not be given an
        // index outside the list.
        return column >= 0 && column < columnCount() ? table()->header(column).text : QString();
    }
    int columnCount() const override { return table()->columnCount(); }
    QString rowDescription(int row) const override {
        // The first column names the rows. A row past the last has no cell, hence the null check.
        const QAccessibleInterface *header = cellAt(row, 0);
        return header ? header->text(QAccessible::Name) : QString();
    }
    int rowCount() const override { return table()->rowCount(); }
    // Nothing can be selected: the queries report an empty selection and the requests below are
    // refused by returning false.
    int selectedColumnCount() const override { return 0; }
    int selectedRowCount() const override { return 0; }
    QList<int> selectedColumns() const override { return {}; }
    QList<int> selectedRows() const override { return {}; }
    bool isColumnSelected(int) const override { return false; }
    bool isRowSelected(int) const override { return false; }
    bool selectRow(int) override { return false; }
    bool selectColumn(int) override { return false; }
    bool unselectRow(int) override { return false; }
    bool unselectColumn(int) override { return false; }
    // Nothing is cached here that a change could make stale.
    void modelChange(QAccessibleTableModelChangeEvent *) override {}
};

// Qt offers class names to the factories; null passes the object on. The name must match the
// class's meta-object name, and that match is what justifies the cast.
QAccessibleInterface *tableFactory(const QString &className, QObject *object) {
    if (className == QLatin1String("AccessibleTable") && object)
        return new TableAccessible(static_cast<AccessibleTable *>(object));
    return nullptr;
}

} // namespace

AccessibleTable::AccessibleTable(QWidget *picture, const QString &name,
                                 const QList<Header> &headers, const QStringList &rowNames,
                                 const QList<QWidget *> &cells)
    : QObject(picture), m_name(name), m_headers(headers), m_rowNames(rowNames), m_cells(cells) {
    // A static local is initialised once, so the factory is installed a single time however many
    // tables are made. The comma supplies a value, as installFactory() returns none.
    static const bool factoryInstalled = (QAccessible::installFactory(tableFactory), true);
    Q_UNUSED(factoryInstalled);
    // At least one heading is required because the code below and rowCount() divide by their
    // number. 3 headings and 2 row names need 6 controls.
    Q_ASSERT(!headers.isEmpty() && cells.size() == headers.size() * rowNames.size());
    // With 3 columns, control 5 lands at row 1, column 2.
    for (int i = 0; i < m_cells.size(); ++i)
        cellPlaces().insert(m_cells[i], {this, i / columnCount(), i % columnCount()});
    for (int column = 0; column < columnCount(); ++column) {
        QAccessibleInterface *heading = new HeaderAccessible(this, column);
        // Registering gives the interface an id and passes it to Qt's cache; the destructor
        // deletes it through that id.
        QAccessible::registerAccessibleInterface(heading);
        m_headerInterfaces.append(heading);
    }
}

// Runs at the latest when the picture deletes its children. The controls serve merely as hash keys
// here and are not dereferenced, so they may already be gone. Without the removal, containing()
// could return a deleted table.
AccessibleTable::~AccessibleTable() {
    for (QWidget *control : std::as_const(m_cells))
        cellPlaces().remove(control);
    for (QAccessibleInterface *heading : std::as_const(m_headerInterfaces))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(heading));
}

// Row names are stored as they read mid-sentence, so the first letter is raised only where the
// name stands alone: "row 1" becomes "Row 1". An unknown row gives an empty name.
QString AccessibleTable::cellName(int row, int column, const QString &shown) const {
    const QString rowName = m_rowNames.value(row);
    if (column == 0) // the row header: its row is what it shows
        return rowName.left(1).toUpper() + rowName.mid(1);
    return header(column).text + QStringLiteral(", ") + rowName + QStringLiteral(", ") + shown;
}

QWidget *AccessibleTable::picture() const {
    // Holds as long as the table keeps the parent its constructor was given, a QWidget.
    return static_cast<QWidget *>(parent());
}

// When the control is in no table, row and column are left untouched.
AccessibleTable *AccessibleTable::containing(const QWidget *control, int *row, int *column) {
    const auto found = cellPlaces().constFind(control);
    if (found == cellPlaces().cend())
        return nullptr;
    const CellPlace &place = found.value();
    if (row)
        *row = place.row;
    if (column)
        *column = place.column;
    return place.table;
}

QAccessibleInterface *AccessibleTable::accessible() {
    // The first query goes through tableFactory(); later ones return the same interface.
    return QAccessible::queryAccessibleInterface(this);
}

QAccessibleInterface *AccessibleTable::headerAccessible(int column) {
    // value() gives null for a column out of range.
    return m_headerInterfaces.value(column);
}
