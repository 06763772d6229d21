// The record form as a real widget driven by key and mouse events, on a small
// host window that stands in for the database window. Groups: navigation and the
// enable rules, typing and marking (also seen by a second form on the same
// database), field scrolling (scroll bar, Tab, resize), the keyboard routing of
// the accelerators, and the forms without records or fields. How the boxes show
// their values and look is tested in form_look_test.cpp.
#include <optional>

#include <QAbstractButton>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QtTest>

#include <memory>

#include "formats/CTavirDoc.h"
#include "formats/updateHints.h"
#include "platform/clock.h"
#include "tests/shared/scopedOverride.h"
#include "platform/codepage.h"
#include "framework/CWinApp.h"
#include "views/CRecordForm.h"
#include "resources/commandIds.h"
#include "tests/gui/formFixture.h"

using namespace tavir;
using namespace tavir::test;

// Records and fields are numbered from 1 in value(), in the cursor state and in texts such as
// "r1f2" (record 1, field 2), but rows, buttons and the database's own indexes count from 0. Each
// test builds its own document and windows, so none depends on what another left behind.
class FormRecordTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this before every test function and every data row. The clock goes back to
    // 5000 each time, because some tests move it forward.
    void init()
    {
        clock_.Set(5000);
        fixedClock_.emplace(clock_);
    }
    // The override ends after each test, so no fixed time stays in force between tests.
    void cleanup() { fixedClock_.reset(); }

    void buttonsFollowTheRecordNumber_data();
    void buttonsFollowTheRecordNumber();
    void buttonClicksAndKeysMoveTheRecord();
    void statusLineNamesRecordAndCount();
    void typingStoresEachKeystroke();
    void boxShowsWhatTheDatabaseCanHold();
    void otherFormShowsTypedValueAtOnce();
    void markBoxTogglesMarkOnly();
    void scrollBarAppearsWithMoreFieldsThanRows();
    void pageStepNearTheEndDoesNothing();
    void tabInLastRowScrollsThenMovesOn();
    void shiftTabInFirstRowScrollsBack();
    void resizeKeepsTheScrollOffset();
    void acceleratorsWinOverTheEditBox_data();
    void acceleratorsWinOverTheEditBox();
    void keypadPlusTypesAPlus();
    void withoutRecordsEverythingIsDisabled();
    void deletingTheLastFieldLeavesNoRows();
    void initialiseShowsTheCurrentFieldInTheLastRow();
    void tooSmallWindowHidesRowsAndBar();
    void altLetterNeverReachesTheRecord();

private:
    // Declared before the override that refers to it: members are destroyed in reverse order, so
    // the clock outlives its user.
    FixedClock clock_{5000};
    std::optional<test::ScopedOverride<Clock>> fixedClock_;
};

void FormRecordTest::buttonsFollowTheRecordNumber_data()
{
    QTest::addColumn<int>("records");
    QTest::addColumn<int>("current");
    QTest::addColumn<bool>("backEnabled");
    QTest::addColumn<bool>("forwardEnabled");
    // With a single record it is both first and last, and all four buttons are off.
    QTest::newRow("one record") << 1 << 1 << false << false;
    QTest::newRow("first of three") << 3 << 1 << false << true;
    QTest::newRow("middle of three") << 3 << 2 << true << true;
    QTest::newRow("last of three") << 3 << 3 << true << false;
}

void FormRecordTest::buttonsFollowTheRecordNumber()
{
    QFETCH(int, records);
    QFETCH(int, current);
    QFETCH(bool, backEnabled);
    QFETCH(bool, forwardEnabled);
    auto doc = makeDoc(3, records);
    auto host = openForm(*doc, 30);
    // The form opens on record 1, so record 3 takes two steps.
    for (int i = 1; i < current; ++i)
        host->form->nextRecord();
    QCOMPARE(host->cursorState.currentRecord, current);
    CRecordForm &f = *host->form;
    // Buttons 0 and 1 (first, previous) share one rule, buttons 2 and 3 (next, last) the other.
    QCOMPARE(f.navigationButton(0)->isEnabled(), backEnabled);
    QCOMPARE(f.navigationButton(1)->isEnabled(), backEnabled);
    QCOMPARE(f.navigationButton(2)->isEnabled(), forwardEnabled);
    QCOMPARE(f.navigationButton(3)->isEnabled(), forwardEnabled);
    // A button that cannot be used is disabled but stays in its place.
    for (int i = 0; i < 4; ++i)
        QVERIFY(f.navigationButton(i)->isVisible());
    // The box must show the record that the cursor names, not just enable the right buttons.
    QCOMPARE(f.editBox(0)->text(), value(*doc, current, 1));
}

