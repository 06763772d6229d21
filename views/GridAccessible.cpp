/*
 * Answers a screen reader's questions about the record list and tells it what changed there. Qt
 * asks gridFactory for a table when it needs one for a canvas; the table makes an interface for a
 * cell on request through cellInterface, and that cell turns back to the table for its record,
 * rectangle and current state. News from the list comes the other way, through the free functions
 * at the end, which find the table with accessibleOf and pass the call on. Rows and columns count
 * from 0 here with -1 for the headers, while the scroll state and cursor count from 1, so much of
 * the code shifts by one. After detach the table answers from an empty scroll state.
 */
#include "views/GridAccessible.h"

#include <QAccessible>
#include <QLineEdit>
#include <cstdlib>

#include "framework/strings.h"
#include "platform/codepage.h"
#include "resources/strings/stringTable.h"
#include "views/CRecordGrid.h"
#include "views/GridCanvas.h"

namespace tavir {

namespace {

QString fromAnsi(std::string_view ansi)
{
    return QString::fromStdString(AnsiToUtf8(ansi));
}

// One cell of the table, its corner or one of its headers. It holds only its
// place: every answer is read from the list when asked.
class GridCellAccessible : public QAccessibleInterface, public QAccessibleTableCellInterface {
public:
    GridCellAccessible(const GridAccessible *table, int row, int column) : table_(table), row_(row), column_(column) {}

    bool isHeader() const { return row_ < 0 || column_ < 0; }
    bool isRowHeader() const { return column_ < 0 && row_ >= 0; }
    int row() const { return row_; }
    int column() const { return column_; }
    // The mark state of a row header the last time a client read it.
    mutable bool reportedMark = false;

    // --- QAccessibleInterface
    bool isValid() const override
    {
        // Only the upper bounds are tested, against the counts of the moment, so a cell whose
        // record or field has gone turns invalid. A header's -1 passes even in an empty list.
        return table_->isValid() && row_ < table_->rowCount() && column_ < table_->columnCount();
    }
    // A cell has no QObject of its own; events about it name the canvas with a child index, or the
    // interface itself.
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return table_->window(); }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QAccessibleInterface *parent() const override { return const_cast<GridAccessible *>(table_); }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    void setText(QAccessible::Text, const QString &) override {}
    QRect rect() const override { return table_->cellRect(row_, column_); }

    QAccessible::Role role() const override
    {
        // The row is tested first, so the corner, where both are -1, counts as a column header.
        if (row_ < 0)
            return QAccessible::ColumnHeader;
        return column_ < 0 ? QAccessible::RowHeader : QAccessible::Cell;
    }

    QString text(QAccessible::Text t) const override
    {
        const PersonList *db = table_->scrollState().store();
        if (!db || !isValid())
            return {};
        // The mark is a row header's description, not part of its name, so the name stays the
        // plain row number.
        if (t == QAccessible::Description && isRowHeader())
            return marked() ? LoadQString(ids::MarkedRecord) : QString();
        if (t != QAccessible::Name)
            return {};
        if (row_ < 0)
            return column_ < 0 ? LoadQString(ids::NumberColumnHeader) : fromAnsi(db->GetFieldLabel(column_));
        if (column_ < 0)
            return QString::number(row_ + 1);
        const RecordPosition pos = table_->recordAt(row_);
        return pos ? fromAnsi(db->GetAt(pos).Value(column_)) : QString();
    }

    QAccessible::State state() const override
    {
        QAccessible::State s;
        if (!isValid()) {
            s.invalid = true;
            return s;
        }
        // A cell that is not drawn stays valid and readable; it is only flagged as offscreen.
        if (table_->cellRect(row_, column_).isEmpty())
            s.offscreen = true;
        if (isRowHeader()) {
            s.checkable = true;
            s.checked = marked();
            // Asking for the state also records the mark, which recordChanged later compares with
            // to decide whether a client's knowledge is out of date.
            reportedMark = s.checked;
        } else if (!isHeader()) {
            s.focusable = true;
            s.selectable = true;
            if (table_->isCurrent(row_, column_)) {
                // Selection follows the cursor alone; focus also needs the list to hold the
                // keyboard.
                s.selected = true;
                s.focused = table_->listHasFocus();
            }
        }
        return s;
    }

    void *interface_cast(QAccessible::InterfaceType t) override
    {
        if (t == QAccessible::TableCellInterface && !isHeader())
            return static_cast<QAccessibleTableCellInterface *>(this);
        return nullptr;
    }

