// The database window's record commands in a real main frame, driven by keys,
// mouse clicks and menu commands. Groups: inserting and deleting (with the
// question and its answers, at the ends, at the record limit), the clipboard
// (copy, cut, paste, long lines, Ctrl+C in an edit box), marks, insert from file
// and the enable rules. The last case is a whole session: type, mark, delete,
// save, reopen. The window itself is tested in viewwindows_test.cpp.
#include <QCheckBox>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTemporaryDir>
#include <QtTest>

#include "app/CMainFrame.h"
#include "formats/CTavirDoc.h"
#include "formats/updateHints.h"
#include "framework/AfxMessageBox.h"
#include "framework/CDocHost.h"
#include "framework/CDocTemplate.h"
#include "framework/CMDIChildWnd.h"
#include "framework/CMDIFrameWnd.h"
#include "framework/CWinApp.h"
#include "framework/strings.h"
#include "resources/commandIds.h"
#include "resources/menus.h"
#include "store/limits.h"
#include "views/CRecordForm.h"
#include "views/CTavirView.h"
#include "tests/gui/mainFrameFixture.h"
#include "views/viewEnvironment.h"

using namespace tavir;

namespace {

// One message box as the hook received it, so that a case can check text, buttons and icon after
// the command has returned.
struct Message {
    QString text;
    unsigned type;
};

// The application with the save dialog answered by the test.
class TestApp : public CWinApp {
public:
    // Counts the question and answers it with savePath. Until a case sets that, the answer is
    // nullopt, so no name is given.
    std::optional<QString> DoPromptSaveName(const QString &, int &) override
    {
        ++savePrompts;
        return savePath;
    }
    std::optional<QString> savePath;
    int savePrompts = 0;
};

}  // namespace

// Drives the record commands of a real frame whose dialogs are answered by the test: message boxes
// by the hook set in init, the save name by TestApp and the insert dialog by SetInsertFileDialog.
// A case writes a small database, opens it, sends keys, clicks or commands, and then compares the
// document, the view and messages_. Rows made by NumberedRows hold texts such as r2f1 for record
// 2, field 1, and ValueAt counts both from 1, whereas editBox() counts from 0.
class ViewCommandsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void insertInEmptyDatabaseAppendsRecordOne();
    void insertGoesBeforeTheCurrentRecord();
    void deleteAsksAndOnlyYesDeletes_data();
    void deleteAsksAndOnlyYesDeletes();
    void deletingAtTheEnds_data();
    void deletingAtTheEnds();
    void cutDoesNotAsk();
    void copyThenPasteIntoAnotherDatabase();
    void ctrlCInAnEditBoxCopiesTheRecord();
    void pasteCutsLongLinesAndFillsMissingFields();
    void pasteSplitsLinesOfEveryEnding_data();
    void pasteSplitsLinesOfEveryEnding();
    void pasteInEmptyDatabaseAppendsRecordOne();
    void fullDatabaseRefusesInsertAndPaste_data();
    void fullDatabaseRefusesInsertAndPaste();
    void markAllAndUnmarkAllLeaveModifiedFlag();
    void unmarkAllWithRecordsButNoFields();
    void saveIsEnabledByTheFirstEdit();
    void deleteMarkedAsksAndStartsAtFirstRecord();
    void insertFromFileMergesAndReports();
    void insertFromUnreadableFileReportsNothing();
    void enableRules_data();
    void enableRules();
    void typeMarkDeleteSaveAndReopen();

private:
    bool chooseMenuItem(unsigned id);

    QTemporaryDir config_;
    QTemporaryDir files_;
    using Fixture = test::MainFrameFixture<CMainFrame, TestApp>;
    std::unique_ptr<Fixture> fx_;
    QList<Message> messages_;
    // The button that the hook reports for a message box. A case sets it before the command that
    // asks; init puts it back to IDYES.
    int answer_ = IDYES;
};

void ViewCommandsTest::initTestCase()
{
    qputenv("XDG_CONFIG_HOME", config_.path().toUtf8());
}

void ViewCommandsTest::init()
{
    // The test object lives through all cases, so the messages and the answer of the previous one
    // are cleared before the hook is used again.
    messages_.clear();
    answer_ = IDYES;
    SetMessageBoxHook([this](const QString &text, unsigned type) {
        messages_.push_back({text, type});
        return answer_;
    });
    fx_ = std::make_unique<Fixture>();
    QVERIFY(fx_->OpenFrame());
}

void ViewCommandsTest::cleanup()
{
    SetMessageBoxHook({});
    // The dialog answers hold references to variables of the case that set them, so they are taken
    // out before the next case starts.
    SetInsertFileDialog({});
    fx_.reset();
}