void FormRecordTest::buttonClicksAndKeysMoveTheRecord()
{
    auto doc = makeDoc(2, 4);
    auto host = openForm(*doc, 30);
    CRecordForm &f = *host->form;
    QTest::mouseClick(f.navigationButton(3), Qt::LeftButton);
    QCOMPARE(host->cursorState.currentRecord, 4);
    QCOMPARE(f.editBox(1)->text(), value(*doc, 4, 2));
    // Focus was on the Last button, which is now disabled: it moves to Previous.
    QCOMPARE(QApplication::focusWidget(), f.navigationButton(1));
    // From the last record one step back leads to 3, which tells Previous apart from First.
    QTest::mouseClick(f.navigationButton(1), Qt::LeftButton);
    QCOMPARE(host->cursorState.currentRecord, 3);
    QTest::mouseClick(f.navigationButton(0), Qt::LeftButton);
    QCOMPARE(host->cursorState.currentRecord, 1);
    // The mirror case: the click on First disabled the button with the focus, so the focus goes to
    // Next. Left on a disabled button, the keyboard would have no target in the form.
    QCOMPARE(QApplication::focusWidget(), f.navigationButton(2));
    QTest::mouseClick(f.navigationButton(2), Qt::LeftButton);
    QCOMPARE(host->cursorState.currentRecord, 2);
    // The cursor keeps both a number and a database position, and they have to move together.
    // FindIndex counts from 0, so record 2 is index 1.
    QCOMPARE(host->cursorState.currentPosition, doc->Database().FindIndex(1));
    // The current field does not change while moving between records.
    QCOMPARE(host->cursorState.currentField, 1);
    f.editBox(0)->setFocus();
    // Ctrl+End and Ctrl+Home also mean something to a line edit. The form takes them as record
    // commands although the box has the focus.
    QTest::keyClick(f.editBox(0), Qt::Key_End, Qt::ControlModifier);
    QCOMPARE(host->cursorState.currentRecord, 4);
    QTest::keyClick(f.editBox(0), Qt::Key_Home, Qt::ControlModifier);
    QCOMPARE(host->cursorState.currentRecord, 1);
}

void FormRecordTest::statusLineNamesRecordAndCount()
{
    auto doc = makeDoc(2, 3);
    auto host = openForm(*doc, 30);
    // The whole status text is passed as the failure message, since a failed startsWith alone
    // would not show what was there.
    QVERIFY2(host->status.startsWith("Datensatz 1 von 3, Letzte Änderung: "), qPrintable(host->status));
    host->form->lastRecord();
    QVERIFY2(host->status.startsWith("Datensatz 3 von 3, "), qPrintable(host->status));
    // The change time expected for the third record, in seconds since 1970. In UTC it reads
    // "01.01.1970 - 00:16"; the seconds are not shown.
    const std::time_t t = 1002;
    std::tm local{};
    // The expected text is made from local time, so the test holds in any time zone.
    localtime_r(&t, &local);
    char expected[64];
    std::strftime(expected, sizeof expected, "%d.%m.%Y - %H:%M", &local);
    // endsWith also makes sure that nothing follows the time.
    QVERIFY2(host->status.endsWith(QString::fromLatin1(expected)), qPrintable(host->status));
}

