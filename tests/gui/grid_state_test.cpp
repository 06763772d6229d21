// The list's scroll state without a widget, on a database of 5 fields and 30
// records in a client area of 600 x 200 pixels with a column unit of 10 and a row
// unit of 20 (number column 60, fields 180, rows 20 pixels). Groups: geometry,
// layout of the last row and column, movement scripts, scroll-bar codes, update
// hints, resizing, and the hit tests of the mouse.
#include <QTest>

#include "store/limits.h"
#include "tests/gui/grid_fixture.h"
#include "views/GridScrollState.h"

using namespace tavir;

namespace {

// With these units the field columns start at x = 60, 240, 420 and 600, and record rows start at y
// = 20, 40, 60 and so on. The expected numbers below build on these edges unless a test changes a
// width or a line count.
constexpr int CU = 10;
constexpr int RU = 20;
constexpr int W0 = 6 * CU;
constexpr int FW = 18 * CU;

// Each test builds its own fixture, so nothing carries over between data rows. The state works on
// the fixture's cell itself: movement is read back from cell, and a test that writes to cell
// changes what the state sees on its next call.
struct StateFixture {
    explicit StateFixture(int fields = 5, int records = 30, int width = 600, int height = 200) : state(cell)
    {
        test::FillDatabase(db, fields, records);
        state.setStore(&db);
        state.setUnits(CU, RU);
        // Without records or fields the cell stays default constructed, so an empty database
        // starts with no current record. Otherwise number and position must be set together,
        // because the movement tests require that they name the same record.
        if (records > 0 && fields > 0)
            cell = {1, 1, db.GetHeadPosition()};
        // The first update lays out the grid for the size just set. The two take calls then
        // discard the repaint and scroll steps left over from this setup, so that a test sees only
        // what its own calls cause.
        state.setClientSize(width, height);
        state.update(0, 0);
        state.takeFullRepaint();
        state.takeScrollSteps();
    }
    // The order of these members matters: state is built from cell and is given the address of db,
    // so both must be constructed before it and destroyed after it.
    PersonList db;
    ViewCursor cell;
    GridScrollState state;
};

// Runs a script of space-separated operations on the state.
void runScript(GridScrollState &s, const QString &script)
{
    // "down*3" splits into the name and a repeat count of 3; a name without a star runs once.
    // Skipping empty parts lets an empty script do nothing, which most rows of updateHints use. An
    // unknown name ends only this function, with the test already marked as failed.
    for (const QString &op : script.split(' ', Qt::SkipEmptyParts)) {
        const QStringList parts = op.split('*');
        const int times = parts.size() > 1 ? parts[1].toInt() : 1;
        for (int i = 0; i < times; ++i) {
            // The thumb operations carry their position in the name, after six letters: "vthumb25"
            // sends 25. That is a zero-based record index, so record 26 becomes the top row. A
            // star still means repetition.
            const QString &o = parts[0];
            if (o == "down")
                s.nextRow();
            else if (o == "up")
                s.previousRow();
            else if (o == "right")
                s.nextColumn();
            else if (o == "left")
                s.previousColumn();
            else if (o == "home")
                s.firstColumn();
            else if (o == "end")
                s.lastColumn();
            else if (o == "first")
                s.firstRecord();
            else if (o == "last")
                s.lastRecord();
            else if (o == "pgdn")
                s.pageDown();
            else if (o == "pgup")
                s.pageUp();
            else if (o == "vdown")
                s.verticalScroll(ScrollCode::LineDown, 0);
            else if (o == "vup")
                s.verticalScroll(ScrollCode::LineUp, 0);
            else if (o.startsWith("vthumb"))
                s.verticalScroll(ScrollCode::ThumbPosition, o.mid(6).toInt());
            else if (o == "hdown")
                s.horizontalScroll(ScrollCode::LineDown, 0);
            else if (o == "hup")
                s.horizontalScroll(ScrollCode::LineUp, 0);
            else if (o == "hpgdn")
                s.horizontalScroll(ScrollCode::PageDown, 0);
            else if (o == "hpgup")
                s.horizontalScroll(ScrollCode::PageUp, 0);
            else if (o.startsWith("hthumb"))
                s.horizontalScroll(ScrollCode::ThumbPosition, o.mid(6).toInt());
            else
                QFAIL(qPrintable("unknown operation " + o));
        }
    }
}

}  // namespace

