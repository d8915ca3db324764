#pragma once

#include <QAccessible>
#include <QList>
#include <QObject>
#include <QRect>
#include <QStringList>

class QWidget;

// A table for screen readers over controls that lie on a picture of a table.
//
// The picture draws the grid and the column headings; the controls in it are separate
// widgets. An AccessibleTable gathers them into one accessible table: its column headers
// carry the headings of the picture, its cells are the controls (row by row), and the
// controls of the first column serve as row headers. The picture stays an image of its own;
// the table takes its place beside it in the accessibility tree of the window.
//
// A screen reader that is not in the table (nothing here takes focus) reads a single control
// without its headers, so each cell is named by its place as well as by what it shows:
// "Частота попаданий, спортсмен 1, 0,66"; the row headers by their row: "Спортсмен 1".
class AccessibleTable : public QObject {
    Q_OBJECT

public:
    struct Header {
        QString text;
        QRect area; // in the picture's coordinates
    };

    // cells holds rows * headers.size() controls, row by row, and rowNames one name per row
    // as it reads inside a sentence ("спортсмен 1"); the table is a child of picture.
    AccessibleTable(QWidget *picture, const QString &name, const QList<Header> &headers,
                    const QStringList &rowNames, const QList<QWidget *> &cells);
    ~AccessibleTable() override;

    QWidget *picture() const;
    QString name() const { return m_name; }
    int rowCount() const { return int(m_cells.size()) / columnCount(); }
    int columnCount() const { return int(m_headers.size()); }
    const Header &header(int column) const { return m_headers.at(column); }
    QWidget *cell(int row, int column) const { return m_cells.value(row * columnCount() + column); }

    // The accessible name of the cell at row and column that shows shown.
    QString cellName(int row, int column, const QString &shown) const;

    // The role of the cells, by the platform's accessibility bridge (one file each, chosen by
    // the build). UI Automation: a table cell, since Qt 6.4 offers a cell's row, column and
    // headers (UIA's GridItem and TableItem patterns) for that role only. AT-SPI: static text,
    // which is what Orca 43's review and object commands are tested with.
    static QAccessible::Role cellRole();

    // The table a control is a cell of, with its row and column, or null.
    static AccessibleTable *containing(const QWidget *control, int *row = nullptr,
                                       int *column = nullptr);

    // The accessible interfaces of the table and of its column headers.
    QAccessibleInterface *accessible();
    QAccessibleInterface *headerAccessible(int column);

private:
    QString m_name;
    QList<Header> m_headers;
    QStringList m_rowNames;
    QList<QWidget *> m_cells;
    QList<QAccessibleInterface *> m_headerInterfaces;
};