void FormRecordTest::typingStoresEachKeystroke()
{
    auto doc = makeDoc(3, 2);
    auto host = openForm(*doc, 30);
    CRecordForm &f = *host->form;
    QLineEdit *edit = f.editBox(1);
    edit->setFocus();
    // The first letter replaces the selected text, so after each key the stored value is exactly
    // what has been typed so far.
    edit->selectAll();
    int32_t clock = 7000;
    const QString typed = "Müller";
    for (int i = 0; i < typed.size(); ++i) {
        // Every key gets a time of its own, 7001 to 7006 for the six letters. A value stored only
        // at the end, or without a new change time, fails at the first letter that shows it.
        clock_.Set(++clock);
        typeText(edit, typed.mid(i, 1));
        const Person &p = doc->Database().GetAt(doc->Database().GetHeadPosition());
        // The database holds one byte per character in the ANSI code page, so its text is
        // converted before comparing: after the second key it must read "Mü".
        QCOMPARE(QString::fromStdString(AnsiToUtf8(p.Value(1))), typed.left(i + 1));
        QCOMPARE(p.GetChangeTime(), clock);
    }
    QVERIFY(doc->IsModified());
    // Typing in row 1 made the second field current, and fields are counted from 1.
    QCOMPARE(host->cursorState.currentField, 2);
    // The typing window is not told about its own change.
    QVERIFY(host->hints.isEmpty());
}

// A letter outside the database's character set is stored as '?', and the box
// shows the stored text instead of a value that no file will hold.
void FormRecordTest::boxShowsWhatTheDatabaseCanHold()
{
    auto doc = makeDoc(2, 1);
    auto host = openForm(*doc, 30);
    QLineEdit *edit = host->form->editBox(0);
    edit->setFocus();
    edit->selectAll();
    typeText(edit, QString::fromUtf8("Łódź"));
    // Ł and ź are not in the code page and become '?', while ó is stored as the byte F3. The
    // literal is split because a hex escape takes in all hex digits that follow, so the d would
    // become part of it.
    QCOMPARE(doc->Database().GetAt(doc->Database().GetHeadPosition()).GetValue(0), std::string("?\xF3"
                                                                                               "d?"));
    QCOMPARE(edit->text(), QString::fromUtf8("?ód?"));
    // Replacing the text must leave the cursor behind the last letter. The x typed next shows that
    // input goes on from there.
    QCOMPARE(edit->cursorPosition(), 4);
    typeText(edit, "x");
    QCOMPARE(edit->text(), QString::fromUtf8("?ód?x"));
}

void FormRecordTest::otherFormShowsTypedValueAtOnce()
{
    auto doc = makeDoc(2, 2);
    // The second form is opened first so that the one typed into is opened last and is the active
    // window.
    auto other = openForm(*doc, 30);
    auto host = openForm(*doc, 30);
    QLineEdit *edit = host->form->editBox(0);
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, "Neu");
    QCOMPARE(other->form->editBox(0)->text(), QString("Neu"));
    // One hint for each of the three letters, not one for the whole word.
    QCOMPARE(other->hints.size(), 3);
    QCOMPARE(other->hints.back(), long(HINT_RECORD_CHANGED));
    // The hint's value packs the record number into the high word and the field number into the
    // low one: record 1, field 1 gives 65537.
    QCOMPARE(other->lHints.back(), (1L << 16) | 1);
}

void FormRecordTest::markBoxTogglesMarkOnly()
{
    auto doc = makeDoc(3, 2);
    auto other = openForm(*doc, 30);
    auto host = openForm(*doc, 30);
    host->form->nextRecord();
    // Set to something other than 1, so that the change to 1 after the click can be seen.
    host->cursorState.currentField = 3;
    const Person &p = doc->Database().GetAt(doc->Database().FindIndex(1));
    // Marking is not an edit of the record. This time must be the same after both clicks.
    const int32_t before = p.GetChangeTime();
    QCheckBox *box = host->form->markBox();
    QVERIFY(box->isVisible());
    // The click is aimed at the left end, where the check is. A check box reacts only on its check
    // and text, and the centre of a wide box can lie beside both.
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
    QVERIFY(p.IsMarked());
    QCOMPARE(doc->Database().GetMarkedCount(), 1);
    QCOMPARE(p.GetChangeTime(), before);
    // The click moves the current field back to the first one.
    QCOMPARE(host->cursorState.currentField, 1);
    QCOMPARE(other->hints.back(), long(HINT_RECORD_CHANGED));
    // Record 2 is in the high word. The low word is 3, the value currentField had before the
    // click, not the 1 it has afterwards.
    QCOMPARE(other->lHints.back(), (2L << 16) | 3);
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
    // The second click must undo the mark and the count, again without touching the change time.
    QVERIFY(!p.IsMarked());
    QCOMPARE(doc->Database().GetMarkedCount(), 0);
    QCOMPARE(p.GetChangeTime(), before);
}