    // --- QAccessibleTableCellInterface
    bool isSelected() const override { return table_->isCurrent(row_, column_); }
    QList<QAccessibleInterface *> columnHeaderCells() const override
    {
        QAccessibleInterface *h = table_->cellInterface(-1, column_);
        return h ? QList<QAccessibleInterface *>{h} : QList<QAccessibleInterface *>{};
    }
    QList<QAccessibleInterface *> rowHeaderCells() const override
    {
        QAccessibleInterface *h = table_->cellInterface(row_, -1);
        return h ? QList<QAccessibleInterface *>{h} : QList<QAccessibleInterface *>{};
    }
    int columnIndex() const override { return column_; }
    int rowIndex() const override { return row_; }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface *table() const override { return const_cast<GridAccessible *>(table_); }

private:
    // Without a store recordAt finds no position, so the store is not reached through a null
    // pointer here.
    bool marked() const
    {
        const RecordPosition pos = table_->recordAt(row_);
        return pos && table_->scrollState().store()->GetAt(pos).IsMarked();
    }

    // Not owned. The table deletes its registered cells before it goes, so this pointer holds as
    // long as the cell does.
    const GridAccessible *table_;
    int row_;
    int column_;
};

// Packs a place into one hash key, with column + 1 in the low eight bits: row 2, column 3 gives 3
// << 8 | 4 = 772, and the corner gives 0. Keys stay distinct only while column + 1 fits in those
// bits, that is up to 255 fields.
qint64 cellKey(int row, int column)
{
    return (static_cast<qint64>(row) + 1) << 8 | (column + 1);
}

QAccessibleInterface *gridFactory(const QString &className, QObject *object)
{
    // The canvas declares no meta object of its own: it is asked for under its
    // base class's name.
    if (className == QLatin1String("QAbstractScrollArea"))
        if (auto *canvas = dynamic_cast<GridCanvas *>(object))
            return new GridAccessible(canvas);
    // Null lets Qt go on to other factories and base class names, so other widgets keep their
    // usual interfaces.
    return nullptr;
}

GridAccessible *accessibleOf(GridCanvas &canvas)
{
    // Tested before the query, because the query itself would create the table.
    if (!QAccessible::isActive())
        return nullptr;
    return dynamic_cast<GridAccessible *>(QAccessible::queryAccessibleInterface(&canvas));
}

}  // namespace

GridAccessible::GridAccessible(GridCanvas *canvas)
    : QAccessibleWidget(canvas, QAccessible::Table), grid_(&canvas->grid())
{}

GridAccessible::~GridAccessible()
{
    // The cells are registered with Qt, which does not delete them along with their table.
    dropCells();
}

GridCanvas *GridAccessible::canvas() const
{
    return static_cast<GridCanvas *>(widget());
}

bool GridAccessible::isValid() const
{
    return grid_ && QAccessibleWidget::isValid();
}

void GridAccessible::detach()
{
    // Qt may still ask this object questions while the widget is being destroyed. Clearing grid_
    // makes isValid false and scrollState empty, so those answers no longer touch the list.
    dropCells();
    grid_ = nullptr;
}

const GridScrollState &GridAccessible::scrollState() const
{
    // A detached table answers as an empty list.
    static ViewCursor noCursor;
    // noCursor has to be declared first, since this state is built on it.
    static const GridScrollState noState(noCursor);
    return grid_ ? grid_->state() : noState;
}

void *GridAccessible::interface_cast(QAccessible::InterfaceType t)
{
    // The cast is needed: the table interface is a second base class at another address, so a
    // plain this passed as void pointer would be misread by the caller.
    if (t == QAccessible::TableInterface)
        return static_cast<QAccessibleTableInterface *>(this);
    return QAccessibleWidget::interface_cast(t);
}

int GridAccessible::rowCount() const
{
    const PersonList *db = isValid() ? scrollState().store() : nullptr;
    return db ? db->GetRecordCount() : 0;
}

int GridAccessible::columnCount() const
{
    const PersonList *db = isValid() ? scrollState().store() : nullptr;
    return db ? db->GetFieldCount() : 0;
}

int GridAccessible::childCount() const
{
    // Both headers count as children: 3 records of 4 fields give 4 * 5 = 20. An empty list still
    // has one child, the corner.
    return (rowCount() + 1) * (columnCount() + 1);
}

int GridAccessible::indexOf(int row, int column) const
{
    if (row < -1 || column < -1 || row >= rowCount() || column >= columnCount())
        return -1;
    // With 4 fields a line is 5 children wide, so row 1, column 2 has index 2 * 5 + 2 + 1 = 13.
    // child turns it back: 13 / 5 - 1 = 1 and 13 % 5 - 1 = 2. The two formulas must change
    // together.
    return (row + 1) * (columnCount() + 1) + column + 1;
}