// Chooses the item of command id in the window's menu bar, as a click does: the
// popup is updated first, and a grey item cannot be chosen.
bool ViewCommandsTest::chooseMenuItem(unsigned id)
{
    QAction *a = fx_->MenuAction(id);
    // A missing item and a grey one both give false, which lets the cases test a grey item with a
    // plain negation.
    if (!a || !a->isEnabled())
        return false;
    a->trigger();
    return true;
}

void ViewCommandsTest::insertInEmptyDatabaseAppendsRecordOne()
{
    CTavirView *v = fx_->Open(test::WriteDatabaseRows(files_.filePath("empty.tvx"), {"Name", "Ort"}, {}));
    QVERIFY(v);
    // The database has no record and the edit boxes are not in use, so the key must work with the
    // focus on the view itself. Afterwards the focus is in the first box, ready for typing.
    v->setFocus();
    test::PressOnFocus(Qt::Key_I, Qt::ControlModifier);
    const PersonList &db = v->GetDocument()->Database();
    QCOMPARE(db.GetRecordCount(), 1);
    QCOMPARE(v->currentRecord(), 1);
    QCOMPARE(v->currentPosition(), db.GetHeadPosition());
    QVERIFY(v->GetDocument()->IsModified());
    QLineEdit *edit = v->form()->editBox(0);
    QVERIFY(edit->isEnabled());
    QCOMPARE(QApplication::focusWidget(), edit);
    QTest::keyClicks(edit, "Meier");
    QCOMPARE(test::ValueAt(db, 1, 1), QString("Meier"));
}

void ViewCommandsTest::insertGoesBeforeTheCurrentRecord()
{
    CTavirView *v =
        fx_->Open(test::WriteDatabaseRows(files_.filePath("three.tvx"), {"A", "B"}, test::NumberedRows(3, 2)));
    CTavirView *w = fx_->NewWindow(v);
    QVERIFY(w && w != v);
    fx_->Activate(w);
    // The second window stands on record 3, behind the place of the insertion. Its record must
    // stay the same while its number rises to 4.
    w->runCommand(cmd::LastRecord);
    QCOMPARE(w->currentRecord(), 3);
    fx_->Activate(v);
    v->runCommand(cmd::NextRecord);
    v->form()->editBox(1)->setFocus();
    test::PressOnFocus(Qt::Key_I, Qt::ControlModifier);
    const PersonList &db = v->GetDocument()->Database();
    QCOMPARE(db.GetRecordCount(), 4);
    QCOMPARE(v->currentRecord(), 2);
    // The new empty record takes number 2 from the record that was current, and r2f1 moves on to
    // number 3.
    QCOMPARE(test::ValueAt(db, 2, 1), QString());
    QCOMPARE(test::ValueAt(db, 3, 1), QString("r2f1"));
    QCOMPARE(v->currentField(), 1);
    QCOMPARE(v->form()->editBox(0)->text(), QString());
    // The other window still shows its record, now number 4.
    QCOMPARE(w->currentRecord(), 4);
    QCOMPARE(w->form()->editBox(0)->text(), QString("r3f1"));
}

void ViewCommandsTest::deleteAsksAndOnlyYesDeletes_data()
{
    // The answer is the button reported for the question. Cancel is tried besides No, because a
    // test for "not No" would delete on it.
    QTest::addColumn<int>("answer");
    QTest::addColumn<int>("remaining");
    QTest::newRow("yes deletes") << int(IDYES) << 2;
    QTest::newRow("no keeps") << int(IDNO) << 3;
    QTest::newRow("cancel keeps") << int(IDCANCEL) << 3;
}

void ViewCommandsTest::deleteAsksAndOnlyYesDeletes()
{
    QFETCH(int, answer);
    QFETCH(int, remaining);
    CTavirView *v = fx_->Open(test::WriteDatabaseRows(files_.filePath("del.tvx"), {"A"}, test::NumberedRows(3, 1)));
    answer_ = answer;
    v->form()->editBox(0)->setFocus();
    test::PressOnFocus(Qt::Key_D, Qt::ControlModifier);
    QCOMPARE(messages_.size(), 1);
    QCOMPARE(messages_[0].text, QString("Wollen Sie den Datensatz wirklich löschen?"));
    QCOMPARE(messages_[0].type, unsigned(MB_YESNOCANCEL | MB_ICONQUESTION));
    const PersonList &db = v->GetDocument()->Database();
    QCOMPARE(db.GetRecordCount(), remaining);
    QCOMPARE(v->GetDocument()->IsModified(), remaining == 2);
    // After a deletion the next record moves up into the place, so r2f1 is shown; otherwise r1f1
    // stays.
    QCOMPARE(v->form()->editBox(0)->text(), remaining == 2 ? QString("r2f1") : QString("r1f1"));
}

