/*
 * Works out which records and columns fit the client area and moves the current cell and the
 * scrolled origin together. The origin is kept 0-based (topRecordIndex, firstVisibleColumn) while
 * records and fields count from 1, so record n lies above the window when topRecordIndex >= n.
 * Code that moves the origin calls relayout afterwards, because paging, line scrolls and update
 * decide by the last row and column it finds. Movements end in ensureCurrentVisible in most cases,
 * which scrolls in single steps. Those steps pile up in steps_, and larger jumps set fullRepaint_
 * instead; the widget collects both after an operation.
 */
#include "views/GridScrollState.h"

#include <algorithm>
#include <cstdlib>

#include "formats/updateHints.h"
#include "store/limits.h"

namespace tavir {

namespace {
constexpr int NumberColumnUnits = 6;
constexpr int MarkBandMargin = 4;       // pixels off a row border where a click toggles the mark
constexpr int RowBorderReach = 4;       // pixels either side of a row border that start a height drag
constexpr int ColumnBorderReach = 6;    // the same for a column border in the header
constexpr int MinDragWidth = 20;        // narrowest column drag in pixels
constexpr int MaxDragLines = 3;         // highest row drag in lines
constexpr int MaxDragWidthFactor = 10;  // widest column drag: this many number columns
}  // namespace

// Units of at least 1 make each row at least one pixel high, which relayout needs to reach the
// bottom edge and end its row loop.
void GridScrollState::setUnits(int columnUnit, int rowUnit)
{
    columnUnit_ = std::max(1, columnUnit);
    rowUnit_ = std::max(1, rowUnit);
}

void GridScrollState::setClientSize(int width, int height)
{
    width_ = std::max(0, width);
    height_ = std::max(0, height);
}

int GridScrollState::rowHeight(RecordPosition pos) const
{
    if (!pos || !store_)
        return rowUnit_;
    // A record read with 0 lines would be an invisible row that no click reaches.
    return std::max(1, store_->GetAt(pos).GetRowLines()) * rowUnit_;
}

int GridScrollState::columnWidth(int column) const
{
    if (column == 0)
        return NumberColumnUnits * columnUnit_;
    if (column >= 1 && column <= fieldCount())
        return store_->GetColumnWidth(column - 1) * columnUnit_;
    return DefaultColumnWidth * columnUnit_;
}

// A column scrolled out on the left also gets numberColumnWidth(), so the result alone does not
// tell that it is hidden; ensureCurrentVisible compares firstVisibleColumn for that. Past the
// right edge the sum stops early and means only "outside".
int GridScrollState::columnLeft(int column) const
{
    int left = numberColumnWidth();
    for (int c = firstVisibleColumn + 1; c < column && left <= width_; ++c)
        left += columnWidth(c);
    return left;
}

int GridScrollState::rowTop(int recordNumber) const
{
    int top = rowUnit_;
    // topPosition has to belong to topRecordIndex: the index counts the rows while the position
    // supplies their heights.
    RecordPosition p = topPosition;
    for (int n = topRecordIndex + 1; n < recordNumber && top <= height_; ++n) {
        top += rowHeight(p);
        if (p)
            store_->GetNext(p);
    }
    return top;
}

// A column 180 wide that starts at 60 gives left 61 and right 238, so one pixel stays free on the
// left and two on the right, the outer one being the grid line.
GridRect GridScrollState::currentCellRect() const
{
    GridRect r;
    r.left = columnLeft(cell_.currentField) + 1;
    r.top = rowTop(cell_.currentRecord) + 1;
    r.right = r.left + columnWidth(cell_.currentField) - 3;
    r.bottom = r.top + rowHeight(cell_.currentPosition) - 3;
    return r;
}

GridRect GridScrollState::editorRect() const
{
    GridRect r = currentCellRect();
    r.left += 2;
    r.top += 2;
    // The part past the window would take the editor's cursor out of sight.
    r.right = std::max(r.left, std::min(r.right, width_));
    r.bottom = std::max(r.top, std::min(r.bottom, height_));
    return r;
}

bool GridScrollState::hasRecordsAndFields() const
{
    return recordCount() > 0 && fieldCount() > 0;
}

// Finds the first column and the first row that do not fit whole. A column that ends exactly at
// the width already counts as cut, while a row that ends exactly at the height still fits. With
// height 100 and one-line rows of 20, the header and four rows fill the window and lastRowNumber
// is topRecordIndex + 5.
void GridScrollState::relayout()
{
    columnAfterLast = 0;
    if (fieldCount() > 0) {
        int left = numberColumnWidth();
        columnAfterLast = fieldCount() + 1;
        for (int c = firstVisibleColumn + 1; c <= fieldCount(); ++c) {
            const int w = columnWidth(c);
            if (left + w >= width_) {
                columnAfterLast = c;
                break;
            }
            left += w;
        }
    }
    lastRowNumber = 0;
    lastRowPosition = {};
    if (recordCount() == 0)
        return;
    int top = rowUnit_;
    RecordPosition p = topPosition;
    // The count runs on past the last record with rows one unit high, so lastRowNumber can exceed
    // the record count; lastRowPosition is then none, which pageDown uses to see that no records
    // follow.
    for (int r = 1;; ++r) {
        const RecordPosition rowPos = p;
        const int h = rowHeight(rowPos);
        if (p)
            store_->GetNext(p);
        if (top + h > height_) {
            lastRowNumber = topRecordIndex + r;
            lastRowPosition = rowPos;
            return;
        }
        top += h;
    }
}

bool GridScrollState::scrollDownOneRow()
{
    if (!topPosition || cell_.currentRecord > recordCount())
        return false;
    RecordPosition next = topPosition;
    // Measured before the top moves, because the content shifts by the height of the row that
    // leaves.
    const int dy = rowHeight(topPosition);
    store_->GetNext(next);
    if (!next)
        return false;
    topPosition = next;
    ++topRecordIndex;
    relayout();
    steps_.push_back({0, -dy});
    return true;
}

bool GridScrollState::scrollUpOneRow()
{
    if (!topPosition || topRecordIndex <= 0)
        return false;
    store_->GetPrev(topPosition);
    --topRecordIndex;
    if (!topPosition)  // the index and the position disagreed: take the index
        topPosition = store_->FindIndex(topRecordIndex);
    relayout();
    // Here the row that came in sets the distance, so its height is read after the move.
    steps_.push_back({0, rowHeight(topPosition)});
    return true;
}

bool GridScrollState::scrollRightOneColumn()
{
    // The last field can become the first data column but cannot be scrolled out.
    if (firstVisibleColumn >= fieldCount() - 1)
        return false;
    const int dx = columnWidth(firstVisibleColumn + 1);
    ++firstVisibleColumn;
    relayout();
    steps_.push_back({-dx, 0});
    return true;
}

bool GridScrollState::scrollLeftOneColumn()
{
    if (firstVisibleColumn <= 0)
        return false;
    // An index from 0 used as a column number from 1 names the hidden column next to the edge: at
    // index 2 field 3 comes first, and column 2 is the one that returns.
    const int dx = columnWidth(firstVisibleColumn);
    --firstVisibleColumn;
    relayout();
    steps_.push_back({dx, 0});
    return true;
}

void GridScrollState::ensureCurrentVisible()
{
    if (!hasRecordsAndFields() || cell_.currentRecord < 1 || cell_.currentField < 1)
        return;
    // Every step moves one row or column towards the current cell, so the loop
    // ends; the bound only guards against a store that changed underneath.
    const int bound = recordCount() + fieldCount() + 2;
    for (int i = 0; i < bound; ++i) {
        // Measured anew on each pass, since the step before has shifted the cell.
        const GridRect r = currentCellRect();
        bool moved = false;
        // One step per pass, rows before columns. The bottom and right tests apply only to a cell
        // that fits beside the header or number column; without that condition a larger cell would
        // be scrolled down, then up again.
        if (topRecordIndex >= cell_.currentRecord)
            moved = scrollUpOneRow();
        else if (r.bottom >= height_ && r.Height() < height_ - rowUnit_)
            moved = scrollDownOneRow();
        else if (firstVisibleColumn >= cell_.currentField)
            moved = scrollLeftOneColumn();
        else if (r.right >= width_ && r.Width() < width_ - numberColumnWidth())
            moved = scrollRightOneColumn();
        // A cell higher or wider than the window shows its start: it scrolls in
        // until its top-left corner is inside.
        else if (height_ > rowUnit_ && r.top >= height_)
            moved = scrollDownOneRow();
        else if (width_ > numberColumnWidth() && r.left >= width_)
            moved = scrollRightOneColumn();
        if (!moved)
            return;
    }
}

// Keeps index and position in step. The clamp gives index 0 for an empty store, and FindIndex
// supplies the position that belongs to the clamped index.
void GridScrollState::setTopRecord(int index)
{
    topRecordIndex = std::clamp(index, 0, std::max(0, recordCount() - 1));
    topPosition = store_ ? store_->FindIndex(topRecordIndex) : RecordPosition{};
}

void GridScrollState::setCurrentRecord(int number, RecordPosition pos)
{
    cell_.currentRecord = number;
    cell_.currentPosition = pos;
}

// Needs a store, which verticalScroll has checked before calling; number is 1-based, FindIndex
// takes 0-based.
void GridScrollState::setCurrentRecordNumber(int number)
{
    setCurrentRecord(number, store_->FindIndex(number - 1));
}

void GridScrollState::nextRow()
{
    const int n = cell_.currentRecord;
    if (!hasRecordsAndFields() || n <= 0 || n >= recordCount() || n >= MaxRecords)
        return;
    RecordPosition p = cell_.currentPosition;
    store_->GetNext(p);
    setCurrentRecord(n + 1, p);
    // The row is compared without regard to its height, so one taller than the window also brings
    // a step here; ensureCurrentVisible makes the remaining ones.
    if (currentCellRect().bottom >= height_)
        scrollDownOneRow();
    ensureCurrentVisible();
}

void GridScrollState::previousRow()
{
    const int n = cell_.currentRecord;
    if (!hasRecordsAndFields() || n <= 1 || n > recordCount() || n > MaxRecords)
        return;
    RecordPosition p = cell_.currentPosition;
    store_->GetPrev(p);
    setCurrentRecord(n - 1, p);
    if (topRecordIndex >= cell_.currentRecord)
        scrollUpOneRow();
    ensureCurrentVisible();
}

void GridScrollState::nextColumn()
{
    const int f = cell_.currentField;
    if (!hasRecordsAndFields() || f <= 0 || f >= fieldCount() || f >= MaxFields)
        return;
    cell_.currentField = f + 1;
    if (currentCellRect().right >= width_)
        scrollRightOneColumn();
    ensureCurrentVisible();
}

void GridScrollState::previousColumn()
{
    const int f = cell_.currentField;
    if (!hasRecordsAndFields() || f <= 1 || f > fieldCount())
        return;
    cell_.currentField = f - 1;
    if (firstVisibleColumn >= cell_.currentField)
        scrollLeftOneColumn();
    ensureCurrentVisible();
}

void GridScrollState::firstRecord()
{
    if (recordCount() == 0)
        return;
    // Compared before the origin is reset; if nothing was scrolled, only the current cell changes
    // and no full repaint is asked for.
    if (topRecordIndex != 0 || firstVisibleColumn != 0)
        fullRepaint_ = true;
    setCurrentRecord(1, store_->GetHeadPosition());
    cell_.currentField = 1;
    topRecordIndex = 0;
    firstVisibleColumn = 0;
    topPosition = store_->GetHeadPosition();
    relayout();
    ensureCurrentVisible();
}

void GridScrollState::lastRecord()
{
    const int count = recordCount();
    // On the last record already, the field and the horizontal scroll stay as they are instead of
    // going back to column 1.
    if (count == 0 || cell_.currentRecord == count)
        return;
    cell_.currentField = 1;
    firstVisibleColumn = 0;
    setCurrentRecord(count, store_->GetTailPosition());
    topRecordIndex = count - 1;
    topPosition = store_->GetTailPosition();
    relayout();
    fullRepaint_ = true;
    ensureCurrentVisible();
}

void GridScrollState::firstColumn()
{
    if (!hasRecordsAndFields())
        return;
    cell_.currentField = 1;
    if (firstVisibleColumn != 0) {
        firstVisibleColumn = 0;
        relayout();
        fullRepaint_ = true;
    }
    ensureCurrentVisible();
}

void GridScrollState::lastColumn()
{
    if (!hasRecordsAndFields())
        return;
    cell_.currentField = fieldCount();
    if (firstVisibleColumn != fieldCount() - 1) {
        // The last field is put in the first data column outright, even when it was already
        // visible further right.
        firstVisibleColumn = fieldCount() - 1;
        relayout();
        fullRepaint_ = true;
    }
    ensureCurrentVisible();
}

void GridScrollState::pageDown()
{
    if (!hasRecordsAndFields())
        return;
    // Taken before anything moves, so that the cell can be chosen again at the same place in the
    // window.
    const GridRect remembered = currentCellRect();
    // The last record is already the last row drawn, even if cut off, and the page stays where it
    // is.
    if (lastRowPosition == store_->GetTailPosition())
        return;
    if (lastRowPosition) {
        // The first row that did not fit becomes the top row: with lastRowNumber 5 the new index
        // is 4. Both values have to be copied before relayout overwrites them.
        topRecordIndex = lastRowNumber - 1;
        topPosition = lastRowPosition;
        setCurrentRecord(lastRowNumber, lastRowPosition);
        relayout();
        fullRepaint_ = true;
        // This is the new page's value. If records run on to its bottom, the cell at the old place
        // is chosen; on a shorter final page the top record stays current.
        if (lastRowPosition)
            selectCellAt(remembered.left, remembered.top);
        else
            ensureCurrentVisible();
    } else {
        setCurrentRecord(recordCount(), store_->GetTailPosition());
        ensureCurrentVisible();
    }
}

void GridScrollState::pageUp()
{
    if (!hasRecordsAndFields() || !topPosition || topRecordIndex == 0)
        return;
    const GridRect remembered = currentCellRect();
    // Step back while the rows passed over still fit in the window with the header.
    int sum = rowUnit_;
    // The body runs at least once, so even a row taller than the window is passed. With height
    // 100, one-line rows of 20 and index 10, sum goes 40, 60, 80, 100 and the top stops at index
    // 6; pageDown from there leads back to 10.
    do {
        sum += rowHeight(topPosition);
        store_->GetPrev(topPosition);
        --topRecordIndex;
    } while (topPosition && topRecordIndex > 0 && sum + rowHeight(topPosition) <= height_);
    // The position ran out before the index did, so it is looked up again from the index.
    if (!topPosition)
        setTopRecord(topRecordIndex);
    setCurrentRecord(topRecordIndex + 1, topPosition);
    relayout();
    fullRepaint_ = true;
    selectCellAt(remembered.left, remembered.top);
}

// Row and column are found separately, and a miss on one keeps its old value: below the last
// record only the field changes, right of the last field only the record. A point in the header
// counts as the first row, one in the number column as the first data column. With one-line rows
// of 20, y = 45 passes the bottom at 40, stops at 60 and gives record topRecordIndex + 2.
void GridScrollState::selectCellAt(int x, int y)
{
    if (!hasRecordsAndFields())
        return;
    int r = 1;
    int b = rowUnit_;
    RecordPosition p = topPosition;
    RecordPosition hit;
    for (;; ++r) {
        hit = p;
        b += rowHeight(p);
        if (p)
            store_->GetNext(p);
        if (y < b || b > height_ + rowUnit_ * MaxDragLines)
            break;
    }
    int c = firstVisibleColumn + 1;
    for (int right = numberColumnWidth() + columnWidth(c); right <= x && right <= width_; right += columnWidth(++c)) {}
    if (hit)
        setCurrentRecord(topRecordIndex + r, hit);
    if (c <= fieldCount())
        cell_.currentField = c;
    ensureCurrentVisible();
}

int GridScrollState::markBandRecordAt(int x, int y) const
{
    if (!hasRecordsAndFields() || x >= numberColumnWidth())
        return 0;
    int t = rowUnit_;
    RecordPosition p = topPosition;
    for (int r = 1; p && t <= y && t <= height_; ++r) {
        const int b = t + rowHeight(p);
        // For a row from 20 to 40 the band covers y 24 to 36; the pixels nearer to its borders
        // give 0.
        if (t + MarkBandMargin <= y && y <= b - MarkBandMargin)
            return topRecordIndex + r;
        store_->GetNext(p);
        t = b;
    }
    return 0;
}

// Row borders are tried before column borders, and the first one within reach wins. Only borders
// inside the window count, and the blank rows and columns after the data have none to drag.
BorderHit GridScrollState::borderAt(int x, int y) const
{
    BorderHit hit;
    if (!hasRecordsAndFields())
        return hit;
    int t = rowUnit_;
    RecordPosition p = topPosition;
    for (int number = topRecordIndex + 1;; ++number) {
        const int h = rowHeight(p);
        const int b = t + h;
        if (b > height_)
            break;
        if (std::abs(y - b) <= RowBorderReach && x < numberColumnWidth() && number <= recordCount()) {
            hit.kind = BorderHit::Row;
            hit.index = number;
            // The rectangle starts on the grid line of the row above: a row from 20 to 40 gives
            // top 19 and bottom 40.
            hit.dragRect = {0, b - h - 1, width_, b};
            return hit;
        }
        if (p)
            store_->GetNext(p);
        t = b;
    }
    int right = numberColumnWidth();
    for (int c = firstVisibleColumn + 1; right <= width_; ++c) {
        const int w = columnWidth(c);
        right += w;
        if (std::abs(x - right) <= ColumnBorderReach && y < rowUnit_ && c <= fieldCount()) {
            hit.kind = BorderHit::Column;
            hit.index = c;
            hit.dragRect = {right - w - 1, 0, right, height_};
            return hit;
        }
        if (c > fieldCount())
            break;
    }
    return hit;
}

int GridScrollState::dragEdge(BorderHit::Kind kind, const GridRect &dragRect, int x, int y, bool *clamped) const
{
    int edge = kind == BorderHit::Row ? y : x;
    const int origin = kind == BorderHit::Row ? dragRect.top : dragRect.left;
    // Measured from the rectangle's origin, one pixel before the row or column. With top 19 and a
    // row unit of 20 the edge is held between 39 and 79.
    const int low = origin + (kind == BorderHit::Row ? rowUnit_ : MinDragWidth);
    const int high =
        origin + (kind == BorderHit::Row ? MaxDragLines * rowUnit_ : MaxDragWidthFactor * numberColumnWidth());
    const int held = std::clamp(edge, low, high);
    if (clamped)
        *clamped = held != edge;
    return held;
}

void GridScrollState::verticalScroll(ScrollCode code, int position)
{
    if (!store_)
        return;
    switch (code) {
    case ScrollCode::LineUp:
        if (topRecordIndex > 0 && scrollUpOneRow()) {
            // A current record that slid to the cut last row or beyond goes to the last whole row.
            // The min is needed because lastRowNumber also counts blank rows after the data.
            if (lastRowNumber != 0 && cell_.currentRecord > lastRowNumber - 1 && lastRowNumber - 1 >= 1)
                setCurrentRecordNumber(std::min(lastRowNumber - 1, recordCount()));
            ensureCurrentVisible();
        }
        break;
    case ScrollCode::LineDown:
        if (topRecordIndex + 1 < recordCount() && scrollDownOneRow()) {
            // The current record left at the top, so the new top record takes over; otherwise
            // ensureCurrentVisible would scroll straight back.
            if (topRecordIndex >= cell_.currentRecord)
                setCurrentRecord(topRecordIndex + 1, topPosition);
            ensureCurrentVisible();
        }
        break;
    case ScrollCode::PageUp: pageUp(); break;
    case ScrollCode::PageDown: pageDown(); break;
    case ScrollCode::ThumbPosition: {
        // position is a 0-based record index, and one that finds no record changes nothing.
        const RecordPosition p = store_->FindIndex(position);
        if (!p)
            return;
        topRecordIndex = position;
        topPosition = p;
        setCurrentRecord(position + 1, p);
        relayout();
        fullRepaint_ = true;
        break;
    }
    default: break;
    }
}

void GridScrollState::horizontalScroll(ScrollCode code, int position)
{
    const int count = fieldCount();
    switch (code) {
    case ScrollCode::LineDown:
        if (firstVisibleColumn < count - 1 && scrollRightOneColumn()) {
            // As with rows, the field follows the edge so that ensureCurrentVisible does not undo
            // the scroll.
            if (firstVisibleColumn >= cell_.currentField)
                cell_.currentField = firstVisibleColumn + 1;
            ensureCurrentVisible();
        }
        break;
    case ScrollCode::LineUp:
        if (firstVisibleColumn > 0 && scrollLeftOneColumn()) {
            if (columnAfterLast != 0 && cell_.currentField >= columnAfterLast - 1 && columnAfterLast - 1 >= 1)
                cell_.currentField = columnAfterLast - 1;
            ensureCurrentVisible();
        }
        break;
    // Page clicks move by a single column like the arrows, but they carry the current field along
    // and ask for a full repaint instead of recording a step.
    case ScrollCode::PageUp:
        if (firstVisibleColumn > 0) {
            --firstVisibleColumn;
            cell_.currentField = std::max(1, cell_.currentField - 1);
            relayout();
            fullRepaint_ = true;
        }
        break;
    case ScrollCode::PageDown:
        if (firstVisibleColumn < count - 1) {
            ++firstVisibleColumn;
            ++cell_.currentField;
            if (cell_.currentField >= count)
                cell_.currentField = firstVisibleColumn + 1;
            relayout();
            fullRepaint_ = true;
        }
        break;
    case ScrollCode::ThumbPosition:
        if (position >= 0 && position < count) {
            cell_.currentField = position + 1;
            firstVisibleColumn = position;
            relayout();
            fullRepaint_ = true;
        }
        break;
    default: break;
    }
}

void GridScrollState::resize(int width, int height)
{
    // The new size has to be laid out even without a store, where relayout just clears the last
    // row and column.
    setClientSize(width, height);
    relayout();
    if (!store_)
        return;
    // An empty database keeps "no current record"; a field count of 0 keeps field 0.
    if (recordCount() > 0)
        setCurrentRecord(topRecordIndex + 1, topPosition);
    if (fieldCount() > 0)
        cell_.currentField = firstVisibleColumn + 1;
}

int GridScrollState::update(long lHint, long hint)
{
    if (!store_)
        return 0;
    const int r = cell_.currentRecord;
    const int f = cell_.currentField;
    const bool records = recordCount() > 0;
    // Without records the old positions have nothing to refer to, so they are dropped before any
    // hint is looked at.
    if (!records) {
        topPosition = {};
        lastRowPosition = {};
        topRecordIndex = firstVisibleColumn = lastRowNumber = columnAfterLast = 0;
    }
    switch (hint) {
    case 7: return 0;
    case 3: {
        const int n = RecordFieldHint::Unpack(lHint).record;
        // A row counts as drawn from topRecordIndex + 1 up to and including the cut last one; with
        // top index 4 and last row 9 those are records 5 to 9.
        return topRecordIndex < n && n <= lastRowNumber ? n : 0;
    }
    case 2:
        // The strict r < lastRowNumber asks for a whole row; a current record on the cut row or
        // outside goes on to the general layout below.
        if (topRecordIndex < r && r < lastRowNumber && lastRowPosition) {
            ensureCurrentVisible();
            return 0;
        }
        break;
    case 8:
        if (records) {
            // Moves the origin back only as far as the current cell needs. If r is 0 this gives
            // -1, which setTopRecord clamps to 0.
            if (topRecordIndex >= r)
                topRecordIndex = r - 1;
            if (firstVisibleColumn >= f)
                firstVisibleColumn = f - 1;
            firstVisibleColumn = std::clamp(firstVisibleColumn, 0, std::max(0, fieldCount() - 1));
            setTopRecord(topRecordIndex);
            relayout();
            fullRepaint_ = true;
            return 0;
        }
        break;
    // Dropping the position makes both tests below fail, so the current record and field become
    // the first ones shown.
    case 5: topPosition = {}; break;
    default: break;
    }
    if (records) {
        // The old first column is kept only while the current field is among the drawn ones, the
        // cut one included.
        if (!(firstVisibleColumn < f && f <= columnAfterLast && topPosition))
            firstVisibleColumn = std::max(0, f - 1);
        // Keeps the scroll place if the current record was on screen, but fetches the position
        // again from the index. Otherwise the current record becomes the top row, by its position
        // if it has one and by its number if not.
        if (topRecordIndex < r && r <= lastRowNumber && topPosition) {
            setTopRecord(topRecordIndex);
        } else if (r >= 1 && cell_.currentPosition) {
            topRecordIndex = r - 1;
            topPosition = cell_.currentPosition;
        } else {
            setTopRecord(r - 1);
        }
    }
    relayout();
    fullRepaint_ = true;
    return 0;
}

std::vector<ScrollStep> GridScrollState::takeScrollSteps()
{
    std::vector<ScrollStep> steps;
    // The swap empties the list, so each step is handed out once and in the order it was made.
    steps.swap(steps_);
    return steps;
}

bool GridScrollState::takeFullRepaint()
{
    const bool full = fullRepaint_;
    fullRepaint_ = false;
    return full;
}

bool GridScrollState::verticalBarVisible() const
{
    if (!store_)
        return false;
    // The header takes one row unit off the height: 10 lines of 20 need a bar in a window 200
    // high, since 200 > 180. While scrolled down the bar stays even if all lines would fit,
    // leaving a way back up.
    return static_cast<long>(store_->GetTotalLines()) * rowUnit_ > height_ - rowUnit_ || topRecordIndex > 0;
}

bool GridScrollState::horizontalBarVisible() const
{
    if (!store_)
        return false;
    return static_cast<long>(store_->GetTotalWidth()) * columnUnit_ > width_ - numberColumnWidth() ||
           firstVisibleColumn > 0;
}

}  // namespace tavir
