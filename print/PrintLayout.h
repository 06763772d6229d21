#pragma once
// The printed table of one database, without widgets: where the table area lies on
// the page, how wide each column is, which fields go on which column page, how many
// rows a page holds, how many pages a run has, and what one page draws. Lengths are
// printer device units with the origin at the top-left corner of the printable area.
//
// A run: Begin() once (measures the columns), then PrintPage() per page. Printing
// every record computes any page from its number; printing the marked records keeps
// its progress in nextRecord / counter / columnPage and so goes strictly in page order.
// Texts are Windows-1252 bytes, as the store keeps them.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "formats/PrintSettings.h"
#include "framework/printerMetrics.h"
#include "store/PersonList.h"
#include "store/limits.h"

namespace tavir {

// The print font's metrics on the printer.
struct PrintFontMetrics {
    int height = 0;  // ascent + descent
    int externalLeading = 0;
    int aveCharWidth = 0;
    int descent = 0;
};

// The width of a text in the print font on the printer.
using TextWidthFunction = std::function<int(std::string_view text)>;

// Integer a * b / c rounded to the nearest (halves away from zero); -1 when c is 0.
int MulDiv(int a, int b, int c);

struct PrintRect {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool operator==(const PrintRect &) const = default;
};

// The drawing calls one page makes; the printer, the preview and tests implement it.
class PageCanvas {
public:
    enum class Align { Left, Center, Right };
    virtual ~PageCanvas() = default;
    // One line of text in band, aligned horizontally; at the band's top, or its bottom.
    virtual void BandText(const PrintRect &band, std::string_view text, Align align, bool atBottom) = 0;
    // A text starting at (x, y), clipped to clip.
    virtual void CellText(int x, int y, const PrintRect &clip, std::string_view text) = 0;
    // A record number, right-aligned in rect.
    virtual void NumberText(const PrintRect &rect, std::string_view text) = 0;
    // A separator line with the line pen (not called for "no lines").
    virtual void Line(int x1, int y1, int x2, int y2) = 0;
    // A dotted margin line of the preview.
    virtual void MarginLine(int x1, int y1, int x2, int y2) = 0;
};

// What ExpandPlaceholders fills in.
struct PlaceholderValues {
    std::string path;                 // "&f": the file's full path, empty without a file
    int32_t now = 0;                  // "&t", "&d": the current time
    std::optional<int32_t> fileTime;  // "&T", "&D": the file's last change on disk, none without one
};

// The header or footer text with "&p" (page), "&f", "&t", "&d", "&T" and "&D" replaced;
// the letter's case matters and inserted text is not searched again.
std::string ExpandPlaceholders(std::string_view text, unsigned page, const PlaceholderValues &values);

class PrintLayout {
public:
    static constexpr int NumberColumnChars = 6;  // width of the number column in charWidth
    static constexpr int MaxSelectionPages = 999;

    // Lays out a run of db with settings. textWidth measures values and labels
    // (used only with fitColumnWidths). selectionOnly prints only marked records.
    void Begin(const PersonList &db, const PrintSettings &settings, const DeviceMetrics &device,
               const PrintFontMetrics &font, const TextWidthFunction &textWidth, bool selectionOnly);

    // Rows of records on one page (at least 1).
    int RowsPerPage() const;
    // Pages of a run over every record: row blocks x column pages (at least 1).
    int AllRecordsPageCount() const;
    // Pages of a run over the marked records (at most 999).
    int SelectionPageCount() const;
    int PageCount() const { return selectionOnly ? SelectionPageCount() : AllRecordsPageCount(); }
    // The distance of the table's left edge from insetLeft on a column page.
    int TableOffset(int columnPageIndex) const;
    int ColumnPageCount() const { return static_cast<int>(columnPages.size()); }

    // Selection printing: true while a marked record lies at or after nextRecord.
    bool HasMoreSelection() const;
    // Draws page (1-based) on canvas. Selection printing draws the next page in order
    // and advances nextRecord, counter and columnPage.
    void PrintPage(PageCanvas &canvas, unsigned page, const PlaceholderValues &values, bool preview);

    // The layout's members, as one run computed them.
    int insetLeft = 0, insetTop = 0, insetRight = 0, insetBottom = 0;
    int areaWidth = 0;
    int rowsHeight = 0;
    int lineHeight = 1;
    int charWidth = 0;
    int descent = 0;
    std::array<int, MaxFields> columnWidth{};
    std::vector<std::vector<int>> columnPages;  // field indexes per column page
    bool selectionOnly = false;
    bool numberConsecutively = false;
    RecordPosition nextRecord;
    int counter = 0;
    int columnPage = 0;

private:
    struct PageStart {
        RecordPosition pos;
        int counter;
        int columnPage;
    };
    void measureColumns(const TextWidthFunction &textWidth);
    void dealColumnPages();
    // Draws one page from start; returns where the next page would start.
    PageStart drawPage(PageCanvas &canvas, unsigned page, PageStart start, const PlaceholderValues &values,
                       bool preview);
    bool printsNumbers(int columnPageIndex) const;

    const PersonList *db_ = nullptr;
    PrintSettings settings_;
    DeviceMetrics device_;
};

}  // namespace tavir