void ViewCommandsTest::deletingAtTheEnds_data()
{
    QTest::addColumn<int>("records");
    QTest::addColumn<int>("at");
    QTest::addColumn<int>("current");  // afterwards
    QTest::addColumn<QString>("shown");
    // There is no record behind the last one, so the view steps back to number 4. When the first
    // is deleted the number stays 1 and the record behind it moves up.
    QTest::newRow("last of five makes four current") << 5 << 5 << 4 << "r4f1";
    QTest::newRow("first of five keeps number 1") << 5 << 1 << 1 << "r2f1";
    // Number 0 stands for no current record; the position is then empty, the box blank and
    // disabled.
    QTest::newRow("only record leaves none") << 1 << 1 << 0 << "";
}

void ViewCommandsTest::deletingAtTheEnds()
{
    QFETCH(int, records);
    QFETCH(int, at);
    QFETCH(int, current);
    QFETCH(QString, shown);
    CTavirView *v =
        fx_->Open(test::WriteDatabaseRows(files_.filePath("ends.tvx"), {"A"}, test::NumberedRows(records, 1)));
    // Opening leaves record 1 current, so at - 1 steps lead to the wanted one: four steps for
    // record 5, none for record 1.
    for (int i = 1; i < at; ++i)
        v->runCommand(cmd::NextRecord);
    QVERIFY(chooseMenuItem(cmd::DeleteRecord));
    QCOMPARE(v->currentRecord(), current);
    QCOMPARE(static_cast<bool>(v->currentPosition()), current != 0);
    QCOMPARE(v->form()->editBox(0)->text(), shown);
    QCOMPARE(v->form()->editBox(0)->isEnabled(), current != 0);
    // With no record left the status line is empty. Otherwise it gives the new number and the
    // reduced count, such as "Datensatz 4 von 4, " after the last of five is deleted.
    if (current == 0)
        QCOMPARE(fx_->frame->GetMessageText(), QString());
    else
        QVERIFY(
            fx_->frame->GetMessageText().startsWith(QString("Datensatz %1 von %2, ").arg(current).arg(records - 1)));
}

void ViewCommandsTest::cutDoesNotAsk()
{
    CTavirView *v =
        fx_->Open(test::WriteDatabaseRows(files_.filePath("cut.tvx"), {"A", "B"}, test::NumberedRows(2, 2)));
    v->form()->editBox(0)->setFocus();
    test::PressOnFocus(Qt::Key_X, Qt::ControlModifier);
    // Cut puts the record on the clipboard, where it can be pasted again, and unlike delete it
    // asks no question.
    QVERIFY(messages_.isEmpty());
    QCOMPARE(v->GetDocument()->Database().GetRecordCount(), 1);
    // The clipboard form is one line for each field, in field order, with CR LF after the last one
    // too.
    QCOMPARE(QGuiApplication::clipboard()->text(), QString("r1f1\r\nr1f2\r\n"));
    QCOMPARE(v->form()->editBox(0)->text(), QString("r2f1"));
}

void ViewCommandsTest::copyThenPasteIntoAnotherDatabase()
{
    CTavirView *from = fx_->Open(
        test::WriteDatabaseRows(files_.filePath("from.tvx"), {"Name", "Vorname", "Ort"}, {{"Meier", "", "Köln"}}));
    fx_->frame->SendCommand(cmd::EditCopy);
    // The empty first name becomes an empty line. Without it Köln would move up to the second line
    // and be pasted into the wrong field.
    QCOMPARE(QGuiApplication::clipboard()->text(), QString("Meier\r\n\r\nKöln\r\n"));
    QVERIFY(!from->GetDocument()->IsModified());
    CTavirView *to = fx_->Open(
        test::WriteDatabaseRows(files_.filePath("to.tvx"), {"Name", "Vorname", "Ort"}, test::NumberedRows(2, 3)));
    // The paste goes before the current record, so from record 2 the new one gets number 2 and
    // becomes current.
    to->runCommand(cmd::NextRecord);
    to->form()->editBox(0)->setFocus();
    test::PressOnFocus(Qt::Key_V, Qt::ControlModifier);
    const PersonList &db = to->GetDocument()->Database();
    QCOMPARE(db.GetRecordCount(), 3);
    QCOMPARE(to->currentRecord(), 2);
    QCOMPARE(test::ValueAt(db, 2, 1), QString("Meier"));
    QCOMPARE(test::ValueAt(db, 2, 2), QString());
    QCOMPARE(test::ValueAt(db, 2, 3), QString("Köln"));
    QCOMPARE(to->form()->editBox(2)->text(), QString("Köln"));
    QVERIFY(to->GetDocument()->IsModified());
}