QAccessibleInterface *GridAccessible::child(int index) const
{
    const int width = columnCount() + 1;
    if (index < 0 || index >= childCount())
        return nullptr;
    return cellInterface(index / width - 1, index % width - 1);
}

int GridAccessible::indexOfChild(const QAccessibleInterface *child) const
{
    // An interface of another kind, or a cell of another table, is no child of this one.
    const auto *cell = dynamic_cast<const GridCellAccessible *>(child);
    if (!cell || cell->parent() != this)
        return -1;
    return indexOf(cell->row(), cell->column());
}

QAccessibleInterface *GridAccessible::cellInterface(int row, int column) const
{
    // Checking the range first keeps places outside the table out of the cache.
    if (indexOf(row, column) < 0)
        return nullptr;
    const qint64 key = cellKey(row, column);
    if (const auto it = cells_.constFind(key); it != cells_.cend())
        return QAccessible::accessibleInterface(it.value());
    auto *cell = new GridCellAccessible(this, row, column);
    // Registration hands the cell to Qt. Only its id is kept, and dropCells deletes it through
    // that id.
    cells_.insert(key, QAccessible::registerAccessibleInterface(cell));
    return cell;
}

QAccessibleInterface *GridAccessible::cellAt(int row, int column) const
{
    // Header places are refused here though cellInterface accepts them, because clients of the
    // table interface count data cells only.
    if (row < 0 || column < 0)
        return nullptr;
    return cellInterface(row, column);
}

// Pointers obtained earlier from cellInterface are dead after this. The remembered record goes
// too, since its position may belong to a record that no longer exists.
void GridAccessible::dropCells()
{
    for (const QAccessible::Id id : std::as_const(cells_))
        QAccessible::deleteAccessibleInterface(id);
    cells_.clear();
    memoRow_ = -1;
    memoPos_ = {};
}

RecordPosition GridAccessible::recordAt(int row) const
{
    const PersonList *db = scrollState().store();
    if (!db || row < 0 || row >= db->GetRecordCount())
        return {};
    // Step from the nearest record whose index is known.
    const GridScrollState &s = scrollState();
    const ViewCursor &c = s.cell();
    // The head is the first candidate, and another replaces it only when strictly nearer. For row
    // 5000 of 6000 the head is 5000 steps away, the tail 999, and a top record at index 4990 only
    // 10, so the walk starts at the top record.
    int from = 0;
    RecordPosition pos = db->GetHeadPosition();
    auto consider = [&](int index, RecordPosition p) {
        if (p && index >= 0 && std::abs(row - index) < std::abs(row - from)) {
            from = index;
            pos = p;
        }
    };
    consider(db->GetRecordCount() - 1, db->GetTailPosition());
    consider(c.currentRecord - 1, c.currentPosition);
    consider(s.topRecordIndex, s.topPosition);
    consider(memoRow_, memoPos_);
    // At most one of the two loops runs, depending on the side from which the row is approached.
    for (; from < row; ++from)
        db->GetNext(pos);
    for (; from > row; --from)
        db->GetPrev(pos);
    // Remembering the result makes reading row after row cost one step each.
    memoRow_ = row;
    memoPos_ = pos;
    return pos;
}

QRect GridAccessible::cellRect(int row, int column) const
{
    const GridScrollState &s = scrollState();
    if (!isValid() || !s.store() || indexOf(row, column) < 0)
        return {};
    // From here on rows and fields count from 1, as in the scroll state, where column 0 is the
    // number column.
    const int number = row + 1, field = column + 1;
    // topRecordIndex records lie above the window. With 10 of them and a last row number of 20,
    // rows 10 to 19 pass.
    if (row >= 0 && (number <= s.topRecordIndex || number > s.lastRowNumber))
        return {};
    if (column >= 0 && (field <= s.firstVisibleColumn || field > std::min(s.columnAfterLast, columnCount())))
        return {};
    const int left = column < 0 ? 0 : s.columnLeft(field);
    const int top = row < 0 ? 0 : s.rowTop(number);
    // The header line is one unit high, but a record's height is asked for with its position
    // because it can differ from row to row.
    const int height = row < 0 ? s.rowUnit() : s.rowHeight(recordAt(row));
    // Cut to the viewport, so a partly visible cell reports just its visible part.
    QRect r = QRect(left, top, s.columnWidth(column < 0 ? 0 : field), height) & canvas()->viewport()->rect();
    if (r.isEmpty())
        return {};
    return r.translated(canvas()->viewport()->mapToGlobal(QPoint(0, 0)));
}

