// The list driven by real key, mouse and scroll-bar events on the offscreen
// platform, in a window with a database of 5 fields and 30 records. Groups: the
// cell editor, the keyboard, clicks and the mark band, border drags, the scroll
// bars, what gets repainted, what is drawn, and two windows on one document.
// Geometry comes from the grid font's metrics through the grid's own units.
#include <QFontMetrics>
#include <QLineEdit>
#include <QPaintEvent>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include "formats/updateHints.h"
#include "framework/CWinApp.h"
#include "tests/gui/grid_fixture.h"
#include "tests/gui/guiTestSupport.h"

using namespace tavir;
using tavir::test::GridWindow;
using tavir::test::PaintSpy;

namespace {

// A ready-made grid window over a document of its own. Records and fields are counted from 1 in
// its helpers, as in ViewCursor, while the database counts from 0; each helper does the
// conversion, so tests pass the numbers a user would see.
struct Window {
    explicit Window(int fields = 5, int records = 30, QSize size = {600, 300}, QFont font = QApplication::font())
        : w(std::make_shared<CTavirDoc>(), font)
    {
        // The records must exist before open(), which puts the cursor on record 1, field 1 only if
        // it finds at least one record and one field. Filled afterwards, the window would keep an
        // empty cursor.
        test::FillDatabase(w.db(), fields, records);
        w.open(size);
    }
    CRecordGrid &grid() { return w.grid(); }
    // A reference to the grid's live state, so each call sees the scrolling and sizes of that
    // moment. A test that needs a former value copies the number before it acts, as
    // pageDownMovesAWindowful does with lastRowNumber.
    const GridScrollState &s() { return w.grid().state(); }
    QWidget *vp() { return w.viewport(); }
    // The middle of the cell of record n and field c (both visible).
    QPoint cellCenter(int n, int c)
    {
        // Both lookups take numbers counted from 1 and yield viewport coordinates; rowHeight wants
        // a record position instead, hence FindIndex(n - 1). The centre uses the record's real
        // height, so it also fits rows several lines high. Record n must exist.
        const int left = s().columnLeft(c);
        const int top = s().rowTop(n);
        return {left + s().columnWidth(c) / 2, top + s().rowHeight(w.db().FindIndex(n - 1)) / 2};
    }
    QString value(int n, int c)
    {
        // Reads the stored value from the database, not the text of the editor or the picture.
        // Field 1 of record 2, for example, is GetValue(0) at FindIndex(1), which FillDatabase set
        // to "r2c1".
        return QString::fromStdString(w.db().GetAt(w.db().FindIndex(n - 1)).GetValue(c - 1));
    }
    GridWindow w;
};

// A mouse move without buttons, delivered to w.
void hover(QWidget *w, QPoint p)
{
    // No button is given either as the cause or as held down, which makes this a hover and not a
    // drag. sendEvent returns after delivery, so the caller can check the cursor shape at once.
    QMouseEvent move(QEvent::MouseMove, p, w->mapToGlobal(p), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &move);
}

// Lets queued resizes, scrolls and repaints happen before a test measures or grabs. The second
// round takes up what handling the first one may have queued.
void settle()
{
    QApplication::processEvents();
    QApplication::processEvents();
}

}  // namespace

// Each test builds its own document and window, so none depends on the order of the slots or on
// what another one typed. The slots ending in _data fill the table for the test of the same name,
// which then runs once per row.
class GridInputTest : public QObject {
    Q_OBJECT
private slots:
    // All distances in this file are multiples of these two units. An average character width of 7
    // gives a column unit of 11; a height of 16 with no leading gives a row unit of 22. A negative
    // leading counts as 0.
    void unitsComeFromTheGridFont()
    {
        Window win;
        const QFontMetrics fm(QApplication::font());
        QCOMPARE(win.s().columnUnit(), fm.averageCharWidth() + 4);
        QCOMPARE(win.s().rowUnit(), fm.height() + std::max(0, fm.leading()) + 6);
    }

    // --- cell editor
    void typingALetterReplacesTheValue()
    {
        Window win;
        GridWindow other(win.w.sharedDocument());
        other.open();
        QTest::keyClick(win.grid().widget(), Qt::Key_Down);
        QTest::keyClicks(win.grid().widget(), "x");
        QVERIFY(win.grid().cellEditor());
        QCOMPARE(win.value(2, 1), QString("x"));
        QTest::keyClicks(win.grid().cellEditor(), "yz");
        QCOMPARE(win.value(2, 1), QString("xyz"));
        // The document is modified by the typing itself; the editor is still open here and nothing
        // has closed or confirmed it.
        QVERIFY(win.w.document().IsModified());
        // Each keystroke reached the other window as a change of record 2, field 1,
        // and not the window that typed it.
        QCOMPARE(other.hints.size(), size_t(3));
        for (const test::HintSeen &h : other.hints) {
            QCOMPARE(h.hint, long(HINT_RECORD_CHANGED));
            // The hint packs the record into the upper bits and the field into the lower 16, both
            // counted from 1: record 2, field 1 is 131072 + 1 = 131073.
            QCOMPARE(h.lHint, (2L << 16) | 1);
        }
        QVERIFY(win.w.hints.empty());
    }