// Qt Test runs each private slot as a test. A slot with a partner ending in _data runs once per
// row of that table; QFETCH reads a column into a local variable and QTEST compares a result with
// the column named.
class GridStateTest : public QObject {
    Q_OBJECT
private slots:
    void rowHeightsFollowLines()
    {
        StateFixture f;
        struct Case {
            const char *name;
            int lines;
            int expected;
        } cases[] = {
            {"one line", 1, RU},
            {"two lines", 2, 2 * RU},
            {"three lines", 3, 3 * RU},
            {"zero lines read from a file still get one line", 0, RU},
        };
        // The same record is given each line count in turn, so rowHeight has to read the current
        // count on every call and cannot rely on an earlier height.
        for (const Case &c : cases) {
            const RecordPosition p = f.db.FindIndex(4);
            f.db.SetRecordLines(p, c.lines);
            QVERIFY2(f.state.rowHeight(p) == c.expected, c.name);
        }
        // A null position stands for a row without a record and still measures one line. This lets
        // the layout go on counting rows below the last record.
        QCOMPARE(f.state.rowHeight(RecordPosition{}), RU);
    }

    void columnWidths()
    {
        StateFixture f;
        // The database counts fields from 0, while the grid's column 0 holds the row numbers.
        // Field index 1 is therefore grid column 2, the one expected to be 70 pixels wide. Columns
        // past the last field keep the default of 180.
        f.db.SetColumnWidth(1, 7);
        struct Case {
            const char *name;
            int column;
            int expected;
        } cases[] = {
            {"row numbers", 0, W0}, {"first field", 1, FW},          {"narrowed field", 2, 7 * CU},
            {"last field", 5, FW},  {"past the fields", 6, 18 * CU}, {"far past the fields", 40, 18 * CU},
        };
        for (const Case &c : cases)
            QVERIFY2(f.state.columnWidth(c.column) == c.expected, c.name);
    }

    void currentCellRectSumsTheRowsAndColumnsBefore()
    {
        StateFixture f;
        f.db.SetRecordLines(f.db.FindIndex(1), 2);  // record 2 is two lines high
        f.db.SetColumnWidth(0, 5);                  // field 1 is 50 pixels
        f.cell = {3, 2, f.db.FindIndex(2)};
        const GridRect r = f.state.currentCellRect();
        const int left = W0 + 1 + 5 * CU;
        const int top = RU + 1 + RU + 2 * RU;
        // The rectangle lies inside the cell's edges. The cell spans x 110 to 290 and y 80 to 100,
        // which gives left 111, top 81, right 288 and bottom 98: one pixel in at the start and two
        // at the end.
        QCOMPARE(r, (GridRect{left, top, left + FW - 3, top + RU - 3}));
    }

    // Rows and columns treat an exact fit differently. Row 9 ends at 200, so in a height of 200
    // row 10 is still counted as last, while at 190 row 9 is cut and is last itself. Column 2 ends
    // at 420 and is already the last in a width of 420. With enough fields columnAfterLast thus
    // holds the last drawn column; only when the fields end first is it one more than their count.
    void layoutOfLastRowAndColumn_data()
    {
        QTest::addColumn<int>("fields");
        QTest::addColumn<int>("records");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("lastRow");
        QTest::addColumn<int>("columnAfterLast");
        // 200 high: rows [20,40) .. [180,200) fit; row 10 starts at the edge.
        QTest::newRow("rows reach past the bottom") << 5 << 30 << 600 << 200 << 10 << 3;
        QTest::newRow("a row cut by the bottom is the last") << 5 << 30 << 600 << 190 << 9 << 3;
        QTest::newRow("rows past the records count on") << 5 << 4 << 600 << 200 << 10 << 3;
        QTest::newRow("a column ending at the edge is the last") << 5 << 30 << W0 + 2 * FW << 200 << 10 << 2;
        QTest::newRow("fields ending first give count + 1") << 2 << 30 << 800 << 200 << 10 << 3;
        QTest::newRow("no records: no last row") << 5 << 0 << 600 << 200 << 0 << 3;
    }
    void layoutOfLastRowAndColumn()
    {
        QFETCH(int, fields);
        QFETCH(int, records);
        QFETCH(int, width);
        QFETCH(int, height);
        StateFixture f(fields, records, width, height);
        f.state.relayout();
        QTEST(f.state.lastRowNumber, "lastRow");
        QTEST(f.state.columnAfterLast, "columnAfterLast");
        // The position is set only if a record exists for the last row: with 4 records and last
        // row 10 it is null. The second condition is needed for the empty database, where 0 >= 0
        // would otherwise expect a position.
        QCOMPARE(bool(f.state.lastRowPosition), records >= f.state.lastRowNumber && records > 0);
    }