void FormRecordTest::scrollBarAppearsWithMoreFieldsThanRows()
{
    auto few = makeDoc(3, 1);
    auto hostFew = openForm(*few, 30);
    QVERIFY(!hostFew->form->fieldScrollBar()->isVisible());
    QCOMPARE(hostFew->form->hiddenFieldCount(), 0);

    // Twenty fields in a window of 20 lines cannot all have a row, as each row takes two lines.
    auto many = makeDoc(20, 1);
    auto host = openForm(*many, 20);
    CRecordForm &f = *host->form;
    QVERIFY(f.rowCount() < 20);
    QCOMPARE(f.hiddenFieldCount(), 20 - f.rowCount());
    QScrollBar *bar = f.fieldScrollBar();
    QVERIFY(bar->isVisible());
    // The bar's range is the number of hidden fields, so its value can be used directly as the
    // offset of the first visible field.
    QCOMPARE(bar->maximum(), f.hiddenFieldCount());
    // triggerAction takes the same path as a click on the bar's arrow, so the connection to the
    // form is tested too, which a direct call of scrollFields would not do.
    bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    QCOMPARE(f.firstVisibleField(), 1);
    QCOMPARE(f.label(0)->text(), QString("Feld2"));
    QCOMPARE(f.editBox(0)->text(), QString("r1f2"));
    bar->triggerAction(QAbstractSlider::SliderToMaximum);
    QCOMPARE(f.firstVisibleField(), f.hiddenFieldCount());
    // At the greatest offset the last row holds the last field. With 7 rows, 13 fields are hidden
    // and row 6 shows index 13 + 6 = 19, that is Feld20.
    QCOMPARE(f.label(f.rowCount() - 1)->text(), QString("Feld20"));
    QCOMPARE(bar->value(), f.hiddenFieldCount());
}

void FormRecordTest::pageStepNearTheEndDoesNothing()
{
    auto doc = makeDoc(20, 1);
    auto host = openForm(*doc, 20);
    CRecordForm &f = *host->form;
    // At least two hidden fields are needed, so that the offset one before the end is not the top.
    QVERIFY(f.hiddenFieldCount() >= 2);
    f.scrollFields(FieldScroll::ThumbTrack, f.hiddenFieldCount() - 1);
    const int before = f.firstVisibleField();
    f.fieldScrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
    // With 7 rows and 13 hidden fields a page from 12 would lead to 19, so it is refused. With one
    // row a page is a single step, which still fits.
    if (f.rowCount() > 1) {
        QCOMPARE(f.firstVisibleField(), before);
        // A scroll bar cuts its own page step to its maximum. The form has to put the bar back, or
        // it would stand at 13 while the fields stay at 12.
        QCOMPARE(f.fieldScrollBar()->value(), before);
    }
    f.fieldScrollBar()->triggerAction(QAbstractSlider::SliderPageStepSub);
    // A page up is all or nothing as well: 12 - 7 = 5 is taken, but a result below zero leaves the
    // offset alone.
    QCOMPARE(f.firstVisibleField(), before - f.rowCount() >= 0 ? before - f.rowCount() : before);
}