    // Alt with a letter neither opens the editor nor types into it.
    void altLettersNeverTypeIntoACell()
    {
        CWinApp app;  // the program's application object brings the Alt guard
        // Both ways into a cell are tried: with the editor closed the grid's widget gets the Alt
        // key, with it open the line edit does. The plain "V" between them shows that ordinary
        // letters still get through.
        Window win;
        QTest::keyClick(win.grid().widget(), Qt::Key_X, Qt::AltModifier);
        QVERIFY(!win.grid().cellEditor());
        QTest::keyClicks(win.grid().widget(), "V");
        QVERIFY(win.grid().cellEditor());
        QTest::keyClick(win.grid().cellEditor(), Qt::Key_X, Qt::AltModifier);
        QTest::keyClick(win.grid().cellEditor(), Qt::Key_Q, Qt::AltModifier);
        QCOMPARE(win.grid().cellEditor()->text(), QString("V"));
        QCOMPARE(win.value(1, 1), QString("V"));
    }

    // Opening and closing without a change must leave no trace: the value stays, the document is
    // not marked as modified, and the focus returns to the grid so that the next arrow key moves
    // the cell again.
    void enterOpensWithTheValueSelectedAndEnterCloses()
    {
        Window win;
        QTest::keyClick(win.grid().widget(), Qt::Key_Right);
        QTest::keyClick(win.grid().widget(), Qt::Key_Return);
        QLineEdit *editor = win.grid().cellEditor();
        QVERIFY(editor);
        QCOMPARE(editor->selectedText(), QString("r1c2"));
        QCOMPARE(editor->property("controlId").toInt(), CellEditorId);
        QVERIFY(editor->hasFocus());
        QTest::keyClick(editor, Qt::Key_Return);
        QVERIFY(!win.grid().cellEditor());
        QVERIFY(!win.w.document().IsModified());
        QCOMPARE(win.value(1, 2), QString("r1c2"));
        QVERIFY(win.grid().widget()->hasFocus());
    }

    // End puts the text cursor behind "r1c1", Left puts it before the last "1", and Delete leaves
    // "r1c". The current field is still 1, so neither End nor Left reached the grid. Down means
    // nothing to a one-line editor and moves to the next record instead.
    void editorKeysStayInTheEditorButRecordMovesCloseIt()
    {
        Window win;
        QTest::keyClick(win.grid().widget(), Qt::Key_Return);
        QLineEdit *editor = win.grid().cellEditor();
        QTest::keyClick(editor, Qt::Key_End);
        QTest::keyClick(editor, Qt::Key_Left);
        QTest::keyClick(editor, Qt::Key_Delete);
        QCOMPARE(win.value(1, 1), QString("r1c"));
        QCOMPARE(win.w.cursor().currentField, 1);
        QTest::keyClick(editor, Qt::Key_Down);
        QVERIFY(!win.grid().cellEditor());
        QCOMPARE(win.w.cursor().currentRecord, 2);
        // Two ways of moving are accepted: the grid moves the cursor itself and the list stays
        // empty, or it goes through runCommand(), which records the id before handing it to
        // navigate().
        QVERIFY(win.w.commands.empty() || win.w.commands.back() == 32793);
    }

    void commitHintClosesTheEditor()
    {
        Window win;
        QTest::keyClicks(win.grid().widget(), "q");
        QVERIFY(win.grid().cellEditor());
        // With nullptr as the sender no window is left out, so the hint also reaches the window
        // that is editing; its OnUpdate passes it on to the grid. The text was stored while
        // typing, so closing loses nothing.
        win.w.document().UpdateAllViews(nullptr, 0, HINT_COMMIT_EDIT);
        QVERIFY(!win.grid().cellEditor());
        QCOMPARE(win.value(1, 1), QString("q"));
    }

    // The current cell moves under an open editor: the editor closes with what
    // was typed stored, and later keys edit the new current cell only.
    void editorClosesWhenTheCurrentCellMoves_data()
    {
        QTest::addColumn<QString>("cause");
        QTest::newRow("window resized") << "resize";
        QTest::newRow("another window replaced the records") << "replaced";
        QTest::newRow("another window removed a record") << "removed";
    }
    void editorClosesWhenTheCurrentCellMoves()
    {
        QFETCH(QString, cause);
        Window win;
        // Starts away from record 1, field 1, because all three causes end there. Otherwise the
        // checks could not tell a moved cell from one that stayed.
        QTest::mouseClick(win.vp(), Qt::LeftButton, {}, win.cellCenter(3, 2));
        QTest::keyClicks(win.grid().widget(), "x");
        QVERIFY(win.grid().cellEditor());
        if (cause == "resize") {
            // The widget was opened at 600 by 300, so this is a real change of size. The grid
            // reacts in its resize event, which settle() makes sure has been handled.
            win.grid().widget()->resize(500, 250);
            settle();
        } else {
            // What the window does when another one sorted or deleted: its
            // cursor goes to the first record, then the hint arrives.
            if (cause == "removed")
                win.w.db().RemoveRecordAt(win.w.db().GetTailPosition());
            // The cursor has to be set before the hint goes out, since OnUpdate only forwards the
            // hint and does not correct the cursor. Only the last record was removed, so record 3
            // can still be looked up below.
            win.w.cursor() = {1, 1, win.w.db().GetHeadPosition()};
            win.w.document().UpdateAllViews(nullptr, 0,
                                            cause == "replaced" ? HINT_RECORDS_REPLACED : HINT_RECORDS_ADDED_REMOVED);
        }
        QVERIFY(!win.grid().cellEditor());
        QCOMPARE(win.w.cursor().currentRecord, 1);
        QCOMPARE(win.w.cursor().currentField, 1);
        // This letter shows where typing goes after the move: it must open a new editor on record
        // 1, field 1 and leave the "x" in record 3, field 2 alone.
        QTest::keyClicks(win.grid().widget(), "y");
        QCOMPARE(win.value(3, 2), QString("x"));
        QCOMPARE(win.value(1, 1), QString("y"));
    }