void ViewCommandsTest::ctrlCInAnEditBoxCopiesTheRecord()
{
    CTavirView *v =
        fx_->Open(test::WriteDatabaseRows(files_.filePath("ctrlc.tvx"), {"A", "B"}, test::NumberedRows(1, 2)));
    // Emptied first, so that text left by an earlier case cannot make the comparison pass.
    QGuiApplication::clipboard()->clear();
    QLineEdit *edit = v->form()->editBox(1);
    edit->setFocus();
    // The first two letters, r1, are selected, and an edit box left to itself would copy just
    // those. The view's command must take the key first and copy the whole record.
    edit->setSelection(0, 2);
    test::PressOnFocus(Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), QString("r1f1\r\nr1f2\r\n"));
}

void ViewCommandsTest::pasteCutsLongLinesAndFillsMissingFields()
{
    CTavirView *v = fx_->Open(test::WriteDatabaseRows(files_.filePath("long.tvx"), {"A", "B", "C"}, {}));
    // The line is longer than a field may hold and has to be cut to MaxValueLength. The second
    // line has no line end and still counts, and the third field has no line and stays empty.
    const QString longLine(300, QChar('x'));
    QGuiApplication::clipboard()->setText(longLine + "\r\nB");
    fx_->frame->SendCommand(cmd::EditPaste);
    const PersonList &db = v->GetDocument()->Database();
    QCOMPARE(db.GetRecordCount(), 1);
    QCOMPARE(test::ValueAt(db, 1, 1), QString(MaxValueLength, QChar('x')));
    QCOMPARE(test::ValueAt(db, 1, 2), QString("B"));
    QCOMPARE(test::ValueAt(db, 1, 3), QString());
    QCOMPARE(v->form()->editBox(0)->text().size(), MaxValueLength);
}

void ViewCommandsTest::pasteSplitsLinesOfEveryEnding_data()
{
    QTest::addColumn<QString>("clipboard");
    // CR LF must count as one line end: taken as two it would give an empty second field and push
    // Hans into the third.
    QTest::newRow("CR LF") << "Meier\r\nHans\r\n";
    QTest::newRow("LF alone, as other programs here write") << "Meier\nHans\n";
    // The last line has no ending here, so its text must be taken over at the end of the clipboard
    // as well.
    QTest::newRow("CR alone") << "Meier\rHans";
}

void ViewCommandsTest::pasteSplitsLinesOfEveryEnding()
{
    QFETCH(QString, clipboard);
    CTavirView *v = fx_->Open(test::WriteDatabaseRows(files_.filePath("ends.tvx"), {"A", "B", "C"}, {}));
    QGuiApplication::clipboard()->setText(clipboard);
    fx_->frame->SendCommand(cmd::EditPaste);
    const PersonList &db = v->GetDocument()->Database();
    QCOMPARE(db.GetRecordCount(), 1);
    QCOMPARE(test::ValueAt(db, 1, 1), QString("Meier"));
    QCOMPARE(test::ValueAt(db, 1, 2), QString("Hans"));
    // The third field catches a line that was split once too often, and also a final line end
    // taken for the start of more text.
    QCOMPARE(test::ValueAt(db, 1, 3), QString());
}

void ViewCommandsTest::pasteInEmptyDatabaseAppendsRecordOne()
{
    CTavirView *v = fx_->Open(test::WriteDatabaseRows(files_.filePath("pe.tvx"), {"A"}, {}));
    CTavirView *w = fx_->NewWindow(v);
    fx_->Activate(v);
    QGuiApplication::clipboard()->setText("eins\r\n");
    fx_->frame->SendCommand(cmd::EditPaste);
    QCOMPARE(v->currentRecord(), 1);
    QCOMPARE(v->form()->editBox(0)->text(), QString("eins"));
    // The other window had no record; it shows the new one too.
    QCOMPARE(w->currentRecord(), 1);
    QCOMPARE(w->form()->editBox(0)->text(), QString("eins"));
    QVERIFY(w->form()->editBox(0)->isEnabled());
}

void ViewCommandsTest::fullDatabaseRefusesInsertAndPaste_data()
{
    QTest::addColumn<unsigned>("command");
    QTest::newRow("insert") << unsigned(cmd::InsertRecord);
    QTest::newRow("paste") << unsigned(cmd::EditPaste);
}

void ViewCommandsTest::fullDatabaseRefusesInsertAndPaste()
{
    QFETCH(unsigned, command);
    CTavirView *v =
        fx_->Open(test::WriteDatabaseRows(files_.filePath("full.tvx"), {"A"}, test::NumberedRows(MaxRecords, 1)));
    // The clipboard gets text so that the paste can fail because of the record limit and not
    // because there is nothing to paste.
    QGuiApplication::clipboard()->setText("neu\r\n");
    fx_->frame->SendCommand(command);
    QCOMPARE(messages_.size(), 1);
    // The expected text comes from the same string table as the program's message, so this check
    // follows a change of wording. One message and an unchanged, unmodified database show that the
    // refusal comes before any change.
    QCOMPARE(messages_[0].text, LoadQString(345));
    QCOMPARE(messages_[0].type, unsigned(MB_OK | MB_ICONEXCLAMATION));
    QCOMPARE(v->GetDocument()->Database().GetRecordCount(), MaxRecords);
    QVERIFY(!v->GetDocument()->IsModified());
}

