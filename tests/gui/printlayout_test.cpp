// The printed table laid out from given printer and font metrics, without a printer:
// page counts and the records on each page, column pages, record numbers in
// selection printing, placeholders, alignment, lines, the field mask above bit 15,
// insets from margins and the printer's unprintable strip, and the margin check.
// A recording canvas keeps every drawing call of a page.
#include "guiTestSupport.h"

#include "dialogs/CPageLayoutDialog.h"
#include "print/PrintLayout.h"

using namespace tavir;
using namespace tavir::test;

// Checks how a database turns into printed pages when printer and font are plain numbers, so that
// results can be worked out by hand. In the usual path Fill builds records whose texts name their
// own record and field, PrintLayout::Begin works out page counts and column pages from database,
// settings, device and font, and Page prints one page into a fresh Recording for comparison. Begin
// has to run before counts or pages are read. Selection printing keeps its place in the layout, so
// those pages are printed in ascending order. Placeholder expansion and margin fitting are called
// directly, without a layout.
Q_DECLARE_METATYPE(tavir::PageMargins)

namespace {

// One unit per character: a text is as wide as it is long.
int TextLength(std::string_view text)
{
    // Begin measures texts with this function, so fitted column widths come out in characters:
    // "r1f1" counts 4.
    return int(text.size());
}

// lineHeight = 4 + 0 + 6 = 10, charWidth = 1 + 4 = 5, descent 2.
constexpr PrintFontMetrics Font{4, 0, 1, 2};

// A printable area of width x (10 x rows) units, no unprintable strip, 1 unit per mm.
DeviceMetrics Device(int width, int rows)
{
    // Equal physical and printable sizes leave no strip at the edges, and as many millimetres as
    // units make a margin of 50 mm exactly 50 units. Device(1000, 10) is 100 units high, which
    // holds 10 rows of 10 units.
    DeviceMetrics d;
    d.physX = d.horzRes = d.horzSize = width;
    d.physY = d.vertRes = d.vertSize = 10 * rows;
    return d;
}

// Calls are kept in the order they arrive, so comparing the lists also checks the drawing order.
// Rectangles and alignment are dropped; a position is kept for cells alone, where the alignment
// test reads it.
struct Recording : PageCanvas {
    struct Cell {
        int x, y;
        std::string text;
    };
    QStringList bands;
    std::vector<Cell> cells;
    QStringList numbers;
    int lines = 0;
    int marginLines = 0;
    void BandText(const PrintRect &, std::string_view text, Align, bool) override
    {
        bands << QString::fromStdString(std::string(text));
    }
    void CellText(int x, int y, const PrintRect &, std::string_view text) override
    {
        cells.push_back({x, y, std::string(text)});
    }
    void NumberText(const PrintRect &, std::string_view text) override
    {
        numbers << QString::fromStdString(std::string(text));
    }
    // Coordinates are ignored: the tests compare how many lines a page gets, with table lines and
    // preview margins counted apart.
    void Line(int, int, int, int) override { ++lines; }
    void MarginLine(int, int, int, int) override { ++marginLines; }
    // Field names arrive through CellText as well, ahead of the record values, so they lead this
    // list when they are printed.
    QStringList Texts() const
    {
        QStringList t;
        for (const Cell &c : cells)
            t << QString::fromStdString(c.text);
        return t;
    }
};

// Fields F0..F(n-1); record r holds "r<r+1>f<i>" in field i.
void Fill(PersonList &db, int fields, int records)
{
    for (int i = 0; i < fields; ++i)
        db.InsertField(i, "F" + std::to_string(i));
    for (int r = 0; r < records; ++r) {
        // A null position puts the new record at the end, so record r lands at index r. The marks
        // set with FindIndex(r - 1) and the expected pages count on that order.
        AddResult a = NewRecordBefore(db, RecordPosition());
        for (int i = 0; i < fields; ++i)
            db.GetAt(a.pos).SetValue(i, "r" + std::to_string(r + 1) + "f" + std::to_string(i));
    }
}

Recording Page(PrintLayout &layout, unsigned page, bool preview = false)
{
    // A new recording for each call keeps one page's drawing apart from the next. The layout is
    // not const because printing a selection moves it on. Empty placeholder values are enough
    // here: the header and footer texts in these tests hold no codes.
    Recording r;
    layout.PrintPage(r, page, {}, preview);
    return r;
}

}  // namespace

