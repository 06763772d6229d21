#pragma once
// The list presentation's scroll state without any widget: which record is in the
// top row, which field in the first data column, which row and column are the last
// ones drawn, and where the current cell lies, all in pixels of a client area of
// a given size. The list widget calls these operations and then carries out the
// pixel scrolls they record (ScrollStep) and the repaints they ask for.
//
// Coordinates follow the grid's drawing: the client area is [0, width) x
// [0, height); a row occupies [top, top + height) with its grid line on its last
// pixel row; the row-number column spans [0, numberColumnWidth).
#include <vector>

#include "store/PersonList.h"
#include "views/RecordPresentation.h"

namespace tavir {

// The window's current record and field live in the view (ViewCursor); they
// survive switching between form and list.
using CurrentCell = ViewCursor;

// A rectangle with exclusive right and bottom edges.
struct GridRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    bool operator==(const GridRect &) const = default;
};

// One pixel scroll of the rows area (dy) or of the columns area (dx).
struct ScrollStep {
    int dx = 0;
    int dy = 0;
};

// Codes of the scroll-bar messages.
enum class ScrollCode { LineUp, LineDown, PageUp, PageDown, ThumbPosition, ThumbTrack, Top, Bottom, EndScroll };

// What a border hit test found.
struct BorderHit {
    enum Kind { None, Row, Column } kind = None;
    int index = 0;      // record number (row) or field number (column), 1-based
    GridRect dragRect;  // the focus rectangle of the drag
};

class GridScrollState {
public:
    explicit GridScrollState(CurrentCell &cell) : cell_(cell) {}

    // The store may be null (no document): every operation then does nothing.
    void setStore(PersonList *store) { store_ = store; }
    PersonList *store() const { return store_; }
    CurrentCell &cell() { return cell_; }
    const CurrentCell &cell() const { return cell_; }
    // columnUnit: average character width + 4; rowUnit: line height + 6.
    void setUnits(int columnUnit, int rowUnit);
    void setClientSize(int width, int height);
    int clientWidth() const { return width_; }
    int clientHeight() const { return height_; }
    int columnUnit() const { return columnUnit_; }
    int rowUnit() const { return rowUnit_; }

    // --- geometry
    // A record's row is rowLines x rowUnit high (at least one line); rows past the
    // last record (pos none) are one rowUnit high.
    int rowHeight(RecordPosition pos) const;
    // Column 0 holds the row numbers (6 units); 1..field count are the fields;
    // any later column is 18 units wide.
    int columnWidth(int column) const;
    int numberColumnWidth() const { return columnWidth(0); }
    // Left edge of column c (a field number >= firstVisibleColumn + 1).
    int columnLeft(int column) const;
    // Top edge of the row of record number n (>= topRecordIndex + 1), counted
    // from the top row; stops counting once past the bottom edge.
    int rowTop(int recordNumber) const;
    // The frame of the current cell (inside its grid lines).
    GridRect currentCellRect() const;
    // Where the cell editor goes: the current cell's frame moved 2 pixels right
    // and down, cut at the window's edges.
    GridRect editorRect() const;
    bool hasRecordsAndFields() const;

    // --- layout: lastRowNumber, lastRowPosition and columnAfterLast as the full
    // paint leaves them for the present top row and first column.
    void relayout();

    // --- one-row and one-column scrolls. Each returns false when it could not move.
    bool scrollDownOneRow();
    bool scrollUpOneRow();
    bool scrollRightOneColumn();
    bool scrollLeftOneColumn();
    // Scrolls until the current cell is visible (as far as the window allows).
    void ensureCurrentVisible();

    // --- movement of the current cell (the widget closes the editor first).
    void nextRow();
    void previousRow();
    void nextColumn();
    void previousColumn();
    void firstRecord();
    void lastRecord();
    void firstColumn();
    void lastColumn();
    void pageDown();
    void pageUp();
    // The cell at (x, y) becomes current, as a left click makes it (no mark band).
    void selectCellAt(int x, int y);
    // The record whose row-number middle band holds (x, y), or 0.
    int markBandRecordAt(int x, int y) const;
    // A row border within the number column or a column border within the header.
    BorderHit borderAt(int x, int y) const;
    // The focus rectangle's new edge for a drag at (x, y), held to 1 to 3 lines
    // and to 20 pixels up to 10 times the number column; `clamped` is set when
    // the pointer lies outside those limits (the pointer goes back to the edge).
    int dragEdge(BorderHit::Kind kind, const GridRect &dragRect, int x, int y, bool *clamped) const;
    void verticalScroll(ScrollCode code, int position);
    void horizontalScroll(ScrollCode code, int position);
    // The window was resized: the top-left visible cell becomes current.
    void resize(int width, int height);
    // The document's update with hint; returns the record number whose row alone
    // is to be repainted (hint 3), else 0.
    int update(long lHint, long hint);

    // --- effects of the last operations, taken by the widget
    std::vector<ScrollStep> takeScrollSteps();
    bool takeFullRepaint();
    void requestFullRepaint() { fullRepaint_ = true; }

    // The scroll bars as the grid shows them.
    bool verticalBarVisible() const;
    bool horizontalBarVisible() const;

    int topRecordIndex = 0;      // 0-based index of the record in the first row
    int firstVisibleColumn = 0;  // 0-based index of the field in the first data column
    int lastRowNumber = 0;       // 1-based number of the last row drawn
    int columnAfterLast = 0;     // field number of the last header cell drawn, or count + 1
    RecordPosition topPosition;
    RecordPosition lastRowPosition;

private:
    int recordCount() const { return store_ ? store_->GetRecordCount() : 0; }
    int fieldCount() const { return store_ ? store_->GetFieldCount() : 0; }
    void setTopRecord(int index);
    void setCurrentRecord(int number, RecordPosition pos);
    void setCurrentRecordNumber(int number);

    CurrentCell &cell_;
    PersonList *store_ = nullptr;
    int columnUnit_ = 10;
    int rowUnit_ = 20;
    int width_ = 0;
    int height_ = 0;
    std::vector<ScrollStep> steps_;
    bool fullRepaint_ = false;
};

}  // namespace tavir
