/*
 * Lays out a table of records for a printer and draws it page by page through the PageCanvas
 * interface. Begin turns margins and font metrics into device units, measures the columns and
 * deals them out to column pages; the page counts and PrintPage read these results, so it has to
 * run first. Records are taken in blocks of rows, and a block is drawn once per column page before
 * the next block starts. When all records are printed, a page follows from its number alone, while
 * a run over marked records carries its position from one PrintPage call to the next.
 */
#include "print/PrintLayout.h"

#include <algorithm>
#include <cstdlib>
#include <ctime>

#include "resources/strings/stringTable.h"

namespace tavir {

namespace {

constexpr unsigned TimeFormatId = 7;  // "%H:%M"
constexpr unsigned DateFormatId = 5;  // "%d.%m.%Y"

std::string FormatTime(int32_t t, unsigned formatId)
{
    const std::time_t value = t;
    std::tm local{};
    localtime_r(&value, &local);
    char buf[64];
    const std::string format = LoadStringAnsi(formatId);
    // strftime returns 0 when the result does not fit buf, which gives an empty text rather than a
    // cut one.
    const size_t n = std::strftime(buf, sizeof buf, format.c_str(), &local);
    return std::string(buf, n);
}

PageCanvas::Align AlignOf(unsigned alignment)
{
    switch (alignment) {
    case 1: return PageCanvas::Align::Center;
    case 2: return PageCanvas::Align::Right;
    default: return PageCanvas::Align::Left;
    }
}

}  // namespace

// The product is taken in 64 bits, so it cannot overflow before the division. Half the divisor is
// added to the absolute value and the sign is put back last: 7 * 1 / 2 gives (7 + 1) / 2 = 4, and
// -7 * 1 / 2 gives -4.
int MulDiv(int a, int b, int c)
{
    if (c == 0)
        return -1;
    const long long p = static_cast<long long>(a) * b;
    const long long half = std::llabs(static_cast<long long>(c)) / 2;
    const bool negative = (p < 0) != (c < 0);
    const long long q = (std::llabs(p) + half) / std::llabs(static_cast<long long>(c));
    return static_cast<int>(negative ? -q : q);
}

std::string ExpandPlaceholders(std::string_view text, unsigned page, const PlaceholderValues &values)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // An ampersand at the very end has no letter after it and is copied as it is.
        if (text[i] != '&' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        switch (text[i + 1]) {
        case 'p': out += std::to_string(page); break;
        case 'f': out += values.path; break;
        case 't': out += FormatTime(values.now, TimeFormatId); break;
        case 'd': out += FormatTime(values.now, DateFormatId); break;
        case 'T':
            if (values.fileTime)
                out += FormatTime(*values.fileTime, TimeFormatId);
            break;
        case 'D':
            if (values.fileTime)
                out += FormatTime(*values.fileTime, DateFormatId);
            break;
        // Copies the ampersand alone; continue skips the extra step below, so the next character
        // is examined afresh and "&&p" on page 3 becomes "&3".
        default: out += text[i]; continue;
        }
        ++i;
    }
    return out;
}

void PrintLayout::Begin(const PersonList &db, const PrintSettings &settings, const DeviceMetrics &device,
                        const PrintFontMetrics &font, const TextWidthFunction &textWidth, bool selection)
{
    // Only the pointer is kept, so db must outlive the run; settings and device are copied.
    db_ = &db;
    settings_ = settings;
    device_ = device;
    // Converts a margin to device units, less the unprintable strip at that edge: margin 20 at
    // 6000 units over size 200 gives 600, and a strip of 100 leaves 500. A margin that lies within
    // the strip gives 0.
    const auto inset = [](int margin, int res, int size, int unprintable) {
        return std::max(0, MulDiv(margin, res, size) - unprintable);
    };
    insetTop = inset(settings.marginTop, device.vertRes, device.vertSize, device.offY);
    insetLeft = inset(settings.marginLeft, device.horzRes, device.horzSize, device.offX);
    insetBottom =
        inset(settings.marginBottom, device.vertRes, device.vertSize, device.physY - device.vertRes - device.offY);
    insetRight =
        inset(settings.marginRight, device.horzRes, device.horzSize, device.physX - device.horzRes - device.offX);
    areaWidth = device.horzRes - insetLeft - insetRight;
    rowsHeight = device.vertRes - insetTop - insetBottom;
    // At least 1, because RowsPerPage divides by it.
    lineHeight = std::max(1, font.height + font.externalLeading + 6);
    charWidth = font.aveCharWidth + 4;
    descent = font.descent;
    selectionOnly = selection;
    // Begin resets this, so a caller who wants consecutive numbers must set it afterwards.
    numberConsecutively = false;
    if (!settings.headerText.empty())
        rowsHeight -= 2 * lineHeight;
    if (!settings.footerText.empty())
        rowsHeight -= 2 * lineHeight;
    if (settings.printFieldNames)
        rowsHeight -= 2 * lineHeight;
    // The widths come first, because dealing out the columns adds them up.
    measureColumns(textWidth);
    dealColumnPages();
    nextRecord = db.GetHeadPosition();
    counter = 0;
    columnPage = 0;
}