// A function ending in _data supplies the rows for the test of the same name, which runs once per
// row. QFETCH finds a column by its name, so the names on both sides have to agree.
class PrintLayoutTest : public QObject {
    Q_OBJECT

private slots:
    void pageCountFollowsRowsAndRecords_data()
    {
        QTest::addColumn<int>("records");
        QTest::addColumn<int>("pages");
        QTest::addColumn<int>("lastPageRows");
        // At 10 rows a page, 105 records fill 10 pages and leave 5 rows for page 11. In the next
        // row 100 records fill 10 pages exactly, with no blank page after them.
        QTest::newRow("105 records") << 105 << 11 << 5;
        QTest::newRow("100 records") << 100 << 10 << 10;
        QTest::newRow("1 record") << 1 << 1 << 1;
        // No records still give one page, which then has no cells.
        QTest::newRow("empty") << 0 << 1 << 0;
    }
    void pageCountFollowsRowsAndRecords()
    {
        QFETCH(int, records);
        QFETCH(int, pages);
        QFETCH(int, lastPageRows);
        PersonList db;
        Fill(db, 1, records);
        PrintSettings s;
        PrintLayout layout;
        layout.Begin(db, s, Device(1000, 10), Font, TextLength, false);
        QCOMPARE(layout.RowsPerPage(), 10);
        QCOMPARE(layout.PageCount(), pages);
        // With one field and no field names, the number of cells on a page is its number of rows.
        QCOMPARE(int(Page(layout, unsigned(pages)).cells.size()), lastPageRows);
    }

    void emptyDatabasePrintsHeaderNamesAndFooter()
    {
        PersonList db;
        Fill(db, 2, 0);
        PrintSettings s;
        s.printFieldNames = 1;
        s.headerText = "Kopf";
        s.footerText = "Fuss";
        PrintLayout layout;
        layout.Begin(db, s, Device(1000, 20), Font, TextLength, false);
        QCOMPARE(layout.PageCount(), 1);
        const Recording r = Page(layout, 1);
        // The header is drawn before the footer, and both appear although there is no record
        // between them.
        QCOMPARE(r.bands, QStringList({"Kopf", "Fuss"}));
        QCOMPARE(r.Texts(), QStringList({"F0", "F1"}));
        QCOMPARE(r.lines, 2);  // the double line under the names
    }

    void columnPagesRepeatEachRowBlock()
    {
        // Two fields of 60 units on an 100-unit area: one field per column page.
        PersonList db;
        Fill(db, 2, 25);
        PrintSettings s;
        // With fitting off the layout takes the widths stored in the database: 12 characters x 5
        // units = 60, and two such fields need 120 of the 100 units there are.
        s.fitColumnWidths = 0;
        db.SetColumnWidth(0, 12);
        db.SetColumnWidth(1, 12);
        PrintLayout layout;
        layout.Begin(db, s, Device(100, 10), Font, TextLength, false);
        QCOMPARE(layout.ColumnPageCount(), 2);
        // 25 records at 10 rows make 3 row blocks, and 3 blocks x 2 column pages are 6 pages.
        QCOMPARE(layout.PageCount(), 6);
        const struct {
            unsigned page;
            const char *first;
            const char *last;
        } expected[] = {{1, "r1f0", "r10f0"},  {2, "r1f1", "r10f1"},  {3, "r11f0", "r20f0"},
                        {4, "r11f1", "r20f1"}, {5, "r21f0", "r25f0"}, {6, "r21f1", "r25f1"}};
        // The column pages of one row block come before the next block: page 2 shows records 1 to
        // 10 again with field 1, and page 3 starts at record 11 with field 0.
        for (const auto &e : expected) {
            const QStringList texts = Page(layout, e.page).Texts();
            // Stops before first() and last() are called on an empty list, and names the page that
            // failed.
            QVERIFY2(!texts.isEmpty(), qPrintable(QString::number(e.page)));
            QCOMPARE(texts.first(), QString::fromLatin1(e.first));
            QCOMPARE(texts.last(), QString::fromLatin1(e.last));
        }
    }