    // Only the stored value is cut; the editor keeps its blanks. If its text were cut as well, a
    // blank typed between two words would vanish before the second word could follow.
    void typedTrailingBlanksAreCut()
    {
        Window win;
        QTest::keyClicks(win.grid().widget(), "ab  ");
        QCOMPARE(win.value(1, 1), QString("ab"));
        QCOMPARE(win.grid().cellEditor()->text(), QString("ab  "));
    }

    // --- keyboard
    void keys_data()
    {
        // The keys are separated by single blanks, and a leading '^' means Ctrl is held. The
        // numbers are the record and field expected at the end, starting from record 1, field 1.
        QTest::addColumn<QString>("keys");
        QTest::addColumn<int>("record");
        QTest::addColumn<int>("field");
        QTest::newRow("down and up") << "Down Down Up" << 2 << 1;
        QTest::newRow("right and left") << "Right Right Left" << 1 << 2;
        QTest::newRow("end and home") << "End" << 1 << 5;
        QTest::newRow("home after end") << "End Home" << 1 << 1;
        // Ctrl+End goes to the last record and also back to the first field, which is why the row
        // first moves right: from field 2 the result is record 30, field 1.
        QTest::newRow("ctrl+end") << "Right ^End" << 30 << 1;
        QTest::newRow("ctrl+home") << "^End Right ^Home" << 1 << 1;
        QTest::newRow("ctrl+page down does nothing in the list") << "^PgDown" << 1 << 1;
    }
    void keys()
    {
        QFETCH(QString, keys);
        Window win;
        for (const QString &k : keys.split(' ')) {
            const bool ctrl = k.startsWith('^');
            const QString name = ctrl ? k.mid(1) : k;
            // A name that is not listed falls through to Page Down, so a new key name in the table
            // needs a branch of its own here.
            const Qt::Key key = name == "Down"    ? Qt::Key_Down
                                : name == "Up"    ? Qt::Key_Up
                                : name == "Right" ? Qt::Key_Right
                                : name == "Left"  ? Qt::Key_Left
                                : name == "End"   ? Qt::Key_End
                                : name == "Home"  ? Qt::Key_Home
                                                  : Qt::Key_PageDown;
            QTest::keyClick(win.grid().widget(), key, ctrl ? Qt::ControlModifier : Qt::NoModifier);
        }
        QTEST(win.w.cursor().currentRecord, "record");
        QTEST(win.w.cursor().currentField, "field");
        // Moving keys must not open the editor, whichever way they went.
        QVERIFY(!win.grid().cellEditor());
    }

    // Moving the current cell and typing into it with columns wider than the
    // window: after every key the cell's start, the open editor and the editor's
    // text cursor lie inside the window. Widths are in column units.
    void currentCellStaysInSight_data()
    {
        // R, L, E and End stand for Right, Left, Return and End; a small letter is typed as it is.
        // What R, L and End do depends on whether the editor is open, as they then move the text
        // cursor and not the cell.
        QTest::addColumn<QList<int>>("widths");
        QTest::addColumn<QString>("keys");
        QTest::newRow("wide first field") << QList<int>{137, 10, 10, 10} << "R R R L L L";
        QTest::newRow("wide second field") << QList<int>{10, 137, 10, 10} << "R R R L L L";
        QTest::newRow("two wide fields") << QList<int>{50, 137, 137, 10} << "R R R L L L";
        // Traced: R goes to field 2, E opens it, End and x write at its end, E closes. R goes to
        // field 3, E and E open and close it, L returns to field 2 and the last E opens it again.
        QTest::newRow("editor on a wide field") << QList<int>{10, 137, 10, 10} << "R E End x E R E E L E";
        QTest::newRow("typing walks the editor's end") << QList<int>{10, 137, 10} << "R a b End E";
        QTest::newRow("end key in the editor") << QList<int>{137, 10} << "E End E R L E End";
    }
    void currentCellStaysInSight()
    {
        QFETCH(QList<int>, widths);
        QFETCH(QString, keys);
        GridWindow w;
        test::FillDatabase(w.db(), int(widths.size()), 5);
        for (RecordPosition p = w.db().GetHeadPosition(); p; w.db().GetNext(p))
            w.db().GetAt(p).SetValueKeepTime(0, std::string(200, 'v') + "Ende");
        // The widths must be set before open(), so that the grid's first layout already has them.
        for (int i = 0; i < widths.size(); ++i)
            w.db().SetColumnWidth(i, widths[i]);
        w.open({600, 300});
        const int width = w.viewport()->width();
        // Secures the premise of the test: a field of 137 units must really be wider than the
        // viewport with the font in use. A column unit of 11, for example, makes it 1507 pixels.
        QVERIFY(137 * w.grid().state().columnUnit() > width);
        for (const QString &k : keys.split(' ')) {
            // Asked again for each key, since the key before may have opened or closed the editor.
            // While it is open it must get the key itself, as it would with the focus.
            QWidget *to = w.grid().cellEditor() ? static_cast<QWidget *>(w.grid().cellEditor()) : w.grid().widget();
            const Qt::Key key = k == "R"     ? Qt::Key_Right
                                : k == "L"   ? Qt::Key_Left
                                : k == "E"   ? Qt::Key_Return
                                : k == "End" ? Qt::Key_End
                                             : Qt::Key(k.at(0).toUpper().unicode());
            QTest::keyClick(to, key);
            settle();
            const GridRect r = w.grid().state().currentCellRect();
            // Only the start of the cell has to be visible, right of the number column; the end of
            // a field wider than the window cannot be.
            QVERIFY2(r.left >= w.grid().state().numberColumnWidth() && r.left < width, qPrintable(k));
            if (QLineEdit *editor = w.grid().cellEditor()) {
                QVERIFY2(w.viewport()->rect().contains(editor->geometry()), qPrintable(k));
                // The line edit reports its text cursor in its own coordinates, hence the
                // comparison with editor->rect() and not with the viewport.
                const QRect cursor = editor->inputMethodQuery(Qt::ImCursorRectangle).toRect();
                QVERIFY2(editor->rect().contains(cursor.center()), qPrintable(k));
            }
        }
    }