void PrintLayout::measureColumns(const TextWidthFunction &textWidth)
{
    columnWidth.fill(0);
    const int fields = db_->GetFieldCount();
    // Widths add up: a text plus two blanks measures as the text and the blanks apart.
    const int blanks = settings_.fitColumnWidths ? textWidth("  ") : 0;
    for (int i = 0; i < fields; ++i) {
        if (!(settings_.fieldMask >> i & 1u))
            continue;
        if (!settings_.fitColumnWidths) {
            columnWidth[i] = db_->GetColumnWidth(i) * charWidth;
            continue;
        }
        // The widest of the label and the values to be printed decides: label 40 and longest value
        // 60 with blanks of 8 give 68. Without printed field names the label does not count.
        int width = settings_.printFieldNames ? textWidth(db_->GetFieldLabel(i)) + blanks : 0;
        for (RecordPosition pos = db_->GetHeadPosition(); pos;) {
            const Person &record = db_->GetNext(pos);
            if (!selectionOnly || record.IsMarked())
                width = std::max(width, textWidth(record.Value(i)) + blanks);
        }
        columnWidth[i] = width;
    }
}

// Fills pages from left to right in field order, without splitting a field. With areaWidth 100 and
// widths 60, 30 and 50, the first two share a page (90) and the third, which would make 140, opens
// the next. The number column takes its share from page 0 only.
void PrintLayout::dealColumnPages()
{
    columnPages.assign(1, {});
    const bool numbers = settings_.numberRecords != 0;
    const auto offered = [&](size_t page) {
        return page == 0 && numbers ? areaWidth - NumberColumnChars * charWidth : areaWidth;
    };
    size_t current = 0;
    int sum = 0;
    bool startNew = false;
    for (int i = 0; i < db_->GetFieldCount(); ++i) {
        if (!(settings_.fieldMask >> i & 1u))
            continue;
        const int width = columnWidth[i];
        if (startNew) {
            columnPages.emplace_back();
            current = columnPages.size() - 1;
            sum = 0;
            startNew = false;
        }
        for (;;) {
            sum += width;
            if (sum <= offered(current)) {
                columnPages[current].push_back(i);
                break;
            }
            if (current == 0 && numbers && columnPages[0].empty()) {
                // Page 0 keeps the number column alone; the field is counted on the next page.
                columnPages.emplace_back();
                // sum still equals this field's width, so the test below gives the field this page
                // to itself and the next field opens another.
                current = columnPages.size() - 1;
            }
            if (sum == width) {
                // Alone and still too wide: printed clipped on its own page.
                columnPages[current].push_back(i);
                startNew = true;
                break;
            }
            // The field did not fit beside the earlier ones. The next pass counts it alone on the
            // new page and ends the loop, whether it fits or not.
            columnPages.emplace_back();
            current = columnPages.size() - 1;
            sum = 0;
        }
    }
    std::vector<std::vector<int>> kept;
    for (size_t p = 0; p < columnPages.size(); ++p)
        if (!columnPages[p].empty() || (p == 0 && numbers))
            kept.push_back(std::move(columnPages[p]));
    // One column page remains even when no field is chosen, since PrintPage divides by their
    // number.
    if (kept.empty())
        kept.emplace_back();
    columnPages = std::move(kept);
}

bool PrintLayout::printsNumbers(int columnPageIndex) const
{
    return settings_.numberRecords != 0 && columnPageIndex == 0;
}

// Must agree with the row loop in drawPage, which fits the same height: rowsHeight 1050 and
// lineHeight 100 give 10 rows. Otherwise PrintPage would start a block at the wrong record.
int PrintLayout::RowsPerPage() const
{
    return std::max(1, rowsHeight / lineHeight);
}

int PrintLayout::AllRecordsPageCount() const
{
    const int rows = RowsPerPage();
    // Rounds up: 101 records at 50 rows make 3 blocks, and an empty list still makes one.
    const int blocks = std::max(1, (db_->GetRecordCount() + rows - 1) / rows);
    return blocks * ColumnPageCount();
}

int PrintLayout::SelectionPageCount() const
{
    const int rows = RowsPerPage();
    const int blocks = std::max(1, (db_->GetMarkedCount() + rows - 1) / rows);
    return std::min(MaxSelectionPages, blocks * ColumnPageCount());
}

int PrintLayout::TableOffset(int columnPageIndex) const
{
    if (settings_.alignment == 0 || columnPageIndex < 0 || columnPageIndex >= ColumnPageCount())
        return 0;
    // The space left over beside the table: areaWidth 1000 and columns of 700 leave 300, so the
    // table moves by 300 on the right or 150 in the centre. A table wider than the area stays at
    // 0.
    int d = areaWidth - (printsNumbers(columnPageIndex) ? NumberColumnChars * charWidth : 0);
    for (int field : columnPages[columnPageIndex])
        d -= columnWidth[field];
    const int offset = settings_.alignment == 2 ? d : d / 2;
    return std::max(0, offset);
}