    // record and field count from 1, top and first from 0. A top of 9 therefore means that record
    // 10 is in the top row, and a first of 2 means that field 3 is the leftmost.
    void movement_data()
    {
        QTest::addColumn<int>("records");
        QTest::addColumn<QString>("script");
        QTest::addColumn<int>("record");
        QTest::addColumn<int>("field");
        QTest::addColumn<int>("top");
        QTest::addColumn<int>("first");
        QTest::newRow("down within the page") << 30 << "down*3" << 4 << 1 << 0 << 0;
        // Record 10 would start at y = 200, just outside the window, so one row scrolls away and
        // top becomes 1.
        QTest::newRow("down onto the cut row scrolls one row") << 30 << "down*9" << 10 << 1 << 1 << 0;
        QTest::newRow("up above the top row scrolls back") << 30 << "down*9 up*9" << 1 << 1 << 0 << 0;
        QTest::newRow("down stops at the last record") << 5 << "down*9" << 5 << 1 << 0 << 0;
        QTest::newRow("up stops at the first record") << 30 << "up" << 1 << 1 << 0 << 0;
        QTest::newRow("right within the window") << 30 << "right*2" << 1 << 3 << 0 << 0;
        QTest::newRow("right past the edge scrolls one column") << 30 << "right*3" << 1 << 4 << 0 << 1;
        QTest::newRow("right stops at the last field") << 30 << "right*9" << 1 << 5 << 0 << 2;
        QTest::newRow("left back scrolls left") << 30 << "right*4 left*4" << 1 << 1 << 0 << 0;
        // This differs from moving right step by step: "right*9" stops at first 2, with fields 3
        // to 5 in the window, while "end" puts field 5 itself on the left and gives first 4.
        QTest::newRow("end makes the last field the first column") << 30 << "end" << 1 << 5 << 0 << 4;
        QTest::newRow("home goes back to the first column") << 30 << "end home" << 1 << 1 << 0 << 0;
        QTest::newRow("last record becomes the top row") << 30 << "right last" << 30 << 1 << 29 << 0;
        QTest::newRow("first record after last") << 30 << "last first" << 1 << 1 << 0 << 0;
        // The page length follows from the layout: row 10 is the last row, so top goes from 0 to
        // 9. The current record moves by the same 9, which takes record 3 to 12 in the next case.
        QTest::newRow("page down: the last drawn row goes on top") << 30 << "pgdn" << 10 << 1 << 9 << 0;
        QTest::newRow("page down keeps the cell's place on screen") << 30 << "down*2 pgdn" << 12 << 1 << 9 << 0;
        QTest::newRow("page down twice") << 30 << "pgdn pgdn" << 19 << 1 << 18 << 0;
        QTest::newRow("page up comes back a page") << 30 << "pgdn pgdn pgup" << 10 << 1 << 9 << 0;
        QTest::newRow("page up at the top does nothing") << 30 << "down pgup" << 2 << 1 << 0 << 0;
        QTest::newRow("page down with all records shown goes to the last") << 5 << "pgdn" << 5 << 1 << 0 << 0;
        // With exactly 10 records, record 10 already sits in the last row, although that row
        // starts at the window's edge. Nothing moves, not even the current record, unlike the case
        // of 5 records above.
        QTest::newRow("page down when the last record is the last row does nothing")
            << 10 << "pgdn" << 1 << 1 << 0 << 0;
        QTest::newRow("scroll bar line down drags the current record along") << 30 << "vdown" << 2 << 1 << 1 << 0;
        QTest::newRow("scroll bar line up keeps a visible current record") << 30 << "vdown vup" << 2 << 1 << 0 << 0;
        // Five steps give top 5 and record 6, and eight moves down reach record 14 in row 9, the
        // last row that fits. Scrolling up to top 4 would push it to row 10 at y = 200, so the
        // current record becomes 13.
        QTest::newRow("scroll bar line up pulls the current record into view")
            << 30 << "vdown*5 down*8 vup" << 13 << 1 << 4 << 0;
        QTest::newRow("scroll bar line down stops at the last record") << 30 << "vdown*40" << 30 << 1 << 29 << 0;
        QTest::newRow("scroll bar thumb makes the record top and current") << 30 << "vthumb25" << 26 << 1 << 25 << 0;
        // Thumb positions are zero-based, so 29 is the last valid one for 30 records. Position 30
        // leaves both the top row and the current record alone.
        QTest::newRow("scroll bar thumb past the records does nothing") << 30 << "down vthumb30" << 2 << 1 << 0 << 0;
        QTest::newRow("horizontal line down drags the field along") << 30 << "hdown" << 1 << 2 << 0 << 1;
        // After the first two operations the first column is 2 and the field is 5. Scrolling back
        // to first 1 draws fields 2 to 4, and the current field ends at 3, one before the last
        // drawn one.
        QTest::newRow("horizontal line up") << 30 << "hdown*2 right*3 hup" << 1 << 3 << 0 << 1;
        // A horizontal page moves by a single column here, although three fields fit: field 2
        // becomes 3 and first goes from 0 to 1. Paging up mirrors this below, from field 4 and
        // first 1 to field 3 and first 0.
        QTest::newRow("horizontal page down moves both") << 30 << "right hpgdn" << 1 << 3 << 0 << 1;
        QTest::newRow("horizontal page down at the last field") << 30 << "end hpgup hpgdn" << 1 << 5 << 0 << 4;
        QTest::newRow("horizontal page up moves both") << 30 << "right*3 hpgup" << 1 << 3 << 0 << 0;
        QTest::newRow("horizontal thumb") << 30 << "hthumb3" << 1 << 4 << 0 << 3;
    }
    void movement()
    {
        QFETCH(int, records);
        QFETCH(QString, script);
        StateFixture f(5, records);
        runScript(f.state, script);
        QTEST(f.cell.currentRecord, "record");
        QTEST(f.cell.currentField, "field");
        QTEST(f.state.topRecordIndex, "top");
        QTEST(f.state.firstVisibleColumn, "first");
        // Numbers and positions are stored side by side and must agree after every script. The
        // current record number counts from 1, hence the minus one; topRecordIndex is already
        // zero-based.
        QCOMPARE(f.cell.currentPosition, f.db.FindIndex(f.cell.currentRecord - 1));
        QCOMPARE(f.state.topPosition, f.db.FindIndex(f.state.topRecordIndex));
    }