void ViewCommandsTest::markAllAndUnmarkAllLeaveModifiedFlag()
{
    CTavirView *v = fx_->Open(test::WriteDatabaseRows(files_.filePath("mark.tvx"), {"A"}, test::NumberedRows(3, 1)));
    CTavirView *w = fx_->NewWindow(v);
    fx_->Activate(v);
    const PersonList &db = v->GetDocument()->Database();
    v->form()->editBox(0)->setFocus();
    test::PressOnFocus(Qt::Key_M, Qt::ControlModifier);
    QCOMPARE(db.GetMarkedCount(), 3);
    QVERIFY(!v->GetDocument()->IsModified());
    QVERIFY(v->form()->markBox()->isChecked());
    QVERIFY(w->form()->markBox()->isChecked());
    // Set by hand to test the other direction: taking marks away must not clear a flag that an
    // earlier change has set.
    v->GetDocument()->SetModifiedFlag(true);
    // With every record marked the item is grey, just as Unmark all is at the end, when no mark is
    // left.
    QVERIFY(!chooseMenuItem(cmd::MarkAll));
    QVERIFY(chooseMenuItem(cmd::UnmarkAll));
    QCOMPARE(db.GetMarkedCount(), 0);
    QVERIFY(v->GetDocument()->IsModified());
    QVERIFY(!w->form()->markBox()->isChecked());
    QVERIFY(!chooseMenuItem(cmd::UnmarkAll));
}

// An empty SDF file gives one record without fields: its marks can still be
// set and taken away again.
void ViewCommandsTest::unmarkAllWithRecordsButNoFields()
{
    const QString path = files_.filePath("leer.sdf");
    // Opening for writing creates the empty file, and the temporary object closes it at the end of
    // the statement.
    QFile(path).open(QIODevice::WriteOnly);
    CTavirView *v = fx_->Open(path);
    QVERIFY(v);
    const PersonList &db = v->GetDocument()->Database();
    QCOMPARE(db.GetFieldCount(), 0);
    QCOMPARE(db.GetRecordCount(), 1);
    QVERIFY(chooseMenuItem(cmd::MarkAll));
    // The marks belong to the records, so their count and the enabling of both items must not
    // depend on there being fields.
    QCOMPARE(db.GetMarkedCount(), 1);
    QVERIFY(chooseMenuItem(cmd::UnmarkAll));
    QCOMPARE(db.GetMarkedCount(), 0);
    QVERIFY(!chooseMenuItem(cmd::UnmarkAll));
}

// Save (menu, F2 and its toolbar button) is grey on a database just opened and
// becomes available with the first typed character.
void ViewCommandsTest::saveIsEnabledByTheFirstEdit()
{
    CTavirView *v =
        fx_->Open(test::WriteDatabaseRows(files_.filePath("save.tvx"), {"A", "B"}, test::NumberedRows(2, 2)));
    QVERIFY(v);
    // Toolbar buttons take their state in the idle update. It is called by hand here and after the
    // typing, so that the check need not wait for the program to become idle.
    fx_->frame->OnIdleUpdate();
    QVERIFY(!fx_->frame->QueryCommand(cmd::FileSave).IsEnabled());
    QVERIFY(!fx_->frame->ToolBarAction(cmd::FileSave)->isEnabled());
    // The key must follow the same rule as the grey button: it does nothing, not even ask for a
    // name.
    test::PressOnFocus(Qt::Key_F2);
    QVERIFY(messages_.isEmpty());
    QVERIFY(!v->GetDocument()->IsModified());

    v->form()->editBox(0)->setFocus();
    test::PressOnFocus(Qt::Key_X);
    QVERIFY(v->GetDocument()->IsModified());
    fx_->frame->OnIdleUpdate();
    QVERIFY(fx_->frame->QueryCommand(cmd::FileSave).IsEnabled());
    QVERIFY(fx_->frame->ToolBarAction(cmd::FileSave)->isEnabled());
    test::PressOnFocus(Qt::Key_F2);
    QTRY_VERIFY(!v->GetDocument()->IsModified());
    // A second document reads the file from disk, so the check does not rest on what the open
    // window holds in memory.
    CTavirDoc back;
    QVERIFY(back.OnOpenDocument(ToPath(files_.filePath("save.tvx"))));
    // What the box shows (the x typed at the cursor) is what the file holds.
    QVERIFY(v->form()->editBox(0)->text().contains('x'));
    QCOMPARE(test::ValueAt(back.Database(), 1, 1), v->form()->editBox(0)->text());
}