    void numberColumnTakesPageZeroAloneWhenTheFirstFieldDoesNotFitBesideIt()
    {
        // Area 100, number column 6 x 5 = 30: a field of 80 fits only on a page of its own.
        PersonList db;
        Fill(db, 2, 3);
        PrintSettings s;
        s.fitColumnWidths = 0;
        s.numberRecords = 1;
        // 16 x 5 = 80, and with the 30 of the number column 110, which is 10 more than the area.
        db.SetColumnWidth(0, 16);
        db.SetColumnWidth(1, 2);
        PrintLayout layout;
        layout.Begin(db, s, Device(100, 10), Font, TextLength, false);
        // The empty inner list is a column page without fields, printed for the numbers alone.
        QCOMPARE(layout.columnPages, (std::vector<std::vector<int>>{{}, {0}, {1}}));
        const Recording numbersOnly = Page(layout, 1);
        QCOMPARE(numbersOnly.numbers, QStringList({"1", "2", "3"}));
        QVERIFY(numbersOnly.cells.empty());
        // The numbers are not repeated beside field 0 on the next column page.
        QVERIFY(Page(layout, 2).numbers.isEmpty());
    }

    void selectionNumbersRecordsByPositionOrConsecutively_data()
    {
        QTest::addColumn<bool>("consecutive");
        QTest::addColumn<QStringList>("numbers");
        QTest::newRow("by position") << false << QStringList({"3", "7", "9"});
        QTest::newRow("consecutively") << true << QStringList({"1", "2", "3"});
    }
    void selectionNumbersRecordsByPositionOrConsecutively()
    {
        QFETCH(bool, consecutive);
        QFETCH(QStringList, numbers);
        PersonList db;
        Fill(db, 1, 10);
        // The numbers in the list count from 1, as the expected texts do, while FindIndex counts
        // from 0.
        for (int r : {3, 7, 9})
            db.ToggleMark(db.FindIndex(r - 1));
        PrintSettings s;
        s.numberRecords = 1;
        PrintLayout layout;
        layout.Begin(db, s, Device(1000, 10), Font, TextLength, true);
        // Set after Begin and before the page is printed, which is when the numbers are made.
        layout.numberConsecutively = consecutive;
        QCOMPARE(layout.PageCount(), 1);
        QVERIFY(layout.HasMoreSelection());
        const Recording r = Page(layout, 1);
        QCOMPARE(r.numbers, numbers);
        QCOMPARE(r.Texts(), QStringList({"r3f0", "r7f0", "r9f0"}));
        // Record 9 was the last marked one, so this page has used up the selection.
        QVERIFY(!layout.HasMoreSelection());
    }