    void scrollingRecordsThePixelsToMove()
    {
        StateFixture f;
        // A tall first record shows that the distance comes from the row that leaves or enters,
        // not from a fixed row unit. The update lays out the new height, and its repaint request
        // is cleared so that the last check sees only the scrolling.
        f.db.SetRecordLines(f.db.FindIndex(0), 3);
        f.state.update(0, 0);
        f.state.takeFullRepaint();
        QVERIFY(f.state.scrollDownOneRow());
        QVERIFY(f.state.scrollRightOneColumn());
        QVERIFY(f.state.scrollUpOneRow());
        const std::vector<ScrollStep> steps = f.state.takeScrollSteps();
        // Steps are queued in call order, one for each scroll, and are not merged even though the
        // first and third cancel out. Negative values move the picture up or left.
        QCOMPARE(steps.size(), size_t(3));
        QCOMPARE(steps[0].dy, -3 * RU);  // the three-line top row leaves
        QCOMPARE(steps[1].dx, -FW);
        QCOMPARE(steps[2].dy, 3 * RU);  // and comes back
        // Scrolling by steps must not also ask for a full repaint.
        QVERIFY(!f.state.takeFullRepaint());
    }

    void nextRowStopsAtTheRecordLimit()
    {
        // The database is filled to the limit, so the last record's number equals MaxRecords. A
        // further step down must leave the number there instead of counting past it.
        StateFixture f(1, MaxRecords);
        f.state.lastRecord();
        f.state.nextRow();
        QCOMPARE(f.cell.currentRecord, MaxRecords);
    }

    void resizeMakesTheTopLeftCellCurrent()
    {
        StateFixture f;
        // The script leaves top 5, record 9, field 4 and first column 1. The resize therefore has
        // to move the cell, to record 5 + 1 = 6 and field 1 + 1 = 2, and its position has to
        // follow.
        runScript(f.state, "vthumb5 right*3 down*3");
        QCOMPARE(f.state.firstVisibleColumn, 1);
        f.state.resize(0, 0);  // the zero-size resize after the settings dialog
        QCOMPARE(f.cell.currentRecord, 6);
        QCOMPARE(f.cell.currentField, 2);
        QCOMPARE(f.cell.currentPosition, f.db.FindIndex(5));
    }