void ViewCommandsTest::deleteMarkedAsksAndStartsAtFirstRecord()
{
    CTavirView *v = fx_->Open(test::WriteDatabaseRows(files_.filePath("dm.tvx"), {"A"}, test::NumberedRows(5, 1)));
    CTavirView *w = fx_->NewWindow(v);
    fx_->Activate(w);
    // The second window stands on record 5, which survives the deletion. It must still go to
    // record 1, like the window that gave the command.
    w->runCommand(cmd::LastRecord);
    fx_->Activate(v);
    for (int record : {2, 4}) {
        // Counting restarts at the first record, so record 2 takes one step and record 4 takes
        // three, wherever the last round ended.
        v->runCommand(cmd::FirstRecord);
        for (int i = 1; i < record; ++i)
            v->runCommand(cmd::NextRecord);
        QCheckBox *box = v->form()->markBox();
        // The click is aimed near the left edge at half height, where the box itself is drawn,
        // since the middle of a wide widget may lie outside the part that reacts.
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
    }
    const PersonList &db = v->GetDocument()->Database();
    QCOMPARE(db.GetMarkedCount(), 2);
    // No is tried first and must leave the five records and their marks alone, because the
    // deletion that follows needs the same two marks.
    answer_ = IDNO;
    QVERIFY(chooseMenuItem(cmd::DeleteMarked));
    QCOMPARE(db.GetRecordCount(), 5);
    answer_ = IDYES;
    QVERIFY(chooseMenuItem(cmd::DeleteMarked));
    QCOMPARE(messages_.last().text, QString("Wollen Sie die Datensätze wirklich löschen?"));
    QCOMPARE(db.GetRecordCount(), 3);
    QCOMPARE(db.GetMarkedCount(), 0);
    // Records 2 and 4 are gone; the others keep their order and close the gaps.
    QCOMPARE(test::ValueAt(db, 1, 1), QString("r1f1"));
    QCOMPARE(test::ValueAt(db, 2, 1), QString("r3f1"));
    QCOMPARE(test::ValueAt(db, 3, 1), QString("r5f1"));
    for (CTavirView *view : {v, w}) {
        QCOMPARE(view->currentRecord(), 1);
        QCOMPARE(view->form()->editBox(0)->text(), QString("r1f1"));
    }
    QVERIFY(v->GetDocument()->IsModified());
}

void ViewCommandsTest::insertFromFileMergesAndReports()
{
    // Labels match without regard to the & that marks the access key, so &Telefon fills Telefon,
    // though the fields stand in another order. Sonst has no partner in the target, and its values
    // are dropped.
    const QString source = test::WriteDatabaseRows(files_.filePath("source.tvx"), {"&Telefon", "Name", "Sonst"},
                                                   {{"0221", "Meier", "x"}, {"0228", "Schulz", "y"}});
    CTavirView *v =
        fx_->Open(test::WriteDatabaseRows(files_.filePath("dest.tvx"), {"Name", "Telefon"}, test::NumberedRows(2, 2)));
    CTavirDoc &doc = *v->GetDocument();
    // Header text and format are set to values that can be recognised, to show that reading the
    // source file changes neither of them, nor the document's path.
    doc.printSettings.headerText = "Kopf";
    doc.fileFormat = FormatVersion1;
    const std::string pathBefore = doc.GetPathName();
    fx_->frame->insertFilterIndex = 3;
    int offered = 0;
    // The filter index goes both ways: the dialog is offered the 3 stored in the frame, and the 1
    // it sets must be stored there for the next time.
    SetInsertFileDialog([&](int &filterIndex) -> std::optional<QString> {
        offered = filterIndex;
        filterIndex = 1;
        return source;
    });
    QVERIFY(chooseMenuItem(cmd::InsertFromFile));
    QCOMPARE(offered, 3);
    QCOMPARE(fx_->frame->insertFilterIndex, 1u);
    const PersonList &db = doc.Database();
    QCOMPARE(db.GetRecordCount(), 4);
    // Inserted after the current (first) record, in source order, mapped by label.
    QCOMPARE(test::ValueAt(db, 2, 1), QString("Meier"));
    QCOMPARE(test::ValueAt(db, 2, 2), QString("0221"));
    QCOMPARE(test::ValueAt(db, 3, 1), QString("Schulz"));
    // Two records now stand between the first and the former second, which therefore has number 4.
    // The current record stays the first.
    QCOMPARE(test::ValueAt(db, 4, 1), QString("r2f1"));
    QCOMPARE(messages_.size(), 1);
    QCOMPARE(messages_[0].text, QString("Es wurde(n) 2 von 2 Datensätzen eingefügt."));
    QCOMPARE(messages_[0].type, unsigned(MB_OK | MB_ICONINFORMATION));
    QCOMPARE(doc.GetPathName(), pathBefore);
    QCOMPARE(doc.printSettings.headerText, std::string("Kopf"));
    QCOMPARE(doc.fileFormat, FormatVersion1);
    QVERIFY(doc.IsModified());
    QCOMPARE(v->currentRecord(), 1);
}