QAccessibleInterface *GridAccessible::childAt(int x, int y) const
{
    const GridScrollState &s = scrollState();
    const QPoint p = canvas()->viewport()->mapFromGlobal(QPoint(x, y));
    if (!s.store() || !canvas()->viewport()->rect().contains(p))
        return nullptr;
    // -2 stands for no hit, because -1 already means a header.
    int row = -2, column = -2;
    if (p.y() < s.rowUnit()) {
        row = -1;
    } else {
        // Adds up the row heights from the top record until one reaches below the point. A point
        // under the last row leaves row at -2.
        int top = s.rowUnit();
        RecordPosition pos = s.topPosition;
        for (int n = s.topRecordIndex + 1; pos && n <= s.lastRowNumber; ++n) {
            const int h = s.rowHeight(pos);
            if (p.y() < top + h) {
                row = n - 1;
                break;
            }
            top += h;
            s.store()->GetNext(pos);
        }
    }
    if (p.x() < s.numberColumnWidth()) {
        column = -1;
    } else {
        // The same walk over the column widths. Once left passes the point the column is found and
        // the loop ends; a point right of the last field finds none.
        int left = s.numberColumnWidth();
        for (int f = s.firstVisibleColumn + 1; f <= columnCount() && left <= p.x(); ++f) {
            left += s.columnWidth(f);
            if (p.x() < left)
                column = f - 1;
        }
    }
    return row < -1 || column < -1 ? nullptr : cellInterface(row, column);
}

bool GridAccessible::isCurrent(int row, int column) const
{
    const ViewCursor &c = scrollState().cell();
    return row >= 0 && column >= 0 && c.currentPosition && row == c.currentRecord - 1 && column == c.currentField - 1;
}

bool GridAccessible::listHasFocus() const
{
    return isValid() && canvas()->hasFocus();
}

QAccessibleInterface *GridAccessible::focusChild() const
{
    // During editing the line edit has the keyboard, not the canvas, so it is asked about first.
    if (QLineEdit *editor = grid_ ? grid_->cellEditor() : nullptr; editor && editor->hasFocus())
        return QAccessible::queryAccessibleInterface(editor);
    if (!listHasFocus())
        return nullptr;
    const ViewCursor &c = scrollState().cell();
    return c.currentPosition ? cellAt(c.currentRecord - 1, c.currentField - 1) : nullptr;
}

int GridAccessible::selectedCellCount() const
{
    return selectedCells().size();
}

QList<QAccessibleInterface *> GridAccessible::selectedCells() const
{
    const ViewCursor &c = scrollState().cell();
    QAccessibleInterface *cell = c.currentPosition ? cellAt(c.currentRecord - 1, c.currentField - 1) : nullptr;
    return cell ? QList<QAccessibleInterface *>{cell} : QList<QAccessibleInterface *>{};
}

QString GridAccessible::columnDescription(int column) const
{
    // A negative column is refused here, since -1 would otherwise return the corner's text.
    QAccessibleInterface *h = column >= 0 ? cellInterface(-1, column) : nullptr;
    return h ? h->text(QAccessible::Name) : QString();
}

QString GridAccessible::rowDescription(int row) const
{
    QAccessibleInterface *h = row >= 0 ? cellInterface(row, -1) : nullptr;
    return h ? h->text(QAccessible::Name) : QString();
}

// Changed data leaves the cells in place, as they hold only a row and column. Any other change can
// shift or remove places, so they are all dropped.
void GridAccessible::modelChange(QAccessibleTableModelChangeEvent *event)
{
    if (event->modelChangeType() != QAccessibleTableModelChangeEvent::DataChanged)
        dropCells();
}

void GridAccessible::announceCurrent(bool force)
{
    const ViewCursor &c = scrollState().cell();
    const int row = c.currentRecord - 1, column = c.currentField - 1;
    const int index = c.currentPosition ? indexOf(row, column) : -1;
    if (index < 0 || (row < 0 || column < 0)) {
        // With no current cell the last announcement is forgotten, so the next cell is announced
        // even if it is the same one.
        announcedRow_ = announcedColumn_ = -1;
        announcedPos_ = {};
        return;
    }
    // The position is compared as well: another record may have come to the same row, and that is
    // news to the reader.
    if (!force && row == announcedRow_ && column == announcedColumn_ && c.currentPosition == announcedPos_)
        return;
    announcedRow_ = row;
    announcedColumn_ = column;
    announcedPos_ = c.currentPosition;
    QAccessibleEvent selection(canvas(), QAccessible::Selection);
    selection.setChild(index);
    QAccessible::updateAccessibility(&selection);
    if (listHasFocus()) {
        QAccessibleEvent focus(canvas(), QAccessible::Focus);
        focus.setChild(index);
        QAccessible::updateAccessibility(&focus);
    }
}