void FormRecordTest::tabInLastRowScrollsThenMovesOn()
{
    auto doc = makeDoc(12, 2);
    auto host = openForm(*doc, 16);
    CRecordForm &f = *host->form;
    const int rows = f.rowCount();
    // The test needs more than one row and at least one hidden field, otherwise Tab has nothing to
    // scroll to.
    QVERIFY(rows >= 2 && rows < 12);
    QLineEdit *last = f.editBox(rows - 1);
    last->setFocus();
    // Each Tab brings in one more field while the focus stays in the same box; the fields move
    // through the rows, not the boxes. With 5 rows the first Tab shows field 6 and the seventh
    // shows field 12.
    for (int step = 1; step <= f.hiddenFieldCount(); ++step) {
        QTest::keyClick(last, Qt::Key_Tab);
        QCOMPARE(f.firstVisibleField(), step);
        QCOMPARE(QApplication::focusWidget(), last);
        QCOMPARE(last->text(), value(*doc, 1, step + rows));
    }
    // The last field is in the last row: Tab goes on as in a dialog.
    QTest::keyClick(last, Qt::Key_Tab);
    QCOMPARE(f.firstVisibleField(), f.hiddenFieldCount());
    QVERIFY(QApplication::focusWidget() != last);
    QVERIFY(QApplication::focusWidget() != nullptr);
    // The focus goes to another control of the form and does not leave it.
    QCOMPARE(QApplication::focusWidget()->parentWidget(), host->form);
}

void FormRecordTest::shiftTabInFirstRowScrollsBack()
{
    auto doc = makeDoc(12, 1);
    auto host = openForm(*doc, 16);
    CRecordForm &f = *host->form;
    f.scrollFields(FieldScroll::ThumbTrack, 2);
    QLineEdit *first = f.editBox(0);
    first->setFocus();
    // Qt reports Shift+Tab as the key Backtab with Shift held, so the test has to send it in that
    // form.
    QTest::keyClick(first, Qt::Key_Backtab, Qt::ShiftModifier);
    // Going from offset 2 to 1 puts field 2 in the first row, and the focus stays there.
    QCOMPARE(f.firstVisibleField(), 1);
    QCOMPARE(QApplication::focusWidget(), first);
    QCOMPARE(first->text(), QString("r1f2"));
}

void FormRecordTest::resizeKeepsTheScrollOffset()
{
    auto doc = makeDoc(20, 1);
    auto host = openForm(*doc, 16);
    CRecordForm &f = *host->form;
    f.scrollFields(FieldScroll::ThumbTrack, 3);
    const int lh = f.metrics().lineHeight;
    // The heights shrink, grow well beyond the start and return to it, so the rows are both
    // removed and added while the fields are scrolled.
    for (int lines : {14, 25, 40, 80, 16}) {
        host->resize(host->width(), lines * lh);
        // The offset stays at 3 even where the taller window would have room for earlier fields.
        // Resizing never scrolls.
        QCOMPARE(f.firstVisibleField(), 3);
        // Every shown label still names the field its edit box shows.
        for (int i = 0; i < f.rowCount(); ++i) {
            // Index 3 + i counts from 0, so row 0 shows Feld4. Rows past index 19 have no field
            // left and must be hidden, not show old text.
            const int field = 3 + i;
            if (field < 20) {
                QCOMPARE(f.label(i)->text(), QString("Feld%1").arg(field + 1));
                QCOMPARE(f.editBox(i)->text(), QString("r1f%1").arg(field + 1));
            } else {
                QVERIFY(!f.label(i)->isVisible());
                QVERIFY(!f.editBox(i)->isVisible());
            }
        }
    }
    // Grown past the fields and back: line up still works from the old offset.
    host->resize(host->width(), 80 * lh);
    // One step up from 3 gives 2, also when the window is so tall that 3 lies past the number of
    // hidden fields.
    f.scrollFields(FieldScroll::LineUp);
    QCOMPARE(f.firstVisibleField(), 2);
}

void FormRecordTest::acceleratorsWinOverTheEditBox_data()
{
    // Key, modifiers and command are stored as plain int and turned back into Qt's types where the
    // key is sent.
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("command");
    // Each of these keys would also mean something to the focused box or to Qt itself, so a
    // missing route would be easy to overlook.
    QTest::newRow("Ctrl+C copies the record") << int(Qt::Key_C) << int(Qt::ControlModifier) << int(cmd::EditCopy);
    QTest::newRow("Down scrolls the fields") << int(Qt::Key_Down) << int(Qt::NoModifier) << int(cmd::LineDown);
    QTest::newRow("Ctrl+PageDown next record")
        << int(Qt::Key_PageDown) << int(Qt::ControlModifier) << int(cmd::NextRecord);
}