void ViewCommandsTest::insertFromUnreadableFileReportsNothing()
{
    CTavirView *v = fx_->Open(test::WriteDatabaseRows(files_.filePath("d2.tvx"), {"Name"}, test::NumberedRows(2, 1)));
    // The name is valid but no such file is made, so the dialog succeeds and the reading fails.
    SetInsertFileDialog([&](int &) -> std::optional<QString> { return files_.filePath("missing.tvx"); });
    QVERIFY(chooseMenuItem(cmd::InsertFromFile));
    QCOMPARE(v->GetDocument()->Database().GetRecordCount(), 2);
    QVERIFY(!v->GetDocument()->IsModified());
    QVERIFY(messages_.size() >= 2);  // the reader's own message, then the count
    QCOMPARE(messages_.last().text, QString("Es wurde(n) 0 von 0 Datensätzen eingefügt."));
    // A cancelled dialog does nothing at all.
    messages_.clear();
    SetInsertFileDialog([](int &) -> std::optional<QString> { return std::nullopt; });
    QVERIFY(chooseMenuItem(cmd::InsertFromFile));
    QVERIFY(messages_.isEmpty());
}

void ViewCommandsTest::enableRules_data()
{
    QTest::addColumn<int>("fields");
    QTest::addColumn<int>("records");
    QTest::addColumn<int>("marked");
    QTest::addColumn<bool>("clipboardText");
    QTest::addColumn<QString>("enabled");  // commands enabled, in the order of the table below
    // insert, delete, cut, copy, paste, delete marked, mark all, unmark all
    QTest::newRow("no fields") << 0 << 0 << 0 << true << "--------";
    // Without a record there is nothing to delete, copy or mark, but a record can be added: by
    // insert, or by paste since the clipboard holds text.
    QTest::newRow("fields, no records") << 2 << 0 << 0 << true << "X---X---";
    QTest::newRow("records, none marked") << 2 << 3 << 0 << true << "XXXXX-X-";
    // The clipboard is empty in this row, which alone turns paste off. Some records are marked and
    // some are not, so both mark commands are on.
    QTest::newRow("some marked") << 2 << 3 << 1 << false << "XXXX-XXX";
    // With nothing left to mark, Mark all goes grey, while Delete marked and Unmark all stay on.
    QTest::newRow("all marked") << 2 << 3 << 3 << true << "XXXXXX-X";
}

void ViewCommandsTest::enableRules()
{
    QFETCH(int, fields);
    QFETCH(int, records);
    QFETCH(int, marked);
    QFETCH(bool, clipboardText);
    QFETCH(QString, enabled);
    QStringList names;
    for (int f = 1; f <= fields; ++f)
        names << QString("F%1").arg(f);
    CTavirView *v =
        fx_->Open(test::WriteDatabaseRows(files_.filePath("rules.tvx"), names, test::NumberedRows(records, fields)));
    PersonList &db = v->GetDocument()->Database();
    // The marks are set directly in the database, on the first records, so the row does not depend
    // on the mark commands whose state is tested.
    for (int i = 0; i < marked; ++i)
        db.ToggleMark(db.FindIndex(i));
    // The clipboard outlives a case, so both branches set it; leaving it alone would let the
    // previous row decide about paste.
    if (clipboardText)
        QGuiApplication::clipboard()->setText("x");
    else
        QGuiApplication::clipboard()->clear();
    // The order must match the letters in the enabled column: position 0 is insert, position 7 is
    // unmark all.
    const unsigned commands[] = {cmd::InsertRecord, cmd::DeleteRecord, cmd::EditCut, cmd::EditCopy,
                                 cmd::EditPaste,    cmd::DeleteMarked, cmd::MarkAll, cmd::UnmarkAll};
    for (int i = 0; i < 8; ++i)
        QVERIFY2(fx_->frame->QueryCommand(commands[i]).IsEnabled() == (enabled[i] == 'X'),
                 qPrintable(QString("command %1").arg(commands[i])));
    // Navigation and insert from file are always there; dialling is attached by the
    // dialer, which this bare window lacks.
    QVERIFY(fx_->frame->QueryCommand(cmd::InsertFromFile).IsEnabled());
    QVERIFY(fx_->frame->QueryCommand(cmd::FirstRecord).IsEnabled());
    QVERIFY(!fx_->frame->QueryCommand(cmd::Dial).IsEnabled());
}