bool PrintLayout::HasMoreSelection() const
{
    // Walks a copy of the position, so asking does not advance the run.
    for (RecordPosition pos = nextRecord; pos;)
        if (db_->GetNext(pos).IsMarked())
            return true;
    return false;
}

void PrintLayout::PrintPage(PageCanvas &canvas, unsigned page, const PlaceholderValues &values, bool preview)
{
    if (!selectionOnly) {
        const int pages = ColumnPageCount();
        // With 3 column pages and 50 rows, page 4 is block 1, column page 0, starting at record
        // index 50. The counter starts at 50 too, so the first row is numbered 51.
        const int block = static_cast<int>(page - 1) / pages;
        const int first = RowsPerPage() * block;
        drawPage(canvas, page, {db_->FindIndex(first), first, static_cast<int>(page - 1) % pages}, values, preview);
        return;
    }
    const PageStart next = drawPage(canvas, page, {nextRecord, counter, columnPage}, values, preview);
    // The position moves on only after the last column page; until then the same records are drawn
    // again with their other fields.
    if (++columnPage >= ColumnPageCount()) {
        columnPage = 0;
        nextRecord = next.pos;
        counter = next.counter;
    }
}

PrintLayout::PageStart PrintLayout::drawPage(PageCanvas &canvas, unsigned page, PageStart start,
                                             const PlaceholderValues &values, bool preview)
{
    const std::vector<int> &fields = columnPages[start.columnPage];
    const bool numbers = printsNumbers(start.columnPage);
    const bool lines = settings_.lineStyle != 0;
    const int right = insetLeft + areaWidth;
    const int tx = insetLeft + TableOffset(start.columnPage);
    const PageCanvas::Align align = AlignOf(settings_.alignment);
    int y = insetTop;
    const int bottom = device_.vertRes - insetBottom - (settings_.footerText.empty() ? 0 : 2 * lineHeight);

    if (!settings_.headerText.empty()) {
        canvas.BandText({insetLeft, y, right, y + 2 * lineHeight},
                        ExpandPlaceholders(settings_.headerText, page, values), align, false);
        y += 2 * lineHeight;
    }
    if (settings_.printFieldNames) {
        int x = tx + (numbers ? NumberColumnChars * charWidth : 0);
        for (int field : fields) {
            // A label is clipped at the table area, not at its column, unlike the values below.
            canvas.CellText(x, y, {x, y, right, y + lineHeight}, db_->GetFieldLabel(field));
            x += columnWidth[field];
        }
        if (lines) {
            const int ly = y + lineHeight - descent / 2;
            canvas.Line(tx, ly, std::min(right, x), ly);
            canvas.Line(tx, ly + 1, std::min(right, x), ly + 1);
        }
        y += 2 * lineHeight;
    }

    RecordPosition pos = start.pos;
    int count = start.counter;
    // The first row is drawn even if the page is too low for it, so a run always moves forward.
    for (bool first = true; pos && (first || y + lineHeight <= bottom); first = false) {
        const Person *record = nullptr;
        while (pos) {
            const Person &taken = db_->GetNext(pos);
            // Skipped records count too, so marked records 3 and 7 keep the numbers 3 and 7;
            // counted consecutively they would be 1 and 2.
            if (!numberConsecutively)
                ++count;
            if (!selectionOnly || taken.IsMarked()) {
                record = &taken;
                break;
            }
        }
        if (!record)
            break;
        if (numberConsecutively)
            ++count;
        int x = tx;
        if (numbers) {
            // The number gets 5 of the column's 6 character widths; the last one is the gap before
            // the first field.
            canvas.NumberText({x, y, std::min(x + 5 * charWidth, right), y + lineHeight}, std::to_string(count));
            x += NumberColumnChars * charWidth;
        }
        for (int field : fields) {
            canvas.CellText(x, y, {x, y, std::min(x + columnWidth[field], right), y + lineHeight},
                            record->Value(field));
            x += columnWidth[field];
        }
        if (lines) {
            const int ly = y + lineHeight - descent / 2;
            canvas.Line(tx, ly, std::min(right, x), ly);
        }
        y += lineHeight;
    }

    if (!settings_.footerText.empty())
        canvas.BandText({insetLeft, bottom, right, bottom + 2 * lineHeight},
                        ExpandPlaceholders(settings_.footerText, page, values), align, true);
    if (preview) {
        const int xr = device_.horzRes - insetRight;
        const int yb = device_.vertRes - insetBottom;
        canvas.MarginLine(insetLeft, 0, insetLeft, device_.vertRes);
        canvas.MarginLine(xr, 0, xr, device_.vertRes);
        canvas.MarginLine(0, insetTop, device_.horzRes, insetTop);
        canvas.MarginLine(0, yb, device_.horzRes, yb);
    }
    // pos is the first record not yet read, or empty at the end of the list.
    return {pos, count, start.columnPage};
}

}  // namespace tavir