    void selectionGoesOnAcrossPagesAndColumnPages()
    {
        // 3 rows a page, two column pages, marked records 2, 4, 5, 6, 9: pages 1-2
        // hold 2, 4, 5 (fields 0 then 1), pages 3-4 hold 6 and 9.
        PersonList db;
        Fill(db, 2, 10);
        for (int r : {2, 4, 5, 6, 9})
            db.ToggleMark(db.FindIndex(r - 1));
        PrintSettings s;
        s.fitColumnWidths = 0;
        db.SetColumnWidth(0, 12);
        db.SetColumnWidth(1, 12);
        PrintLayout layout;
        // Five marked records at 3 rows make 2 blocks, and x 2 column pages that is 4 pages.
        layout.Begin(db, s, Device(100, 3), Font, TextLength, true);
        QCOMPARE(layout.PageCount(), 4);
        const QStringList expected[] = {
            {"r2f0", "r4f0", "r5f0"}, {"r2f1", "r4f1", "r5f1"}, {"r6f0", "r9f0"}, {"r6f1", "r9f1"}};
        for (unsigned page = 1; page <= 4; ++page) {
            // Still true before page 4, although records 6 and 9 were already drawn on page 3:
            // their field 1 is outstanding.
            QVERIFY(layout.HasMoreSelection());
            // Page 2 goes back to record 2 for the second field, while page 3 goes on from record
            // 6. The place in the selection is carried from one call to the next, so the order of
            // this loop matters.
            QCOMPARE(Page(layout, page).Texts(), expected[page - 1]);
        }
        QVERIFY(!layout.HasMoreSelection());
    }