void FormRecordTest::acceleratorsWinOverTheEditBox()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(int, command);
    auto doc = makeDoc(12, 2);
    auto host = openForm(*doc, 16);
    QLineEdit *edit = host->form->editBox(0);
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    // Comparing the whole list proves that the command was sent exactly once and that no other
    // came with it.
    QCOMPARE(host->commands, QList<int>{command});
    // The edit box did not act on the key itself.
    QVERIFY(edit->hasSelectedText() || command != cmd::EditCopy);
}

void FormRecordTest::keypadPlusTypesAPlus()
{
    auto doc = makeDoc(2, 1);
    auto host = openForm(*doc, 30);
    QLineEdit *edit = host->form->editBox(1);
    edit->setFocus();
    // Moves the cursor to the end without selecting. A selected text would be replaced by the plus
    // instead of extended.
    edit->end(false);
    QTest::keyClick(edit, Qt::Key_Plus, Qt::KeypadModifier);
    // The key is routed as a command and still has to arrive as a character, so both the command
    // and the stored value are checked.
    QCOMPARE(host->commands, QList<int>{cmd::PlusKey});
    QCOMPARE(value(*doc, 1, 2), QString("r1f2+"));
}

void FormRecordTest::withoutRecordsEverythingIsDisabled()
{
    auto doc = makeDoc(4, 0);
    auto host = openForm(*doc, 30);
    CRecordForm &f = *host->form;
    for (int i = 0; i < 4; ++i)
        QVERIFY(!f.navigationButton(i)->isEnabled());
    QVERIFY(!f.markBox()->isEnabled());
    // The rows depend on the fields, not on the records: four labelled but empty, disabled boxes
    // remain.
    QCOMPARE(f.rowCount(), 4);
    for (int i = 0; i < 4; ++i) {
        QVERIFY(!f.editBox(i)->isEnabled());
        QVERIFY(f.editBox(i)->text().isEmpty());
    }
    QVERIFY(host->status.isEmpty());
    // The keyboard filter leaves keys alone: no command is routed.
    QKeyEvent ctrlC(QEvent::KeyPress, Qt::Key_C, Qt::ControlModifier);
    QVERIFY(!f.preTranslateKey(ctrlC));
}

void FormRecordTest::deletingTheLastFieldLeavesNoRows()
{
    auto doc = makeDoc(1, 2);
    auto host = openForm(*doc, 30);
    QVERIFY(!host->status.isEmpty());
    doc->Database().RemoveField(0);  // removes every record too
    // The cursor still names a record that no longer exists, so it is emptied before the views are
    // told to redraw.
    host->cursorState = ViewCursor{};
    doc->UpdateAllViews(nullptr, 0, HINT_FIELDS_CHANGED);
    QCOMPARE(host->form->rowCount(), 0);
    // Asking for a row that does not exist gives a null pointer, so callers must check before
    // using it.
    QVERIFY(host->form->editBox(0) == nullptr);
    QVERIFY(host->status.isEmpty());
}

void FormRecordTest::initialiseShowsTheCurrentFieldInTheLastRow()
{
    auto doc = makeDoc(20, 1);
    // The host is built by hand here because the current field has to be set before initialise()
    // runs.
    auto host = std::make_unique<Host>(*doc);
    host->cursorState.currentField = 15;
    const QFontMetrics fm(host->formFont());
    // The height is 16 lines, with the line height worked out from the font: its height, any
    // positive leading and 2 pixels.
    host->resize(60 * fm.maxWidth(), 16 * (fm.height() + std::max(0, fm.leading()) + 2));
    host->show();
    host->activateWindow();
    // A widget receives the keyboard focus only in an active window, so the focus check below
    // would fail without this wait.
    QVERIFY(QTest::qWaitForWindowActive(host.get()));
    host->form->initialise();
    CRecordForm &f = *host->form;
    // With 5 rows the offset is 10 and the rows show fields 11 to 15, so the current field is in
    // the last one.
    QCOMPARE(f.firstVisibleField() + f.rowCount(), 15);
    QCOMPARE(QApplication::focusWidget(), f.editBox(f.rowCount() - 1));
    // The value is selected as a whole, so typing replaces it.
    QCOMPARE(f.editBox(f.rowCount() - 1)->selectedText(), QString("r1f15"));
}