    // The last row drawn becomes the first. lastRowNumber counts from 1 and topRecordIndex from 0,
    // so with a last row of 12 the top index becomes 11 and record 12 is current. Page Up from
    // there is back at the top.
    void pageDownMovesAWindowful()
    {
        Window win;
        const int lastRow = win.s().lastRowNumber;
        QTest::keyClick(win.grid().widget(), Qt::Key_PageDown);
        QCOMPARE(win.s().topRecordIndex, lastRow - 1);
        QCOMPARE(win.w.cursor().currentRecord, lastRow);
        QTest::keyClick(win.grid().widget(), Qt::Key_PageUp);
        QCOMPARE(win.s().topRecordIndex, 0);
    }

    // The grid does not remove the record on its own; it hands one command to its window.
    // Comparing the whole vector also rules out a second command for the same key press.
    void deleteKeyAsksTheWindowToDeleteTheRecord()
    {
        Window win;
        QTest::keyClick(win.grid().widget(), Qt::Key_Delete);
        QCOMPARE(win.w.commands, std::vector<int>{32772});
    }

    // Marking counts as a change of the record: it modifies the document and reaches the other
    // window with the same packed record and field as typing does. Only the keypad modifier
    // separates this key from a typed '+'.
    void keypadPlusTogglesTheMark()
    {
        Window win;
        GridWindow other(win.w.sharedDocument());
        other.open();
        QTest::keyClick(win.grid().widget(), Qt::Key_Down);
        QTest::keyClick(win.grid().widget(), Qt::Key_Plus, Qt::KeypadModifier);
        QVERIFY(win.w.db().GetAt(win.w.db().FindIndex(1)).IsMarked());
        QCOMPARE(win.w.db().GetMarkedCount(), 1);
        QVERIFY(win.w.document().IsModified());
        QCOMPARE(other.hints.back().lHint, (2L << 16) | 1);
        QVERIFY(!win.grid().cellEditor());
        // The '+' of the main keys is a character: it starts editing.
        QTest::keyClick(win.grid().widget(), Qt::Key_Plus);
        QCOMPARE(win.value(2, 1), QString("+"));
    }

    // --- mouse
    void clickMakesTheCellCurrent()
    {
        Window win;
        QTest::mouseClick(win.vp(), Qt::LeftButton, {}, win.cellCenter(4, 3));
        QCOMPARE(win.w.cursor().currentRecord, 4);
        QCOMPARE(win.w.cursor().currentField, 3);
        // The cursor holds the record both as a number and as a position. They have to move
        // together, because a stale position would make later edits hit another record.
        QCOMPARE(win.w.cursor().currentPosition, win.w.db().FindIndex(3));
        // Only the beginning is compared, because the time of the last change follows it.
        QVERIFY(win.w.status.startsWith("Datensatz 4 von 30, Letzte Änderung: "));
        // A click in the header hits the top row; a click with Shift does nothing.
        QTest::mouseClick(win.vp(), Qt::LeftButton, {}, {win.cellCenter(1, 2).x(), win.s().rowUnit() / 2});
        QCOMPARE(win.w.cursor().currentRecord, 1);
        QCOMPARE(win.w.cursor().currentField, 2);
        QTest::mouseClick(win.vp(), Qt::LeftButton, Qt::ShiftModifier, win.cellCenter(5, 1));
        QCOMPARE(win.w.cursor().currentRecord, 1);
    }

    void clickClosesTheEditor()
    {
        Window win;
        QTest::keyClicks(win.grid().widget(), "k");
        // The click has to do both things: close the editor with "k" kept in record 1 and make
        // record 3 current.
        QTest::mouseClick(win.vp(), Qt::LeftButton, {}, win.cellCenter(3, 1));
        QVERIFY(!win.grid().cellEditor());
        QCOMPARE(win.value(1, 1), QString("k"));
        QCOMPARE(win.w.cursor().currentRecord, 3);
    }