void GridAccessible::recordChanged(RecordFieldHint at, bool markToggled)
{
    // Cleared before anything else, so the reads below find their record afresh.
    memoRow_ = -1;
    memoPos_ = {};
    const int row = at.record - 1;
    if (row < 0 || row >= rowCount())
        return;
    // A field outside 1 to columnCount names no cell; only the mark is looked at then.
    if (at.field >= 1 && at.field <= columnCount()) {
        QAccessibleTableModelChangeEvent changed(canvas(), QAccessibleTableModelChangeEvent::DataChanged);
        changed.setFirstRow(row);
        changed.setLastRow(row);
        changed.setFirstColumn(at.field - 1);
        changed.setLastColumn(at.field - 1);
        QAccessible::updateAccessibility(&changed);
        // A client that has read the cell keeps its name until told it changed.
        if (const auto it = cells_.constFind(cellKey(row, at.field - 1)); it != cells_.cend()) {
            QAccessibleEvent renamed(QAccessible::accessibleInterface(it.value()), QAccessible::NameChanged);
            QAccessible::updateAccessibility(&renamed);
        }
    }
    // The mark shows on the row header. Another window's change does not say
    // what changed: a header a client has read is compared with what it read.
    auto *header = static_cast<GridCellAccessible *>(
        cells_.contains(cellKey(row, -1)) || markToggled ? cellInterface(row, -1) : nullptr);
    if (!header)
        return;
    // The old value must be read first, because the call to state overwrites reportedMark.
    const bool wasMarked = header->reportedMark;
    const bool marked = header->state().checked;
    if (markToggled || marked != wasMarked) {
        QAccessible::State changedState;
        // The event carries which state bits changed, not their new values, so checked is set for
        // unmarking too.
        changedState.checked = true;
        QAccessibleStateChangeEvent event(header, changedState);
        QAccessible::updateAccessibility(&event);
    }
}

void GridAccessible::reset()
{
    QAccessibleTableModelChangeEvent event(canvas(), QAccessibleTableModelChangeEvent::ModelReset);
    // Qt hands the event to modelChange, which drops the cells, before any client hears of it.
    QAccessible::updateAccessibility(&event);
    // Forgotten so that the next announceCurrent speaks even when the cursor stayed at the same
    // place.
    announcedRow_ = announcedColumn_ = -1;
    announcedPos_ = {};
}

void InstallGridAccessibility()
{
    // The initializer runs on the first call only, so each canvas can call this from its
    // constructor.
    static const bool installed = [] {
        QAccessible::installFactory(gridFactory);
        return true;
    }();
    (void)installed;
}

void AccessibleCurrentCellChanged(GridCanvas &canvas)
{
    if (GridAccessible *a = accessibleOf(canvas))
        a->announceCurrent(false);
}

void AccessibleListDestroyed(GridCanvas &canvas)
{
    if (GridAccessible *a = accessibleOf(canvas))
        a->detach();
}

void AccessibleListFocused(GridCanvas &canvas)
{
    // Focus is tested again because this call arrives delayed and the keyboard may have moved on
    // by then.
    if (GridAccessible *a = accessibleOf(canvas); a && canvas.hasFocus())
        a->announceCurrent(true);
}

void AccessibleGridUpdated(GridCanvas &canvas, long lHint, long hint)
{
    GridAccessible *a = accessibleOf(canvas);
    if (!a)
        return;
    // A hint not named here falls to the full reset: clients must read again, but no outdated cell
    // survives. A changed record from a hint does not tell whether its mark was toggled, hence
    // false.
    switch (hint) {
    case HINT_SIZES_CHANGED:
    case HINT_SHOW_CURRENT:
    case HINT_COMMIT_EDIT: return;
    case HINT_RECORD_CHANGED: a->recordChanged(RecordFieldHint::Unpack(lHint), false); return;
    default: a->reset(); return;
    }
}

void AccessibleRecordChanged(GridCanvas &canvas, RecordFieldHint at, bool markToggled)
{
    if (GridAccessible *a = accessibleOf(canvas))
        a->recordChanged(at, markToggled);
}

}  // namespace tavir