void FormRecordTest::tooSmallWindowHidesRowsAndBar()
{
    auto doc = makeDoc(3, 2);
    // Six lines are below the limit of seven, so neither the rows nor the bar is shown.
    auto host = openForm(*doc, 6);
    CRecordForm &f = *host->form;
    QVERIFY(!f.tall());
    QVERIFY(!f.markBox()->isVisible());
    for (int i = 0; i < 4; ++i)
        QVERIFY(!f.navigationButton(i)->isVisible());
    // Rows may still exist in this state; what counts is that none of their boxes is visible.
    for (int i = 0; i < f.rowCount(); ++i)
        QVERIFY(!f.editBox(i)->isVisible());
    // The navigation commands still work from the keyboard.
    host->runCommand(cmd::LastRecord);
    QCOMPARE(host->cursorState.currentRecord, 2);

    // "Fenster zu klein!" is painted in black at the top left, and only then.
    const QFontMetrics fm(host->formFont());
    // Only the area of the message is examined, so labels and frames elsewhere cannot change the
    // count.
    const QRect textArea(1, 1, fm.horizontalAdvance("Fenster zu klein!"), fm.height());
    auto darkPixels = [&](CRecordForm &form) {
        const QImage image = form.grab().toImage();
        int dark = 0;
        // The loops also stop at the edge of the image, as the small window may be narrower than
        // the text.
        for (int y = textArea.top(); y <= textArea.bottom() && y < image.height(); ++y)
            for (int x = textArea.left(); x <= textArea.right() && x < image.width(); ++x)
                dark += qGray(image.pixel(x, y)) < 64;
        return dark;
    };
    // A few dark pixels could be chance, so more than ten are required. The exact number depends
    // on the font and its smoothing.
    QVERIFY(darkPixels(f) > 10);
    host->resize(host->width(), 30 * f.metrics().lineHeight);
    QVERIFY(f.tall());
    // After growing to 30 lines the same area must have no dark pixel at all, so the message has
    // to be erased and not just left undrawn.
    QCOMPARE(darkPixels(f), 0);
}

// Alt with a letter that names nothing types nothing and changes nothing; Alt+M,
// the mark box's letter, still marks the record.
void FormRecordTest::altLetterNeverReachesTheRecord()
{
    CWinApp app;  // the program's application object brings the Alt guard
    auto doc = makeDoc(3, 2);
    auto host = openForm(*doc, 30);
    QLineEdit *edit = host->form->editBox(0);
    edit->setFocus();
    edit->selectAll();
    // Stored while the clock is at 5000, the time that must still be there at the end.
    typeText(edit, "Vogel");
    // Typing set the flag. It is cleared so that a change made by the Alt keys would show.
    doc->SetModifiedFlag(false);
    // If an Alt letter were stored after this, even with the same text, the record would carry
    // 9000.
    clock_.Set(9000);
    QTest::keyClick(edit, Qt::Key_X, Qt::AltModifier);
    QTest::keyClick(edit, Qt::Key_Q, Qt::AltModifier);
    QCOMPARE(edit->text(), QString("Vogel"));
    const Person &p = doc->Database().GetAt(doc->Database().GetHeadPosition());
    QCOMPARE(p.Value(0), std::string("Vogel"));
    QCOMPARE(p.GetChangeTime(), int32_t{5000});
    QVERIFY(!doc->IsModified());
    QTest::keyClick(edit, Qt::Key_M, Qt::AltModifier);
    // A button's shortcut presses it and lets go a moment later, so the mark is set only after the
    // event loop has run. This check waits for it instead of looking once.
    QTRY_VERIFY(p.IsMarked());
    // The letter of a working shortcut must not end up in the text either.
    QCOMPARE(edit->text(), QString("Vogel"));
}

// The macro creates the application object that the widgets need and runs the slots in the order
// of their declaration.
QTEST_MAIN(FormRecordTest)
#include "form_record_test.moc"