    void resizeOfAnEmptyDatabaseKeepsNoCurrentRecord()
    {
        // The three fields remain, so only the lack of records keeps the resize from making a
        // top-left cell current.
        StateFixture f(3, 0);
        f.state.resize(500, 300);
        QCOMPARE(f.cell.currentRecord, 0);
        QVERIFY(!f.cell.currentPosition);
    }

    // A repaintRow of 0 means that no single row is to be repainted. Hints 0 and 8 differ for a
    // current record below the window: with 0 it becomes the top row (record 20 gives top 19),
    // while with 8 the top stays (record 25 leaves top 10). Above the top row, hint 8 does move
    // it: record 4 gives top 3.
    void updateHints_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<int>("record");  // the current record set by the view before the hint
        QTest::addColumn<int>("field");
        QTest::addColumn<int>("hint");
        QTest::addColumn<int>("lHintRecord");
        QTest::addColumn<int>("repaintRow");
        QTest::addColumn<int>("top");
        QTest::addColumn<int>("first");
        QTest::newRow("3: a drawn record's row is repainted") << "" << 1 << 1 << 3 << 4 << 4 << 0 << 0;
        QTest::newRow("3: the cut last row is drawn too") << "" << 1 << 1 << 3 << 10 << 10 << 0 << 0;
        QTest::newRow("3: a record below the window repaints nothing") << "" << 1 << 1 << 3 << 11 << 0 << 0 << 0;
        QTest::newRow("3: a record above the top row repaints nothing") << "vthumb5" << 6 << 1 << 3 << 5 << 0 << 5 << 0;
        QTest::newRow("0: a visible current record keeps the top row") << "vthumb5" << 8 << 1 << 0 << 0 << 0 << 5 << 0;
        QTest::newRow("0: a hidden current record becomes the top row") << "" << 20 << 1 << 0 << 0 << 0 << 19 << 0;
        QTest::newRow("0: a hidden current field becomes the first column") << "" << 1 << 5 << 0 << 0 << 0 << 0 << 4;
        QTest::newRow("0: the last drawn column counts as visible") << "" << 1 << 3 << 0 << 0 << 0 << 0 << 0;
        QTest::newRow("2: a record inside the window just shows") << "" << 5 << 1 << 2 << 0 << 0 << 0 << 0;
        QTest::newRow("2: a record outside goes on top") << "" << 25 << 1 << 2 << 0 << 0 << 24 << 0;
        QTest::newRow("8: a current record above the top row goes on top")
            << "vthumb10" << 4 << 1 << 8 << 0 << 0 << 3 << 0;
        QTest::newRow("8: below the top row the top stays") << "vthumb10" << 25 << 1 << 8 << 0 << 0 << 10 << 0;
        QTest::newRow("5: back to the top") << "vthumb10 hthumb2" << 1 << 1 << 5 << 0 << 0 << 0 << 0;
    }
    void updateHints()
    {
        QFETCH(QString, before);
        QFETCH(int, record);
        QFETCH(int, field);
        QFETCH(int, hint);
        QFETCH(int, lHintRecord);
        StateFixture f;
        runScript(f.state, before);
        // The cell is replaced after the script and before the update, so the state meets a
        // current record it did not move to itself. Number and position are set to the same record
        // here too.
        f.cell = {record, field, f.db.FindIndex(record - 1)};
        // The record number travels in the bits above the low 16, and the low part is filled with
        // 1. For record 4 the value is 4 * 65536 + 1 = 262145.
        const int row = f.state.update(static_cast<long>(lHintRecord) << 16 | 1, hint);
        QTEST(row, "repaintRow");
        QTEST(f.state.topRecordIndex, "top");
        QTEST(f.state.firstVisibleColumn, "first");
        QCOMPARE(f.state.topPosition, f.db.FindIndex(f.state.topRecordIndex));
    }

    void updateOfAnEmptiedDatabaseClearsEverything()
    {
        StateFixture f;
        runScript(f.state, "vthumb10 hthumb2");
        // Deleting the records leaves the state with a top row, a last row and a scrolled first
        // column that no longer fit the data. The cell is reset by hand, and the update must then
        // clear the rest, both positions included.
        f.db.DeleteAllRecords();
        f.cell = {};
        f.state.update(0, 8);
        QCOMPARE(f.state.topRecordIndex, 0);
        QCOMPARE(f.state.firstVisibleColumn, 0);
        QCOMPARE(f.state.lastRowNumber, 0);
        QVERIFY(!f.state.topPosition);
        QVERIFY(!f.state.lastRowPosition);
        // Movement on the emptied database must change nothing: with no last row and no positions
        // there is no record to step to.
        f.state.nextRow();
        f.state.pageDown();
        QCOMPARE(f.cell.currentRecord, 0);
    }

    void markBandAndBorders_data()
    {
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("y");
        QTest::addColumn<int>("markRecord");
        QTest::addColumn<int>("borderKind");
        QTest::addColumn<int>("borderIndex");
        // Row 2 occupies [40, 60): its band is 44..56, its border 56..64.
        QTest::newRow("middle of a row number") << 10 << 50 << 2 << int(BorderHit::None) << 0;
        // A row border reaches 4 pixels to either side, so y = 44 and y = 56 belong to the band
        // and to a border at once. The border index is the row above the line: 1 for the line at
        // 40, 2 for the line at 60.
        QTest::newRow("4 pixels below the top is band and border above") << 10 << 44 << 2 << int(BorderHit::Row) << 1;
        QTest::newRow("5 pixels below the top is band only") << 10 << 45 << 2 << int(BorderHit::None) << 0;
        QTest::newRow("3 pixels below the top is the border above") << 10 << 43 << 0 << int(BorderHit::Row) << 1;
        QTest::newRow("4 pixels above the bottom is still band and border")
            << 10 << 56 << 2 << int(BorderHit::Row) << 2;
        QTest::newRow("on the row border") << 10 << 60 << 0 << int(BorderHit::Row) << 2;
        QTest::newRow("a data cell is neither") << 100 << 50 << 0 << int(BorderHit::None) << 0;
        // Column borders are caught only in the header, and from further away than row borders: 5
        // pixels off still hits, 7 does not. Index 1 is the column left of the line at x = 240.
        QTest::newRow("a column border in the header") << W0 + FW + 5 << 10 << 0 << int(BorderHit::Column) << 1;
        QTest::newRow("7 pixels off a column border") << W0 + FW + 7 << 10 << 0 << int(BorderHit::None) << 0;
        QTest::newRow("a column border below the header") << W0 + FW << 50 << 0 << int(BorderHit::None) << 0;
    }
    void markBandAndBorders()
    {
        QFETCH(int, x);
        QFETCH(int, y);
        StateFixture f;
        QTEST(f.state.markBandRecordAt(x, y), "markRecord");
        const BorderHit hit = f.state.borderAt(x, y);
        QTEST(int(hit.kind), "borderKind");
        QTEST(hit.index, "borderIndex");
    }

    void borderOfTheLastFieldOnly()
    {
        // The window is wide enough to show the empty columns after the single field. They have a
        // width, but their edge at x = 420 belongs to no field and cannot be dragged.
        StateFixture f(1, 30, 800, 200);
        QCOMPARE(f.state.borderAt(W0 + FW, 10).kind, BorderHit::Column);
        QCOMPARE(f.state.borderAt(W0 + 2 * FW, 10).kind, BorderHit::None);  // past the fields
        const BorderHit row = f.state.borderAt(5, RU + RU);
        // Row 1 lies between y = 20 and 40. The drag rectangle starts one pixel above it, at 19,
        // ends on the border and spans the full client width.
        QCOMPARE(row.dragRect, (GridRect{0, RU - 1, 800, RU + RU}));
    }

    // Limits are measured from the start of the drag rectangle. A row edge may lie from 59 to 99,
    // one to three lines, and a column edge from 79 to 659. A pointer exactly on a limit, as at
    // 99, does not count as clamped.
    void dragLimits_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("pointer");
        QTest::addColumn<int>("edge");
        QTest::addColumn<bool>("clamped");
        // Drag rectangles start at 39 (row) and 59 (column).
        QTest::newRow("row below one line is held at one") << int(BorderHit::Row) << 45 << 39 + RU << true;
        QTest::newRow("row within the limits follows") << int(BorderHit::Row) << 80 << 80 << false;
        QTest::newRow("row at three lines") << int(BorderHit::Row) << 39 + 3 * RU << 39 + 3 * RU << false;
        QTest::newRow("row beyond three lines is held") << int(BorderHit::Row) << 200 << 39 + 3 * RU << true;
        QTest::newRow("column below 20 pixels is held") << int(BorderHit::Column) << 60 << 59 + 20 << true;
        QTest::newRow("column within the limits follows") << int(BorderHit::Column) << 300 << 300 << false;
        QTest::newRow("column beyond 10 number columns is held")
            << int(BorderHit::Column) << 2000 << 59 + 10 * W0 << true;
    }
    void dragLimits()
    {
        QFETCH(int, kind);
        QFETCH(int, pointer);
        StateFixture f;
        // These are the rectangles for the lower border of row 2 and the right border of column 1
        // in the default layout.
        const GridRect rect = kind == BorderHit::Row ? GridRect{0, 39, 600, 60} : GridRect{59, 0, 240, 200};
        bool clamped = false;
        // The same pointer value is passed for both coordinates, so the kind of border alone
        // decides which one counts.
        const int edge = f.state.dragEdge(BorderHit::Kind(kind), rect, pointer, pointer, &clamped);
        QTEST(edge, "edge");
        QTEST(clamped, "clamped");
    }

    // A cell wider or higher than the window that lies wholly outside it scrolls
    // in until its top-left corner shows; the editor is cut at the window's edge.
    void oversizedCellShowsItsStart()
    {
        StateFixture f(3, 10, 600, 200);
        // Field 1 becomes 500 pixels wide, fields 2 and 3 become 1370 each, and record 9 is 60
        // pixels high. Field 3 can fit neither beside another field nor as a whole.
        f.db.SetColumnWidth(0, 50);
        f.db.SetColumnWidth(1, 137);
        f.db.SetColumnWidth(2, 137);
        f.db.SetRecordLines(f.db.FindIndex(8), 3);
        f.state.setClientSize(600, 70);  // less than three lines below the header
        f.state.relayout();
        f.cell.currentField = 3;
        f.cell.currentRecord = 9;
        f.cell.currentPosition = f.db.FindIndex(8);
        GridScrollState &narrow = f.state;
        // With first column 1, field 3 would start at 60 + 1370 = 1430, outside the 600 pixels.
        // Only with first column 2 does it start at 60, right after the row numbers.
        narrow.ensureCurrentVisible();
        const GridRect r = narrow.currentCellRect();
        QVERIFY(r.left >= W0 && r.left < 600);
        QVERIFY(r.top >= RU && r.top < 70);
        QCOMPARE(narrow.firstVisibleColumn, 2);
        // The editor starts 2 pixels inside the cell rectangle. Its right and bottom ends come
        // from the window, because the cell would run on to about x = 1428.
        const GridRect e = narrow.editorRect();
        QCOMPARE(e.left, r.left + 2);
        QCOMPARE(e.top, r.top + 2);
        QCOMPARE(e.right, 600);
        QCOMPARE(e.bottom, 70);
    }

    void scrollBarsShowWhenTheDataExceedTheWindow()
    {
        struct Case {
            const char *name;
            int fields;
            int records;
            bool vertical;
            bool horizontal;
        } cases[] = {
            {"small database", 2, 5, false, false},
            {"many records", 2, 30, true, false},
            {"many fields", 5, 5, false, true},
            {"both", 5, 30, true, true},
        };
        // Two fields end at x = 420 and five at 960, against a width of 600. Five records end at y
        // = 120 and thirty at 620, against a height of 200. Each bar depends on its own direction
        // only.
        for (const Case &c : cases) {
            StateFixture f(c.fields, c.records);
            QVERIFY2(f.state.verticalBarVisible() == c.vertical, c.name);
            QVERIFY2(f.state.horizontalBarVisible() == c.horizontal, c.name);
        }
        // In a height of 2000 all 30 rows fit, so there is no vertical bar at first. Once the top
        // row has moved, the bar must show even so, or the records above could not be reached with
        // it.
        StateFixture scrolled(2, 30, 600, 2000);
        QVERIFY(!scrolled.state.verticalBarVisible());
        scrolled.state.verticalScroll(ScrollCode::ThumbPosition, 3);
        QVERIFY(scrolled.state.verticalBarVisible());  // scrolled away from the top
    }
};

// The macro supplies main and runs the slots. The moc file has to be included after the class,
// because a class with Q_OBJECT defined in a .cpp file needs its generated code compiled in the
// same place.
QTEST_MAIN(GridStateTest)
#include "grid_state_test.moc"