void ViewCommandsTest::typeMarkDeleteSaveAndReopen()
{
    const QString path = files_.filePath("session.tvx");
    // Cleared first, so that a view found afterwards must come from the new document.
    fx_->lastView = nullptr;
    CDocHost *host = fx_->app->OnFileNew();
    QVERIFY(host);
    CTavirView *v = fx_->lastView;
    QVERIFY(v);
    fx_->frame->MDIGetActive()->showMaximized();
    QTest::qWait(1);
    QCOMPARE(v->form()->rowCount(), 0);
    // The fields as the field definition command gives them to the windows.
    CTavirDoc &doc = host->Document();
    // The order matters: open edits are handed over while the fields they belong to still exist,
    // then the fields change, and then the windows are told to rebuild their rows.
    doc.UpdateAllViews(nullptr, 0, HINT_COMMIT_EDIT);
    doc.Database().InsertField(0, "&Name");
    doc.Database().InsertField(1, "&Ort");
    doc.SetModifiedFlag();
    doc.UpdateAllViews(nullptr, 0, HINT_FIELDS_CHANGED);
    QCOMPARE(v->form()->rowCount(), 2);
    QCOMPARE(v->form()->label(1)->text(), QString("&Ort"));
    // Without a record there is no edit box in use, so the view takes the focus for the first
    // Ctrl+I. In later rounds the key is pressed in the second edit box.
    v->setFocus();
    for (int i = 1; i <= 10; ++i) {
        // Ctrl+I inserts before the current record (the first into the empty database).
        test::PressOnFocus(Qt::Key_I, Qt::ControlModifier);
        QLineEdit *name = v->form()->editBox(0);
        // In the previous round the typing ended in the second box, so this also shows that an
        // insertion leads back to the first field.
        QCOMPARE(QApplication::focusWidget(), name);
        QTest::keyClicks(name, QString("Name%1").arg(i));
        QTest::keyClick(name, Qt::Key_Tab);
        QLineEdit *place = v->form()->editBox(1);
        QCOMPARE(QApplication::focusWidget(), place);
        QTest::keyClicks(place, QString("Ort%1").arg(i));
    }
    const PersonList &db = v->GetDocument()->Database();
    QCOMPARE(db.GetRecordCount(), 10);
    // Each insert went before the current record: the last typed is first.
    QCOMPARE(test::ValueAt(db, 1, 1), QString("Name10"));
    QCOMPARE(test::ValueAt(db, 10, 2), QString("Ort1"));
    // Mark records 1, 2 and 3 with the check box, moving on with Ctrl+PageDown.
    QCheckBox *box = v->form()->markBox();
    v->runCommand(cmd::FirstRecord);
    for (int i = 0; i < 3; ++i) {
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
        // The click can leave the focus on the check box, so it goes back to an edit box, from
        // where Ctrl+PageDown has to work.
        v->form()->editBox(0)->setFocus();
        test::PressOnFocus(Qt::Key_PageDown, Qt::ControlModifier);
    }
    QCOMPARE(db.GetMarkedCount(), 3);
    QVERIFY(chooseMenuItem(cmd::DeleteMarked));
    // The three marked records are the ones typed last, Name10, Name9 and Name8, so Name7 to Name1
    // remain.
    QCOMPARE(db.GetRecordCount(), 7);
    // F2 in an edit box saves; the new database asks for its name.
    fx_->app->savePath = path;
    v->form()->editBox(1)->setFocus();
    test::PressOnFocus(Qt::Key_F2);
    // The name is asked for once and then belongs to the document, and the save clears the
    // modified flag.
    QCOMPARE(fx_->app->savePrompts, 1);
    QVERIFY(!v->GetDocument()->IsModified());
    fx_->frame->SendCommand(cmd::FileClose);
    // Gives the closed window a turn of the event loop to disappear before the list is checked.
    QTest::qWait(1);
    QVERIFY(fx_->frame->MdiArea()->subWindowList().isEmpty());

    CTavirView *back = fx_->Open(path);
    QVERIFY(back);
    const PersonList &reread = back->GetDocument()->Database();
    QCOMPARE(reread.GetRecordCount(), 7);
    // The typed order is reversed in the file: record 1 holds number 8 - 1 = 7 and record 7 holds
    // number 1.
    for (int r = 1; r <= 7; ++r) {
        QCOMPARE(test::ValueAt(reread, r, 1), QString("Name%1").arg(8 - r));
        QCOMPARE(test::ValueAt(reread, r, 2), QString("Ort%1").arg(8 - r));
    }
    QCOMPARE(back->form()->editBox(0)->text(), QString("Name7"));
    QVERIFY(fx_->frame->GetMessageText().startsWith("Datensatz 1 von 7, "));
    // The marked records were deleted before saving, so the first record that comes back must show
    // no mark.
    QVERIFY(!back->form()->markBox()->isChecked());
}

QTEST_MAIN(ViewCommandsTest)
#include "viewcommands_test.moc"