    void clickInTheMarkBandTogglesTheMark()
    {
        Window win;
        // Half of the number column's width lies well away from its right edge, and the middle of
        // the row keeps clear of the row borders, where a press would start sizing.
        const QPoint band(win.s().numberColumnWidth() / 2, win.cellCenter(3, 1).y());
        QTest::mouseClick(win.vp(), Qt::LeftButton, {}, band);
        QVERIFY(win.w.db().GetAt(win.w.db().FindIndex(2)).IsMarked());
        // The click in the band also makes its record the current one, besides setting the mark.
        QCOMPARE(win.w.cursor().currentRecord, 3);
        QCOMPARE(win.w.db().GetMarkedCount(), 1);
        QVERIFY(win.w.document().IsModified());
        QTest::mouseClick(win.vp(), Qt::LeftButton, {}, band);
        QCOMPARE(win.w.db().GetMarkedCount(), 0);
    }

    void doubleClickInTheBandTogglesTwiceAndOpensTheEditor()
    {
        Window win;
        const QPoint band(win.s().numberColumnWidth() / 2, win.cellCenter(3, 1).y());
        // A user's double click: a click, then the second press as a double click.
        QTest::mouseClick(win.vp(), Qt::LeftButton, {}, band);
        // The click has set the mark and this event clears it, so the count goes from 0 to 1 and
        // back to 0. It also opens the editor, on field 1, since the band belongs to no field.
        QTest::mouseDClick(win.vp(), Qt::LeftButton, {}, band);
        QCOMPARE(win.w.db().GetMarkedCount(), 0);
        QCOMPARE(win.w.cursor().currentRecord, 3);
        QVERIFY(win.grid().cellEditor());
        QCOMPARE(win.grid().cellEditor()->text(), QString("r3c1"));
    }

    void doubleClickOnACellOpensItsEditor()
    {
        Window win;
        // No click comes first, so the double click alone must make record 2, field 2 current
        // before it opens the editor; otherwise the text would be "r1c1".
        QTest::mouseDClick(win.vp(), Qt::LeftButton, {}, win.cellCenter(2, 2));
        QVERIFY(win.grid().cellEditor());
        QCOMPARE(win.grid().cellEditor()->selectedText(), QString("r2c2"));
    }

    // --- border drags
    void rowDrags_data()
    {
        QTest::addColumn<double>("lines");  // how far the pointer moves, in row units
        QTest::addColumn<int>("stored");
        // A row starts one line high, so the pointer ends 1 + 1.2 = 2.2 lines below the row's top,
        // which gives 2. In the same way 2.1 gives 3, 9.0 would give 10 and is held at 3, and -3.0
        // is held at 1.
        QTest::newRow("one line down makes two") << 1.2 << 2;
        QTest::newRow("two lines down makes three") << 2.1 << 3;
        QTest::newRow("far down is held at three") << 9.0 << 3;
        QTest::newRow("up is held at one") << -3.0 << 1;
    }
    void rowDrags()
    {
        QFETCH(double, lines);
        Window win;
        const int ru = win.s().rowUnit();
        settle();
        const QPoint border(5, win.s().rowTop(2));  // the bottom of row 1
        // The same height as the border, but moved right by the width of the number column. Row
        // borders can be taken hold of in the number column only.
        hover(win.vp(), border + QPoint(win.s().numberColumnWidth(), 0));
        QCOMPARE(win.vp()->cursor().shape(), Qt::ArrowCursor);  // no border in a data cell
        hover(win.vp(), border);
        QCOMPARE(win.vp()->cursor().shape(), Qt::BitmapCursor);  // the sizing cursor
        QTest::mousePress(win.vp(), Qt::LeftButton, {}, border);
        QVERIFY(win.grid().sizingRow());
        const QPoint to(5, border.y() + int(lines * ru));
        QTest::mouseMove(win.vp(), to);
        QTest::mouseRelease(win.vp(), Qt::LeftButton, {}, to);
        QVERIFY(!win.grid().sizingRow());
        QTEST(win.w.db().GetAt(win.w.db().GetHeadPosition()).GetRowLines(), "stored");
        // The other 29 records keep their one line each, so the database's total must follow the
        // new height: 31 lines for a row of two, 32 for a row of three.
        QCOMPARE(win.w.db().GetTotalLines(), 29 + win.w.db().GetAt(win.w.db().GetHeadPosition()).GetRowLines());
        QVERIFY(win.w.document().IsModified());
        QCOMPARE(win.w.hints.back().hint, long(HINT_SIZES_CHANGED));
        // Row 2 starts below the header, which is one row unit high, and the resized first row, so
        // the grid's layout must already use the new height.
        QCOMPARE(win.s().rowTop(2), win.s().rowUnit() + win.s().rowHeight(win.w.db().GetHeadPosition()));
    }

