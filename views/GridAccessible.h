#pragma once
// The list as an accessible table for screen readers: one row per record, one
// column per field, the field labels as column headers and the row-number
// buttons as row headers (a pressed button, a marked record, reads as checked).
// The current cell is the table's one selected cell and, while the list has the
// keyboard focus, its focused child.
//
// Nothing here walks the records: a cell answers its text when asked, finding
// its record from the nearest of the first, last, top and current record. Cell
// interfaces are made when a client asks for them and dropped when the records
// or fields change, so a list of 6000 records costs nothing until a screen
// reader reads it, and little when it does.
//
// The list tells this module what changed (the functions at the end); each does
// nothing while no assistive technology listens (QAccessible::isActive).
#include <QAccessibleTableCellInterface>
#include <QAccessibleTableInterface>
#include <QAccessibleWidget>
#include <QHash>

#include "formats/updateHints.h"
#include "store/PersonList.h"

namespace tavir {

class CRecordGrid;
class GridCanvas;
class GridScrollState;

class GridAccessible : public QAccessibleWidget, public QAccessibleTableInterface {
public:
    explicit GridAccessible(GridCanvas *canvas);
    ~GridAccessible() override;

    // --- QAccessibleInterface. Children in reading order: the corner (the
    // number column's header), the column headers, then for each record its row
    // header followed by its cells.
    bool isValid() const override;
    void *interface_cast(QAccessible::InterfaceType t) override;
    int childCount() const override;
    QAccessibleInterface *child(int index) const override;
    int indexOfChild(const QAccessibleInterface *child) const override;
    QAccessibleInterface *childAt(int x, int y) const override;
    QAccessibleInterface *focusChild() const override;

    // --- QAccessibleTableInterface; rows and columns are 0-based.
    QAccessibleInterface *caption() const override { return nullptr; }
    QAccessibleInterface *summary() const override { return nullptr; }
    QAccessibleInterface *cellAt(int row, int column) const override;
    int selectedCellCount() const override;
    QList<QAccessibleInterface *> selectedCells() const override;
    QString columnDescription(int column) const override;
    QString rowDescription(int row) const override;
    int selectedColumnCount() const override { return 0; }
    int selectedRowCount() const override { return 0; }
    int columnCount() const override;
    int rowCount() const override;
    QList<int> selectedColumns() const override { return {}; }
    QList<int> selectedRows() const override { return {}; }
    bool isColumnSelected(int) const override { return false; }
    bool isRowSelected(int) const override { return false; }
    bool selectRow(int) override { return false; }
    bool selectColumn(int) override { return false; }
    bool unselectRow(int) override { return false; }
    bool unselectColumn(int) override { return false; }
    void modelChange(QAccessibleTableModelChangeEvent *event) override;

    // --- for the cells. row -1 is the header row, column -1 the number column.
    // The child index of (row, column), -1 when out of range.
    int indexOf(int row, int column) const;
    // The interface of (row, column), made on first use; null when out of range.
    QAccessibleInterface *cellInterface(int row, int column) const;
    // The record of row (0-based), none when out of range.
    RecordPosition recordAt(int row) const;
    // The rectangle of (row, column) in screen coordinates, empty when it is not drawn.
    QRect cellRect(int row, int column) const;
    // Whether (row, column) is the current cell.
    bool isCurrent(int row, int column) const;
    bool listHasFocus() const;
    const GridScrollState &scrollState() const;

    // --- what the list reports.
    // Announces the current cell (selection, and focus while the list has it)
    // when it differs from the one last announced, or always with force.
    void announceCurrent(bool force);
    // A value or a mark of record at.record changed.
    void recordChanged(RecordFieldHint at, bool markToggled);
    // The records or fields changed as a whole: the cells are made anew.
    void reset();
    // The list is being destroyed: from now on the table is invalid and empty.
    void detach();

private:
    GridCanvas *canvas() const;
    void dropCells();

    CRecordGrid *grid_;
    mutable QHash<qint64, QAccessible::Id> cells_;
    // The last record looked up, to step from; cleared on every change.
    mutable int memoRow_ = -1;
    mutable RecordPosition memoPos_;
    int announcedRow_ = -1;
    int announcedColumn_ = -1;
    RecordPosition announcedPos_;
};

// Makes the list's canvases accessible as tables (once per process).
void InstallGridAccessibility();
// The list's current cell may have moved (after every movement and repaint).
void AccessibleCurrentCellChanged(GridCanvas &canvas);
// The list's canvas is being destroyed (its accessible table must not reach it).
void AccessibleListDestroyed(GridCanvas &canvas);
// The list got the keyboard focus: its current cell is announced again.
void AccessibleListFocused(GridCanvas &canvas);
// The list took a document update hint (updateHints.h).
void AccessibleGridUpdated(GridCanvas &canvas, long lHint, long hint);
// The list changed a value or a mark itself (the document does not tell the
// window that made a change).
void AccessibleRecordChanged(GridCanvas &canvas, RecordFieldHint at, bool markToggled);

}  // namespace tavir