    void placeholdersExpandOnceAndByCase_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("expected");
        QTest::newRow("page and file") << "Seite &p von &f"
                                       << "C:\\DATEN\\KUNDEN.TVX"
                                       << "Seite 2 von C:\\DATEN\\KUNDEN.TVX";
        QTest::newRow("date") << "&d"
                              << ""
                              << "01.02.1995";
        QTest::newRow("time") << "um &t"
                              << ""
                              << "um 13:45";
        // Upper-case codes give the date and time of the file, lower-case ones the current date
        // and time.
        QTest::newRow("file date and time") << "&D &T"
                                            << "x"
                                            << "24.12.1994 08:05";
        // Text put in for a code is not scanned again; otherwise the path would turn into "/a2/b"
        // on page 2.
        QTest::newRow("inserted codes are not searched") << "&f"
                                                         << "/a&p/b"
                                                         << "/a&p/b";
        QTest::newRow("unknown code and lone ampersand") << "&x &"
                                                         << ""
                                                         << "&x &";
        // Codes without a value vanish, and the text around them stays.
        QTest::newRow("no file") << "[&f][&T][&D]"
                                 << ""
                                 << "[][][]";
    }
    void placeholdersExpandOnceAndByCase()
    {
        QFETCH(QString, text);
        QFETCH(QString, path);
        QFETCH(QString, expected);
        // The expected strings are local times, so the zone is fixed to make them hold on every
        // machine. tzset makes the C library take up the changed variable.
        qputenv("TZ", "UTC");
        tzset();
        PlaceholderValues v;
        v.path = path.toStdString();
        v.now = 791646300;  // 1 February 1995, 13:45 UTC
        // Not set for an empty path, which is why &T and &D come out empty in the last row.
        if (!path.isEmpty())
            v.fileTime = 788256300;  // 24 December 1994, 08:05 UTC
        QCOMPARE(QString::fromStdString(ExpandPlaceholders(text.toStdString(), 2, v)), expected);
    }

    void alignmentMovesTheTable_data()
    {
        QTest::addColumn<int>("alignment");
        QTest::addColumn<int>("x");
        QTest::newRow("left") << 0 << 50;
        // The field takes 120 x 5 = 600 of 1000 units and leaves 400 free: centred adds half of
        // them to the inset, right adds them all.
        QTest::newRow("centred") << 1 << 50 + 200;
        QTest::newRow("right") << 2 << 50 + 400;
    }
    void alignmentMovesTheTable()
    {
        // Area 1000 wide after an inset of 50; the field takes 600 (60 %).
        QFETCH(int, alignment);
        QFETCH(int, x);
        PersonList db;
        Fill(db, 1, 1);
        PrintSettings s;
        s.fitColumnWidths = 0;
        s.alignment = uint16_t(alignment);
        s.marginLeft = 50;
        db.SetColumnWidth(0, 120);
        PrintLayout layout;
        layout.Begin(db, s, Device(1050, 10), Font, TextLength, false);
        QCOMPARE(layout.areaWidth, 1000);
        QCOMPARE(Page(layout, 1).cells.at(0).x, x);
    }

    void lineStylesDrawSeparatorsUnlessNone_data()
    {
        QTest::addColumn<int>("style");
        QTest::addColumn<int>("lines");
        // Style none also drops the double line under the field names.
        QTest::newRow("none") << 0 << 0;
        // Two for the double line under the names, and one separator for each of the 3 records.
        QTest::newRow("solid") << 1 << 2 + 3;
        QTest::newRow("dash-dot-dot") << 5 << 2 + 3;
    }
    void lineStylesDrawSeparatorsUnlessNone()
    {
        QFETCH(int, style);
        QFETCH(int, lines);
        PersonList db;
        Fill(db, 1, 3);
        PrintSettings s;
        s.lineStyle = uint16_t(style);
        s.printFieldNames = 1;
        PrintLayout layout;
        layout.Begin(db, s, Device(1000, 10), Font, TextLength, false);
        QCOMPARE(Page(layout, 1).lines, lines);
    }

    void fieldMaskAboveBit15IsHonoured()
    {
        PersonList db;
        Fill(db, 20, 2);
        PrintSettings s;
        // Bit i selects the field with index i, so bit 17 is F17. Cut to 16 bits the mask would
        // become 0.
        s.fieldMask = 1u << 17;  // field 18
        s.printFieldNames = 1;
        PrintLayout layout;
        layout.Begin(db, s, Device(1000, 10), Font, TextLength, false);
        // Column pages hold field indexes of the database, not places among the selected fields.
        QCOMPARE(layout.columnPages, (std::vector<std::vector<int>>{{17}}));
        QCOMPARE(Page(layout, 1).Texts(), QStringList({"F17", "r1f17", "r2f17"}));
    }

    void measuredWidthsTakeTheLongestTextAndTwoBlanks()
    {
        PersonList db;
        Fill(db, 2, 2);
        db.GetAt(db.FindIndex(1)).SetValue(0, "a long value");
        PrintSettings s;
        s.printFieldNames = 1;
        PrintLayout layout;
        layout.Begin(db, s, Device(1000, 10), Font, TextLength, false);
        // The longest text sets the width: "a long value" has 12 characters, more than "r1f0" or
        // the label "F0".
        QCOMPARE(layout.columnWidth[0], 12 + 2);
        QCOMPARE(layout.columnWidth[1], 4 + 2);  // "r1f1"
        // A second Begin on the same layout measures afresh. Printing a selection leaves unmarked
        // records out, so field 0 shrinks from 14 to 4.
        layout.Begin(db, s, Device(1000, 10), Font, TextLength, true);
        QCOMPARE(layout.columnWidth[0], 2 + 2);  // only the label: no record is marked
    }

    void insetsCountTheUnprintableStripAsPartOfTheMargin_data()
    {
        QTest::addColumn<int>("marginLeft");
        QTest::addColumn<int>("insetLeft");
        QTest::newRow("margin 0") << 0 << 0;
        // 3 mm are 6 units, less than the strip of 16, so the inset stops at 0 and does not turn
        // negative.
        QTest::newRow("margin inside the strip") << 3 << 0;
        QTest::newRow("margin beyond the strip") << 20 << 40 - 16;  // 20 mm at 2 units/mm, strip of 16
    }
    void insetsCountTheUnprintableStripAsPartOfTheMargin()
    {
        QFETCH(int, marginLeft);
        QFETCH(int, insetLeft);
        DeviceMetrics d;
        d.physX = 420;
        d.physY = 594;
        d.offX = 16;
        d.offY = 10;
        // 388 units over 194 mm give 2 units per mm, and 420 - 388 - 16 leaves a strip of 16 on
        // the right too.
        d.horzRes = 388;
        d.vertRes = 570;
        d.horzSize = 194;
        d.vertSize = 285;
        PersonList db;
        Fill(db, 1, 1);
        PrintSettings s;
        s.marginLeft = int16_t(marginLeft);
        PrintLayout layout;
        layout.Begin(db, s, d, Font, TextLength, false);
        QCOMPARE(layout.insetLeft, insetLeft);
        // The printable width already excludes the strips, so just the inset comes off: 388 - 24 =
        // 364 for the 20 mm margin.
        QCOMPARE(layout.areaWidth, 388 - insetLeft);
    }

    void previewAddsTheFourMarginLines()
    {
        PersonList db;
        Fill(db, 1, 1);
        PrintLayout layout;
        layout.Begin(db, PrintSettings(), Device(1000, 10), Font, TextLength, false);
        // The same layout is printed with and without preview, which shows that the flag holds for
        // one call.
        QCOMPARE(Page(layout, 1, true).marginLines, 4);
        QCOMPARE(Page(layout, 1, false).marginLines, 0);
    }

    void marginsAreFittedToThePrinter_data()
    {
        QTest::addColumn<PageMargins>("typed");
        QTest::addColumn<PageMargins>("fitted");
        QTest::addColumn<bool>("valid");
        // A4 at 10 units/mm with 5 mm unprintable at the top, 4 at the bottom, 3 left and right.
        QTest::newRow("inside") << PageMargins{10, 10, 10, 10} << PageMargins{10, 10, 10, 10} << true;
        // The values stand for top, left, bottom and right. Just the side below its minimum is
        // raised, here from 2 to 5, and false reports that something was changed.
        QTest::newRow("top below minimum") << PageMargins{2, 10, 10, 10} << PageMargins{5, 10, 10, 10} << false;
        QTest::newRow("all zero") << PageMargins{0, 0, 0, 0} << PageMargins{5, 3, 4, 3} << false;
        // 200 + 150 = 350 mm exceed the height of 297, so top and bottom both fall back to their
        // minimum, 5 and 4, while left and right keep their 10.
        QTest::newRow("200 + 150 on 297") << PageMargins{200, 10, 150, 10} << PageMargins{5, 10, 4, 10} << false;
        // 150 + 100 = 250 mm exceed the width of 210, so left and right both become 3.
        QTest::newRow("left + right too wide") << PageMargins{10, 150, 10, 100} << PageMargins{10, 3, 10, 3} << false;
    }
    void marginsAreFittedToThePrinter()
    {
        QFETCH(PageMargins, typed);
        QFETCH(PageMargins, fitted);
        QFETCH(bool, valid);
        // 2040 units over 204 mm give 10 units per mm. The bottom strip is what remains of the
        // height: 2970 - 2880 - 50 = 40 units, or 4 mm.
        DeviceMetrics d;
        d.physX = 2100;
        d.physY = 2970;
        d.offX = 30;
        d.offY = 50;
        d.horzRes = 2100 - 60;
        d.vertRes = 2970 - 90;
        d.horzSize = 204;
        d.vertSize = 288;
        // FitMargins changes its argument in place, so a copy is passed and the typed values stay
        // available for the check without a printer.
        PageMargins m = typed;
        QCOMPARE(FitMargins(m, d), valid);
        QCOMPARE(m, fitted);
        // A null printer sets no limits: the call succeeds and leaves the margins alone. The
        // assignment yields m itself, so it is reset and passed in one step.
        QVERIFY(FitMarginsToPrinter(m = typed, nullptr));
        QCOMPARE(m, typed);
    }
};

// Q_OBJECT stands in a source file here, so the meta-object code has to be included below the
// class it describes.
QTEST_MAIN(PrintLayoutTest)
#include "printlayout_test.moc"