    void columnDragStoresTheWidthInUnits()
    {
        Window win;
        const int cu = win.s().columnUnit();
        const int border = win.s().numberColumnWidth() + win.s().columnWidth(1);
        QTest::mousePress(win.vp(), Qt::LeftButton, {}, {border, 5});
        QVERIFY(win.grid().sizingColumn());
        // One pixel more than five whole units, too little to make a sixth: the column grows from
        // its 18 units to 23.
        QTest::mouseMove(win.vp(), {border + 5 * cu + 1, 5});
        QTest::mouseRelease(win.vp(), Qt::LeftButton, {}, {border + 5 * cu + 1, 5});
        QCOMPARE(win.w.db().GetColumnWidth(0), 18 + 5);
        // The total is kept in step with the single widths: four columns of 18 and one of 23 make
        // 95.
        QCOMPARE(win.w.db().GetTotalWidth(), 5 * 18 + 5);
        QCOMPARE(win.w.hints.back().hint, long(HINT_SIZES_CHANGED));
        QCOMPARE(win.s().columnLeft(2), win.s().numberColumnWidth() + 23 * cu);
    }

    // Widths are stored in whole units. With this large font a unit is wider than 20 pixels, and
    // what is left of the column after the drag is less than one unit, so 0 is stored.
    void narrowestDragWithAWideFontStoresZero()
    {
        QFont wide = QApplication::font();
        wide.setPixelSize(48);
        Window win(5, 30, {900, 400}, wide);
        QVERIFY(win.s().columnUnit() > 20);
        const int border = win.s().numberColumnWidth() + win.s().columnWidth(1);
        QTest::mousePress(win.vp(), Qt::LeftButton, {}, {border, 5});
        // No move comes between press and release, so the position of the release alone must
        // decide the width.
        QTest::mouseRelease(win.vp(), Qt::LeftButton, {}, {win.s().numberColumnWidth() + 1, 5});
        QCOMPARE(win.w.db().GetColumnWidth(0), 0);
    }

    // --- scroll bars
    void verticalScrollBar()
    {
        Window win;
        QScrollBar *bar = win.grid().scrollArea()->verticalScrollBar();
        QVERIFY(bar->isVisible());
        // The bar's value is the index of the top record, counted from 0. With 30 records it ends
        // at 29, so even the last record can be scrolled to the top.
        QCOMPARE(bar->maximum(), 29);
        bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        QCOMPARE(win.s().topRecordIndex, 1);
        // The current record is carried along when its row leaves the window at the top: index 1
        // on top means record 2 is current.
        QCOMPARE(win.w.cursor().currentRecord, 2);
        QCOMPARE(bar->value(), 1);
        bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
        QCOMPARE(bar->value(), win.s().topRecordIndex);
        QVERIFY(win.s().topRecordIndex > 1);
        // Dragging the thumb moves nothing until it is let go.
        const int before = win.s().topRecordIndex;
        bar->setSliderDown(true);
        bar->setSliderPosition(20);
        QCOMPARE(win.s().topRecordIndex, before);
        // Ending the drag turns the slider's position into its value, and only then does the grid
        // scroll: top index 20, current record 21.
        bar->setSliderDown(false);
        QCOMPARE(win.s().topRecordIndex, 20);
        QCOMPARE(win.w.cursor().currentRecord, 21);
        QCOMPARE(bar->value(), 20);
    }

    void wheel_data()
    {
        QTest::addColumn<QList<int>>("deltas");  // eighths of a degree, negative = towards the user
        QTest::addColumn<int>("top");
        // A notch is 120 and scrolls three rows, so one row needs 40. That is why 39 scrolls
        // nothing, and why -240 followed by 120 ends at 6 - 3 = 3.
        QTest::newRow("a notch scrolls three rows") << QList<int>{-120} << 3;
        // Each part of 30 is less than a row, so the remainder has to be carried from event to
        // event; dropped each time, the four would scroll nothing.
        QTest::newRow("parts of a notch add up") << QList<int>{-30, -30, -30, -30} << 3;
        QTest::newRow("less than a row scrolls nothing yet") << QList<int>{-39} << 0;
        QTest::newRow("back up again") << QList<int>{-240, 120} << 3;
    }
    void wheel()
    {
        QFETCH(QList<int>, deltas);
        Window win;
        const QPoint at = win.cellCenter(2, 2);
        for (int d : deltas) {
            QWheelEvent e(at, win.vp()->mapToGlobal(at), {}, {0, d}, Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                          false);
            QApplication::sendEvent(win.vp(), &e);
        }
        QTEST(win.s().topRecordIndex, "top");
        QCOMPARE(win.grid().scrollArea()->verticalScrollBar()->value(), win.s().topRecordIndex);
    }

    void scrollBarClosesTheEditor()
    {
        Window win;
        QTest::keyClicks(win.grid().widget(), "m");
        // One step of the bar is one column. firstVisibleColumn counts from 0, so 1 puts field 2
        // at the left, and the current field moves there because field 1 is out of sight.
        win.grid().scrollArea()->horizontalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        QVERIFY(!win.grid().cellEditor());
        QCOMPARE(win.s().firstVisibleColumn, 1);
        QCOMPARE(win.w.cursor().currentField, 2);
    }

    void smallDatabaseHasNoScrollBars()
    {
        Window win(2, 3);
        QVERIFY(!win.grid().scrollArea()->verticalScrollBar()->isVisible());
        QVERIFY(!win.grid().scrollArea()->horizontalScrollBar()->isVisible());
    }

    // --- repainting
    void rowScrollPaintsOnlyTheIncomingRow()
    {
        Window win;
        settle();
        // Move to the last fully drawn row; one more Down scrolls by one row.
        while (win.s().currentCellRect().bottom + win.s().rowUnit() < win.s().clientHeight())
            QTest::keyClick(win.grid().widget(), Qt::Key_Down);
        settle();
        // Created only after settle(), so that it does not count the paints of the moves before;
        // what it records from here on comes from the one scroll.
        PaintSpy spy(win.vp());
        const int top = win.s().topRecordIndex;
        QTest::keyClick(win.grid().widget(), Qt::Key_Down);
        settle();
        QCOMPARE(win.s().topRecordIndex, top + 1);
        QVERIFY(spy.count > 0);
        // The rows that stayed were moved, not painted; the new bottom was painted.
        const QPoint middle(win.cellCenter(win.s().topRecordIndex + 2, 2));
        QVERIFY(!spy.painted.contains(middle));
        // Two pixels above the lower edge, inside the strip that the scroll has uncovered.
        QVERIFY(spy.painted.contains(QPoint(middle.x(), win.s().clientHeight() - 2)));
    }

    void changeOfARecordNotDrawnRepaintsNothing()
    {
        Window win;
        settle();
        PaintSpy spy(win.vp());
        // The shift binds tighter than the '|', so this is record 25, field 1. A window 300 pixels
        // high does not reach that far down.
        win.w.document().UpdateAllViews(nullptr, 25L << 16 | 1, HINT_RECORD_CHANGED);
        settle();
        QCOMPARE(spy.count, 0);
        win.w.document().UpdateAllViews(nullptr, 3L << 16 | 1, HINT_RECORD_CHANGED);
        settle();
        // The hint names field 1, yet field 2 is checked: the change of a record repaints more of
        // its row than the one cell. Row 5 shows that it does not spread over the list.
        QVERIFY(spy.painted.contains(win.cellCenter(3, 2)));
        QVERIFY(!spy.painted.contains(win.cellCenter(5, 2)));
    }

    // --- drawing
    void rowNumberCells()
    {
        Window win(2, 3);
        // The mark and the height are set directly in the database, which tells no window. The
        // refresh hint below makes the grid take over both.
        win.w.db().ToggleMark(win.w.db().FindIndex(1));
        win.w.db().SetRecordLines(win.w.db().FindIndex(2), 3);
        win.w.document().UpdateAllViews(nullptr, 0, HINT_REFRESH);
        settle();
        const QImage img = win.vp()->grab().toImage();
        const int ru = win.s().rowUnit();
        const int w0 = win.s().numberColumnWidth();
        // Takes the first pixel line of the number cell, where its edge is drawn: light for a
        // raised cell, dark grey for a sunken one.
        auto inner = [&](int n) { return QColor(img.pixel(w0 / 2, win.s().rowTop(n))); };
        // Counts pixels darker than grey 100, which finds the black digits but not the edges of
        // grey 128. The margins keep the outline of the cell out of the count.
        auto inkInNumber = [&](int n) {
            int ink = 0;
            for (int y = win.s().rowTop(n) + 3; y < win.s().rowTop(n) + ru - 3; ++y)
                for (int x = 3; x < w0 - 6; ++x)
                    ink += qGray(img.pixel(x, y)) < 100;
            return ink;
        };
        QCOMPARE(inner(1), QColor(Qt::white));      // raised
        QCOMPARE(inner(2), QColor(128, 128, 128));  // marked: sunken
        QCOMPARE(inner(4), QColor(Qt::white));      // past the records: raised
        QVERIFY(inkInNumber(1) > 0);
        QCOMPARE(inkInNumber(4), 0);  // and without a number
        // Record 3 is three lines high but shows one line of text.
        QCOMPARE(win.s().rowTop(4) - win.s().rowTop(3), 3 * ru);
        int inkBelowFirstLine = 0;
        const int left = win.s().columnLeft(1);
        // Starts one row unit below the top of record 3, so it covers the second and third line of
        // the row, where text would show up if it were drawn wrapped or centred.
        for (int y = win.s().rowTop(3) + ru; y < win.s().rowTop(4) - 1; ++y)
            for (int x = left + 3; x < left + win.s().columnWidth(1) - 3; ++x)
                inkBelowFirstLine += qGray(img.pixel(x, y)) < 100;
        QCOMPARE(inkBelowFirstLine, 0);
    }

    // The pressed number cell of a marked row, rendered at 100 % and at 200 %: its
    // shadow along the top and the left edge is two pixels (points) deep, where a
    // raised cell shows white and light grey.
    void markedRowIsSeenAtEveryScale_data()
    {
        QTest::addColumn<qreal>("scale");
        QTest::newRow("100 %") << 1.0;
        QTest::newRow("200 %") << 2.0;
    }
    void markedRowIsSeenAtEveryScale()
    {
        QFETCH(qreal, scale);
        Window win(2, 3);
        win.w.db().ToggleMark(win.w.db().FindIndex(1));
        win.w.document().UpdateAllViews(nullptr, 0, HINT_REFRESH);
        settle();
        // The size is in device pixels, and the ratio is set before rendering so that the painter
        // scales up to it. Each point of the viewport then covers scale by scale pixels of the
        // image.
        QPixmap pm(win.vp()->size() * scale);
        pm.setDevicePixelRatio(scale);
        win.vp()->render(&pm);
        const QImage img = pm.toImage();
        const int w0 = win.s().numberColumnWidth();
        auto shadowDepth = [&](int n, bool top) {
            // Device pixels of shadow (gray 128 or darker) going in from the outline.
            const int s = int(scale);
            int depth = 0;
            // Walks inwards for at most four points and stops at the first pixel lighter than the
            // shadow. The result is in device pixels, so a shadow two points deep gives 2 at 100 %
            // and 4 at 200 %.
            for (int d = 0; d < 4 * s; ++d) {
                const int x = top ? (w0 / 2) * s : d;
                // The left edge is measured five points below the row's top, beyond the shadow of
                // the upper edge, which would otherwise be counted as well.
                const int y = top ? win.s().rowTop(n) * s + d : (win.s().rowTop(n) + 5) * s;
                if (qGray(img.pixel(x, y)) > 128)
                    break;
                ++depth;
            }
            return depth;
        };
        for (bool top : {true, false}) {
            QVERIFY2(shadowDepth(2, top) >= 2 * int(scale), qPrintable(QString::number(shadowDepth(2, top))));
            QCOMPARE(shadowDepth(1, top), 0);  // raised: the light edge comes first
            QCOMPARE(shadowDepth(3, top), 0);
        }
    }

    void columnsPastTheFieldsAreEmpty18Units()
    {
        Window win(1, 3, {900, 300});
        settle();
        const QImage img = win.vp()->grab().toImage();
        const int ru = win.s().rowUnit();
        // Column 2 lies past the only field, but the grid still gives it a place and a width.
        const int left = win.s().columnLeft(2);
        const int right = left + 18 * win.s().columnUnit();
        QCOMPARE(QColor(img.pixel(right - 1, ru + 5)), QColor(128, 128, 128));  // its grid line
        int ink = 0;
        for (int y = 3; y < ru - 3; ++y)
            for (int x = left + 3; x < right - 3; ++x)
                ink += qGray(img.pixel(x, y)) < 100;
        QCOMPARE(ink, 0);
        // The same count over the header of field 1 serves as a check: it must find the name, or
        // the 0 above would prove nothing.
        int headerInk = 0;
        for (int y = 3; y < ru - 3; ++y)
            for (int x = win.s().columnLeft(1) + 3; x < left - 3; ++x)
                headerInk += qGray(img.pixel(x, y)) < 100;
        QVERIFY(headerInk > 0);
    }

    void valuesAreCutAtTheCellEdge()
    {
        Window win(2, 2);
        std::string longValue(255, 'W');
        win.w.db().GetAt(win.w.db().GetHeadPosition()).SetValue(0, longValue);
        // SetValue tells no window, so the hint for record 1, field 1 has to be sent by hand to
        // get the long value drawn.
        win.w.document().UpdateAllViews(nullptr, 1L << 16 | 1, HINT_RECORD_CHANGED);
        // Record 1, field 1 is the current cell, and its right edge is just where the pixels are
        // counted, so the grid is made inactive before the picture is taken.
        win.grid().activate(false);
        settle();
        const QImage img = win.vp()->grab().toImage();
        const int right = win.s().columnLeft(2);
        int inkPastEdge = 0;
        // Three pixels on either side of the border. The grid line may lie among them: its grey of
        // 128 is lighter than the limit of 100 and is not taken for text.
        for (int y = win.s().rowTop(1) + 2; y < win.s().rowTop(2) - 2; ++y)
            for (int x = right - 3; x < right + 3; ++x)
                inkPastEdge += qGray(img.pixel(x, y)) < 100;
        QCOMPARE(inkPastEdge, 0);
    }

    // --- windows and documents
    void twoWindowsOnOneDocumentShowEachOthersTyping()
    {
        Window win;
        GridWindow other(win.w.sharedDocument());
        other.open({600, 300});
        settle();
        // Measured in the first window but used to grab from the second. That works because both
        // show the same database with the same font and size, unscrolled.
        const QRect cellArea(win.s().columnLeft(1), win.s().rowTop(1), win.s().columnWidth(1), win.s().rowUnit());
        const QImage before = other.viewport()->grab(cellArea).toImage();
        QTest::keyClicks(win.grid().widget(), "Zzzzzzzz");
        settle();
        const QImage after = other.viewport()->grab(cellArea).toImage();
        QVERIFY(before != after);
    }

    void emptyDatabaseHasNoCursorAndNoEditor()
    {
        // With no records open() leaves the cursor empty, its record number 0. Every key below
        // must notice this before it looks up a record, and must leave the document and the status
        // text alone.
        Window win(3, 0);
        QTest::keyClicks(win.grid().widget(), "a");
        QVERIFY(!win.grid().cellEditor());
        QTest::keyClick(win.grid().widget(), Qt::Key_Down);
        QTest::keyClick(win.grid().widget(), Qt::Key_Plus, Qt::KeypadModifier);
        QCOMPARE(win.w.cursor().currentRecord, 0);
        QVERIFY(win.grid().cursorRect().isEmpty());
        QVERIFY(!win.w.document().IsModified());
        QVERIFY(win.w.status.isEmpty());
    }
};

// Supplies main() with the QApplication that the widgets and fonts need, and runs the slots. The
// class is declared in a source file, so its generated meta-object code has to be included below
// it.
QTEST_MAIN(GridInputTest)
#include "grid_input_test.moc"
