// The database window in a real main frame, driven by keys, mouse clicks and
// menu commands. Groups: inserting and deleting (with the question and its
// answers, at the ends, at the record limit), the clipboard (copy, cut, paste,
// long lines, Ctrl+C in an edit box), marks, insert from file, the enable rules,
// the context menu and the view switch, two windows on one database staying
// consistent, and the window itself (focus, status pane, size when it opens).
// The last case is a whole session: type, mark, delete, save, reopen.
#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QClipboard>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTimer>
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

struct Message {
    QString text;
    unsigned type;
};

// Writes a native database of the given fields and rows ("" for an empty value).
QString writeDatabase(const QString &path, const QStringList &fields, const QList<QStringList> &rows)
{
    CTavirDoc doc;
    PersonList &db = doc.Database();
    test::AddFieldsAndRows(db, fields, rows);
    if (!doc.OnSaveDocument(ToPath(path)))
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

QList<QStringList> numberedRows(int count, int fields)
{
    QList<QStringList> rows;
    for (int r = 1; r <= count; ++r) {
        QStringList row;
        for (int f = 1; f <= fields; ++f)
            row << QString("r%1f%2").arg(r).arg(f);
        rows << row;
    }
    return rows;
}

QString valueAt(const PersonList &db, int record, int field)
{
    return FromAnsi(std::string(db.GetAt(db.FindIndex(record - 1)).Value(field - 1)));
}

// The application with the save dialog answered by the test.
class TestApp : public CWinApp {
public:
    std::optional<QString> DoPromptSaveName(const QString &, int &) override
    {
        ++savePrompts;
        return savePath;
    }
    std::optional<QString> savePath;
    int savePrompts = 0;
};

}  // namespace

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
    void contextMenuOpensAtTheClick();
    void switchViewKeepsTheCurrentRecord();
    void otherWindowFollowsDeletion();
    void onlyTheActiveWindowWritesTheStatusPane();
    void closingTheLastWindowClearsTheStatusPane();
    void focusReturnsWhenTheWindowIsActivatedAgain();
    void formWindowKeepsItsMarkBoxWhenNarrowed();
    void updatesToAllWindowsLeaveTheActiveWindow_data();
    void updatesToAllWindowsLeaveTheActiveWindow();
    void clickOnTheBackgroundKeepsTheFocus();
    void newWindowOpensLargeEnoughForTheForm();
    void initialUpdateRegistersTheWindow();
    void settingsRefreshMeasuresTheFormFontAgain();
    void typeMarkDeleteSaveAndReopen();

private:
    void press(int key, Qt::KeyboardModifiers mods = Qt::NoModifier);
    bool chooseMenuItem(unsigned id);

    QTemporaryDir config_;
    QTemporaryDir files_;
    using Fixture = test::MainFrameFixture<CMainFrame, TestApp>;
    std::unique_ptr<Fixture> fx_;
    QList<Message> messages_;
    int answer_ = IDYES;
};

void ViewCommandsTest::initTestCase()
{
    qputenv("XDG_CONFIG_HOME", config_.path().toUtf8());
}

void ViewCommandsTest::init()
{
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
    SetInsertFileDialog({});
    fx_.reset();
}

void ViewCommandsTest::press(int key, Qt::KeyboardModifiers mods)
{
    QWidget *target = QApplication::focusWidget();
    QVERIFY(target);
    QTest::keyClick(target, Qt::Key(key), mods);
}

// Chooses the item of command id in the window's menu bar, as a click does: the
// popup is updated first, and a grey item cannot be chosen.
bool ViewCommandsTest::chooseMenuItem(unsigned id)
{
    QAction *a = fx_->MenuAction(id);
    if (!a || !a->isEnabled())
        return false;
    a->trigger();
    return true;
}

void ViewCommandsTest::insertInEmptyDatabaseAppendsRecordOne()
{
    CTavirView *v = fx_->Open(writeDatabase(files_.filePath("empty.tvx"), {"Name", "Ort"}, {}));
    QVERIFY(v);
    v->setFocus();
    press(Qt::Key_I, Qt::ControlModifier);
    const PersonList &db = v->GetDocument()->Database();
    QCOMPARE(db.GetRecordCount(), 1);
    QCOMPARE(v->currentRecord(), 1);
    QCOMPARE(v->currentPosition(), db.GetHeadPosition());
    QVERIFY(v->GetDocument()->IsModified());
    QLineEdit *edit = v->form()->editBox(0);
    QVERIFY(edit->isEnabled());
    QCOMPARE(QApplication::focusWidget(), edit);
    QTest::keyClicks(edit, "Meier");
    QCOMPARE(valueAt(db, 1, 1), QString("Meier"));
}

void ViewCommandsTest::insertGoesBeforeTheCurrentRecord()
{
    CTavirView *v = fx_->Open(writeDatabase(files_.filePath("three.tvx"), {"A", "B"}, numberedRows(3, 2)));
    CTavirView *w = fx_->NewWindow(v);
    QVERIFY(w && w != v);
    fx_->Activate(w);
    w->runCommand(cmd::LastRecord);
    QCOMPARE(w->currentRecord(), 3);
    fx_->Activate(v);
    v->runCommand(cmd::NextRecord);
    v->form()->editBox(1)->setFocus();
    press(Qt::Key_I, Qt::ControlModifier);
    const PersonList &db = v->GetDocument()->Database();
    QCOMPARE(db.GetRecordCount(), 4);
    QCOMPARE(v->currentRecord(), 2);
    QCOMPARE(valueAt(db, 2, 1), QString());
    QCOMPARE(valueAt(db, 3, 1), QString("r2f1"));
    QCOMPARE(v->currentField(), 1);
    QCOMPARE(v->form()->editBox(0)->text(), QString());
    // The other window still shows its record, now number 4.
    QCOMPARE(w->currentRecord(), 4);
    QCOMPARE(w->form()->editBox(0)->text(), QString("r3f1"));
}

void ViewCommandsTest::deleteAsksAndOnlyYesDeletes_data()
{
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
    CTavirView *v = fx_->Open(writeDatabase(files_.filePath("del.tvx"), {"A"}, numberedRows(3, 1)));
    answer_ = answer;
    v->form()->editBox(0)->setFocus();
    press(Qt::Key_D, Qt::ControlModifier);
    QCOMPARE(messages_.size(), 1);
    QCOMPARE(messages_[0].text, QString("Wollen Sie den Datensatz wirklich löschen?"));
    QCOMPARE(messages_[0].type, unsigned(MB_YESNOCANCEL | MB_ICONQUESTION));
    const PersonList &db = v->GetDocument()->Database();
    QCOMPARE(db.GetRecordCount(), remaining);
    QCOMPARE(v->GetDocument()->IsModified(), remaining == 2);
    QCOMPARE(v->form()->editBox(0)->text(), remaining == 2 ? QString("r2f1") : QString("r1f1"));
}

void ViewCommandsTest::deletingAtTheEnds_data()
{
    QTest::addColumn<int>("records");
    QTest::addColumn<int>("at");
    QTest::addColumn<int>("current");  // afterwards
    QTest::addColumn<QString>("shown");
    QTest::newRow("last of five makes four current") << 5 << 5 << 4 << "r4f1";
    QTest::newRow("first of five keeps number 1") << 5 << 1 << 1 << "r2f1";
    QTest::newRow("only record leaves none") << 1 << 1 << 0 << "";
}

void ViewCommandsTest::deletingAtTheEnds()
{
    QFETCH(int, records);
    QFETCH(int, at);
    QFETCH(int, current);
    QFETCH(QString, shown);
    CTavirView *v = fx_->Open(writeDatabase(files_.filePath("ends.tvx"), {"A"}, numberedRows(records, 1)));
    for (int i = 1; i < at; ++i)
        v->runCommand(cmd::NextRecord);
    QVERIFY(chooseMenuItem(cmd::DeleteRecord));
    QCOMPARE(v->currentRecord(), current);
    QCOMPARE(static_cast<bool>(v->currentPosition()), current != 0);
    QCOMPARE(v->form()->editBox(0)->text(), shown);
    QCOMPARE(v->form()->editBox(0)->isEnabled(), current != 0);
    if (current == 0)
        QCOMPARE(fx_->frame->GetMessageText(), QString());
    else
        QVERIFY(
            fx_->frame->GetMessageText().startsWith(QString("Datensatz %1 von %2, ").arg(current).arg(records - 1)));
}

void ViewCommandsTest::cutDoesNotAsk()
{
    CTavirView *v = fx_->Open(writeDatabase(files_.filePath("cut.tvx"), {"A", "B"}, numberedRows(2, 2)));
    v->form()->editBox(0)->setFocus();
    press(Qt::Key_X, Qt::ControlModifier);
    QVERIFY(messages_.isEmpty());
    QCOMPARE(v->GetDocument()->Database().GetRecordCount(), 1);
    QCOMPARE(QGuiApplication::clipboard()->text(), QString("r1f1\r\nr1f2\r\n"));
    QCOMPARE(v->form()->editBox(0)->text(), QString("r2f1"));
}

void ViewCommandsTest::copyThenPasteIntoAnotherDatabase()
{
    CTavirView *from =
        fx_->Open(writeDatabase(files_.filePath("from.tvx"), {"Name", "Vorname", "Ort"}, {{"Meier", "", "Köln"}}));
    fx_->frame->SendCommand(cmd::EditCopy);
    QCOMPARE(QGuiApplication::clipboard()->text(), QString("Meier\r\n\r\nKöln\r\n"));
    QVERIFY(!from->GetDocument()->IsModified());
    CTavirView *to =
        fx_->Open(writeDatabase(files_.filePath("to.tvx"), {"Name", "Vorname", "Ort"}, numberedRows(2, 3)));
    to->runCommand(cmd::NextRecord);
    to->form()->editBox(0)->setFocus();
    press(Qt::Key_V, Qt::ControlModifier);
    const PersonList &db = to->GetDocument()->Database();
    QCOMPARE(db.GetRecordCount(), 3);
    QCOMPARE(to->currentRecord(), 2);
    QCOMPARE(valueAt(db, 2, 1), QString("Meier"));
    QCOMPARE(valueAt(db, 2, 2), QString());
    QCOMPARE(valueAt(db, 2, 3), QString("Köln"));
    QCOMPARE(to->form()->editBox(2)->text(), QString("Köln"));
    QVERIFY(to->GetDocument()->IsModified());
}

void ViewCommandsTest::ctrlCInAnEditBoxCopiesTheRecord()
{
    CTavirView *v = fx_->Open(writeDatabase(files_.filePath("ctrlc.tvx"), {"A", "B"}, numberedRows(1, 2)));
    QGuiApplication::clipboard()->clear();
    QLineEdit *edit = v->form()->editBox(1);
    edit->setFocus();
    edit->setSelection(0, 2);
    press(Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), QString("r1f1\r\nr1f2\r\n"));
}

void ViewCommandsTest::pasteCutsLongLinesAndFillsMissingFields()
{
    CTavirView *v = fx_->Open(writeDatabase(files_.filePath("long.tvx"), {"A", "B", "C"}, {}));
    const QString longLine(300, QChar('x'));
    QGuiApplication::clipboard()->setText(longLine + "\r\nB");
    fx_->frame->SendCommand(cmd::EditPaste);
    const PersonList &db = v->GetDocument()->Database();
    QCOMPARE(db.GetRecordCount(), 1);
    QCOMPARE(valueAt(db, 1, 1), QString(MaxValueLength, QChar('x')));
    QCOMPARE(valueAt(db, 1, 2), QString("B"));
    QCOMPARE(valueAt(db, 1, 3), QString());
    QCOMPARE(v->form()->editBox(0)->text().size(), MaxValueLength);
}

void ViewCommandsTest::pasteSplitsLinesOfEveryEnding_data()
{
    QTest::addColumn<QString>("clipboard");
    QTest::newRow("CR LF") << "Meier\r\nHans\r\n";
    QTest::newRow("LF alone, as other programs here write") << "Meier\nHans\n";
    QTest::newRow("CR alone") << "Meier\rHans";
}

void ViewCommandsTest::pasteSplitsLinesOfEveryEnding()
{
    QFETCH(QString, clipboard);
    CTavirView *v = fx_->Open(writeDatabase(files_.filePath("ends.tvx"), {"A", "B", "C"}, {}));
    QGuiApplication::clipboard()->setText(clipboard);
    fx_->frame->SendCommand(cmd::EditPaste);
    const PersonList &db = v->GetDocument()->Database();
    QCOMPARE(db.GetRecordCount(), 1);
    QCOMPARE(valueAt(db, 1, 1), QString("Meier"));
    QCOMPARE(valueAt(db, 1, 2), QString("Hans"));
    QCOMPARE(valueAt(db, 1, 3), QString());
}

void ViewCommandsTest::pasteInEmptyDatabaseAppendsRecordOne()
{
    CTavirView *v = fx_->Open(writeDatabase(files_.filePath("pe.tvx"), {"A"}, {}));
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
    CTavirView *v = fx_->Open(writeDatabase(files_.filePath("full.tvx"), {"A"}, numberedRows(MaxRecords, 1)));
    QGuiApplication::clipboard()->setText("neu\r\n");
    fx_->frame->SendCommand(command);
    QCOMPARE(messages_.size(), 1);
    QCOMPARE(messages_[0].text, LoadQString(345));
    QCOMPARE(messages_[0].type, unsigned(MB_OK | MB_ICONEXCLAMATION));
    QCOMPARE(v->GetDocument()->Database().GetRecordCount(), MaxRecords);
    QVERIFY(!v->GetDocument()->IsModified());
}

void ViewCommandsTest::markAllAndUnmarkAllLeaveModifiedFlag()
{
    CTavirView *v = fx_->Open(writeDatabase(files_.filePath("mark.tvx"), {"A"}, numberedRows(3, 1)));
    CTavirView *w = fx_->NewWindow(v);
    fx_->Activate(v);
    const PersonList &db = v->GetDocument()->Database();
    v->form()->editBox(0)->setFocus();
    press(Qt::Key_M, Qt::ControlModifier);
    QCOMPARE(db.GetMarkedCount(), 3);
    QVERIFY(!v->GetDocument()->IsModified());
    QVERIFY(v->form()->markBox()->isChecked());
    QVERIFY(w->form()->markBox()->isChecked());
    v->GetDocument()->SetModifiedFlag(true);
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
    QFile(path).open(QIODevice::WriteOnly);
    CTavirView *v = fx_->Open(path);
    QVERIFY(v);
    const PersonList &db = v->GetDocument()->Database();
    QCOMPARE(db.GetFieldCount(), 0);
    QCOMPARE(db.GetRecordCount(), 1);
    QVERIFY(chooseMenuItem(cmd::MarkAll));
    QCOMPARE(db.GetMarkedCount(), 1);
    QVERIFY(chooseMenuItem(cmd::UnmarkAll));
    QCOMPARE(db.GetMarkedCount(), 0);
    QVERIFY(!chooseMenuItem(cmd::UnmarkAll));
}

// Save (menu, F2 and its toolbar button) is grey on a database just opened and
// becomes available with the first typed character.
void ViewCommandsTest::saveIsEnabledByTheFirstEdit()
{
    CTavirView *v = fx_->Open(writeDatabase(files_.filePath("save.tvx"), {"A", "B"}, numberedRows(2, 2)));
    QVERIFY(v);
    fx_->frame->OnIdleUpdate();
    QVERIFY(!fx_->frame->QueryCommand(cmd::FileSave).IsEnabled());
    QVERIFY(!fx_->frame->ToolBarAction(cmd::FileSave)->isEnabled());
    press(Qt::Key_F2);
    QVERIFY(messages_.isEmpty());
    QVERIFY(!v->GetDocument()->IsModified());

    v->form()->editBox(0)->setFocus();
    press(Qt::Key_X);
    QVERIFY(v->GetDocument()->IsModified());
    fx_->frame->OnIdleUpdate();
    QVERIFY(fx_->frame->QueryCommand(cmd::FileSave).IsEnabled());
    QVERIFY(fx_->frame->ToolBarAction(cmd::FileSave)->isEnabled());
    press(Qt::Key_F2);
    QTRY_VERIFY(!v->GetDocument()->IsModified());
    CTavirDoc back;
    QVERIFY(back.OnOpenDocument(ToPath(files_.filePath("save.tvx"))));
    // What the box shows (the x typed at the cursor) is what the file holds.
    QVERIFY(v->form()->editBox(0)->text().contains('x'));
    QCOMPARE(valueAt(back.Database(), 1, 1), v->form()->editBox(0)->text());
}

void ViewCommandsTest::deleteMarkedAsksAndStartsAtFirstRecord()
{
    CTavirView *v = fx_->Open(writeDatabase(files_.filePath("dm.tvx"), {"A"}, numberedRows(5, 1)));
    CTavirView *w = fx_->NewWindow(v);
    fx_->Activate(w);
    w->runCommand(cmd::LastRecord);
    fx_->Activate(v);
    for (int record : {2, 4}) {
        v->runCommand(cmd::FirstRecord);
        for (int i = 1; i < record; ++i)
            v->runCommand(cmd::NextRecord);
        QCheckBox *box = v->form()->markBox();
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
    }
    const PersonList &db = v->GetDocument()->Database();
    QCOMPARE(db.GetMarkedCount(), 2);
    answer_ = IDNO;
    QVERIFY(chooseMenuItem(cmd::DeleteMarked));
    QCOMPARE(db.GetRecordCount(), 5);
    answer_ = IDYES;
    QVERIFY(chooseMenuItem(cmd::DeleteMarked));
    QCOMPARE(messages_.last().text, QString("Wollen Sie die Datensätze wirklich löschen?"));
    QCOMPARE(db.GetRecordCount(), 3);
    QCOMPARE(db.GetMarkedCount(), 0);
    QCOMPARE(valueAt(db, 1, 1), QString("r1f1"));
    QCOMPARE(valueAt(db, 2, 1), QString("r3f1"));
    QCOMPARE(valueAt(db, 3, 1), QString("r5f1"));
    for (CTavirView *view : {v, w}) {
        QCOMPARE(view->currentRecord(), 1);
        QCOMPARE(view->form()->editBox(0)->text(), QString("r1f1"));
    }
    QVERIFY(v->GetDocument()->IsModified());
}

void ViewCommandsTest::insertFromFileMergesAndReports()
{
    const QString source = writeDatabase(files_.filePath("source.tvx"), {"&Telefon", "Name", "Sonst"},
                                         {{"0221", "Meier", "x"}, {"0228", "Schulz", "y"}});
    CTavirView *v = fx_->Open(writeDatabase(files_.filePath("dest.tvx"), {"Name", "Telefon"}, numberedRows(2, 2)));
    CTavirDoc &doc = *v->GetDocument();
    doc.printSettings.headerText = "Kopf";
    doc.fileFormat = FormatVersion1;
    const std::string pathBefore = doc.GetPathName();
    fx_->frame->insertFilterIndex = 3;
    int offered = 0;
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
    QCOMPARE(valueAt(db, 2, 1), QString("Meier"));
    QCOMPARE(valueAt(db, 2, 2), QString("0221"));
    QCOMPARE(valueAt(db, 3, 1), QString("Schulz"));
    QCOMPARE(valueAt(db, 4, 1), QString("r2f1"));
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
    CTavirView *v = fx_->Open(writeDatabase(files_.filePath("d2.tvx"), {"Name"}, numberedRows(2, 1)));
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
    QTest::newRow("fields, no records") << 2 << 0 << 0 << true << "X---X---";
    QTest::newRow("records, none marked") << 2 << 3 << 0 << true << "XXXXX-X-";
    QTest::newRow("some marked") << 2 << 3 << 1 << false << "XXXX-XXX";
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
    CTavirView *v = fx_->Open(writeDatabase(files_.filePath("rules.tvx"), names, numberedRows(records, fields)));
    PersonList &db = v->GetDocument()->Database();
    for (int i = 0; i < marked; ++i)
        db.ToggleMark(db.FindIndex(i));
    if (clipboardText)
        QGuiApplication::clipboard()->setText("x");
    else
        QGuiApplication::clipboard()->clear();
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

void ViewCommandsTest::contextMenuOpensAtTheClick()
{
    CTavirView *v = fx_->Open(writeDatabase(files_.filePath("ctx.tvx"), {"A"}, numberedRows(2, 1)));
    CRecordForm *form = v->form();
    const QPoint at(3, 3);  // the form's background, left of the field frame
    QTest::mouseClick(form, Qt::RightButton, {}, at);
    QMenu *menu = v->findChild<QMenu *>("contextMenu135");
    QVERIFY(menu);
    QTRY_VERIFY(menu->isVisible());
    QCOMPARE(menu->pos(), form->mapToGlobal(at));
    QCOMPARE(QApplication::focusWidget(), v->form()->editBox(0));
    QStringList texts;
    for (QAction *a : menu->actions())
        texts << a->text();
    QVERIFY2(texts.contains("&Bearbeiten"), qPrintable(texts.join('|')));
    QVERIFY(texts.contains("Datensatz &suchen...\tF3"));
    menu->close();
}

void ViewCommandsTest::switchViewKeepsTheCurrentRecord()
{
    CTavirView *v = fx_->Open(writeDatabase(files_.filePath("f9.tvx"), {"A", "B"}, numberedRows(3, 2)));
    const CCmdUI ui = fx_->frame->QueryCommand(cmd::SwitchView);
    QVERIFY(ui.IsEnabled());
    QCOMPARE(ui.Text(), QString("&Listenansicht\tF9"));
    v->runCommand(cmd::NextRecord);
    v->form()->editBox(1)->setFocus();
    press(Qt::Key_F9);
    QVERIFY(v->isListMode());
    QVERIFY(v->form() == nullptr);
    QCOMPARE(v->currentRecord(), 2);
    QCOMPARE(v->currentField(), 2);
    QCOMPARE(fx_->frame->QueryCommand(cmd::SwitchView).Text(), QString("&Formularansicht\tF9"));
    press(Qt::Key_F9);
    QVERIFY(!v->isListMode());
    QCOMPARE(v->currentRecord(), 2);
    QCOMPARE(v->form()->focusedField(), 2);
}

void ViewCommandsTest::otherWindowFollowsDeletion()
{
    CTavirView *v = fx_->Open(writeDatabase(files_.filePath("follow.tvx"), {"A"}, numberedRows(3, 1)));
    CTavirView *w = fx_->NewWindow(v);
    fx_->Activate(w);
    w->runCommand(cmd::LastRecord);
    fx_->Activate(v);
    v->runCommand(cmd::LastRecord);
    fx_->frame->SendCommand(cmd::EditCut);  // removes the record the other window shows
    QCOMPARE(w->currentRecord(), 2);
    QCOMPARE(w->currentPosition(), w->GetDocument()->Database().GetTailPosition());
    QCOMPARE(w->form()->editBox(0)->text(), QString("r2f1"));
    // Typing in one window shows in the other at once.
    QLineEdit *edit = v->form()->editBox(0);
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, "neu");
    QCOMPARE(w->form()->editBox(0)->text(), QString("neu"));
}

void ViewCommandsTest::onlyTheActiveWindowWritesTheStatusPane()
{
    CTavirView *v = fx_->Open(writeDatabase(files_.filePath("status.tvx"), {"A"}, numberedRows(3, 1)));
    CTavirView *w = fx_->NewWindow(v);
    fx_->Activate(w);
    w->runCommand(cmd::LastRecord);
    QVERIFY(fx_->frame->GetMessageText().startsWith("Datensatz 3 von 3"));
    fx_->Activate(v);
    QVERIFY(fx_->frame->GetMessageText().startsWith("Datensatz 1 von 3"));
    // A change the other window refreshes on does not overwrite the pane.
    QLineEdit *edit = v->form()->editBox(0);
    edit->setFocus();
    QTest::keyClicks(edit, "z");
    QVERIFY2(fx_->frame->GetMessageText().startsWith("Datensatz 1 von 3"), qPrintable(fx_->frame->GetMessageText()));
}

void ViewCommandsTest::closingTheLastWindowClearsTheStatusPane()
{
    fx_->Open(writeDatabase(files_.filePath("first.tvx"), {"A"}, numberedRows(2, 1)));
    CTavirView *second = fx_->Open(writeDatabase(files_.filePath("second.tvx"), {"A"}, numberedRows(3, 1)));
    second->runCommand(cmd::LastRecord);
    QVERIFY(fx_->frame->GetMessageText().startsWith("Datensatz 3 von 3"));
    fx_->frame->SendCommand(cmd::FileClose);
    QTest::qWait(1);
    QTRY_VERIFY2(fx_->frame->GetMessageText().startsWith("Datensatz 1 von 2"),
                 qPrintable(fx_->frame->GetMessageText()));
    fx_->frame->SendCommand(cmd::FileClose);
    QTest::qWait(1);
    QTRY_COMPARE(fx_->frame->GetMessageText(), LoadQString(57345));
}

// Three form windows side by side in a frame too narrow for them: each keeps the
// width its navigation bar and whole mark box need; list windows share it out.
void ViewCommandsTest::formWindowKeepsItsMarkBoxWhenNarrowed()
{
    CTavirView *v = fx_->Open(writeDatabase(files_.filePath("narrow.tvx"), {"A", "B"}, numberedRows(2, 2)));
    QList<CTavirView *> views = {v, fx_->NewWindow(v), fx_->NewWindow(v)};
    fx_->frame->resize(700, fx_->frame->height());
    QCoreApplication::processEvents();
    fx_->frame->MdiArea()->tileSubWindows();
    QCoreApplication::processEvents();
    for (CTavirView *w : views) {
        CRecordForm *form = w->form();
        QVERIFY(form);
        QVERIFY(form->navigationButton(3)->isVisible());
        QCheckBox *mark = form->markBox();
        QVERIFY(mark->isVisible());
        QVERIFY(mark->width() >= mark->sizeHint().width());
        QVERIFY(mark->geometry().right() < form->width());
    }
    const int formMinimum = FormMinimumWidth(v->form()->metrics());
    for (CTavirView *w : views)
        w->runCommand(cmd::SwitchView);
    QCoreApplication::processEvents();
    fx_->frame->MdiArea()->tileSubWindows();
    QCoreApplication::processEvents();
    QVERIFY2(v->width() < formMinimum, qPrintable(QString::number(v->width())));
}

void ViewCommandsTest::focusReturnsWhenTheWindowIsActivatedAgain()
{
    CTavirView *v = fx_->Open(writeDatabase(files_.filePath("focus.tvx"), {"A", "B", "C"}, numberedRows(2, 3)));
    v->form()->editBox(2)->setFocus();
    QCOMPARE(QApplication::focusWidget(), v->form()->editBox(2));
    CTavirView *w = fx_->NewWindow(v);
    QVERIFY(w);
    fx_->Activate(w);
    QVERIFY(!v->isAncestorOf(QApplication::focusWidget()));
    fx_->Activate(v);
    // The window was restored to a small size in between and got its rows again:
    // the focus goes back to the third field's box.
    QCOMPARE(QApplication::focusWidget(), v->form()->editBox(2));
    QCOMPARE(v->form()->editBox(2)->text(), QString("r1f3"));
    // Coming back does not select the text: typing goes in at the cursor, which
    // stands at the start of a value the box has just shown.
    QVERIFY(!v->form()->editBox(2)->hasSelectedText());
    QTest::keyClicks(v->form()->editBox(2), "X");
    QCOMPARE(valueAt(v->GetDocument()->Database(), 1, 3), QString("Xr1f3"));
}

// A change announced to every window (new fields, a repeated initial update)
// moves the focus into the first row of the window the user works in; the other
// window keeps that row for when it is activated, and does not pull the focus
// (and with it the activation) over to itself.
void ViewCommandsTest::updatesToAllWindowsLeaveTheActiveWindow_data()
{
    QTest::addColumn<int>("hint");
    QTest::newRow("fields changed") << int(HINT_FIELDS_CHANGED);
    QTest::newRow("initial update again") << int(HINT_REINITIALIZE);
}

void ViewCommandsTest::updatesToAllWindowsLeaveTheActiveWindow()
{
    QFETCH(int, hint);
    CTavirView *v = fx_->Open(writeDatabase(files_.filePath("both.tvx"), {"A", "B", "C"}, numberedRows(2, 3)));
    CTavirView *w = fx_->NewWindow(v);
    QVERIFY(w);
    fx_->frame->SendCommand(cmd::WindowTile);
    for (CTavirView *view : {w, v}) {
        fx_->Activate(view);
        view->form()->editBox(2)->setFocus();
    }
    QCOMPARE(fx_->frame->GetActiveView(), v);
    v->GetDocument()->UpdateAllViews(nullptr, 0, hint);
    QTest::qWait(1);
    QCOMPARE(fx_->frame->GetActiveView(), v);
    QCOMPARE(QApplication::focusWidget(), v->form()->editBox(0));
    fx_->Activate(w);
    QCOMPARE(QApplication::focusWidget(), w->form()->editBox(0));
}

void ViewCommandsTest::clickOnTheBackgroundKeepsTheFocus()
{
    CTavirView *v = fx_->Open(writeDatabase(files_.filePath("click.tvx"), {"A", "B", "C"}, numberedRows(1, 3)));
    QLineEdit *edit = v->form()->editBox(1);
    QTest::mouseClick(edit, Qt::LeftButton);
    QCOMPARE(QApplication::focusWidget(), edit);
    QTest::keyClick(edit, Qt::Key_End);
    QTest::mouseClick(v->form(), Qt::LeftButton, {}, QPoint(3, v->form()->height() / 2));
    QCOMPARE(QApplication::focusWidget(), edit);
    QTest::keyClicks(QApplication::focusWidget(), "Z");
    QCOMPARE(valueAt(v->GetDocument()->Database(), 1, 2), QString("r1f2Z"));
}

void ViewCommandsTest::newWindowOpensLargeEnoughForTheForm()
{
    CTavirView *v = fx_->Open(writeDatabase(files_.filePath("size.tvx"), {"A", "B"}, numberedRows(1, 2)));
    v->GetParentFrame()->showNormal();
    CTavirView *w = fx_->NewWindow(v);
    QVERIFY(w);
    QTest::qWait(1);
    const QSize area = fx_->frame->MdiArea()->viewport()->size();
    QVERIFY(!w->GetParentFrame()->isMaximized());
    QCOMPARE(w->GetParentFrame()->size(), QSize(area.width() * 3 / 4, area.height() * 3 / 4));
    QVERIFY(w->form()->tall());
    QVERIFY(w->form()->editBox(1)->isVisible());
}

void ViewCommandsTest::initialUpdateRegistersTheWindow()
{
    CTavirView *v = fx_->Open(writeDatabase(files_.filePath("reg.tvx"), {"A"}, numberedRows(3, 1)));
    QCOMPARE(fx_->frame->viewWindowCount, 1);
    QCOMPARE(fx_->frame->viewWindows[0].data(), v);
    fx_->NewWindow(v);
    QCOMPARE(fx_->frame->viewWindowCount, 2);
    // Repeating the initial update registers again and starts at the first record.
    fx_->Activate(v);
    v->runCommand(cmd::LastRecord);
    v->GetDocument()->UpdateAllViews(nullptr, 0, HINT_REINITIALIZE);
    QCOMPARE(fx_->frame->viewWindowCount, 4);
    QCOMPARE(v->currentRecord(), 1);
    QCOMPARE(v->form()->editBox(0)->text(), QString("r1f1"));
}

void ViewCommandsTest::settingsRefreshMeasuresTheFormFontAgain()
{
    CTavirView *v = fx_->Open(writeDatabase(files_.filePath("font.tvx"), {"A", "B"}, numberedRows(1, 2)));
    const int before = v->form()->metrics().lineHeight;
    QFont big;
    big.setPixelSize(QFontMetrics(big).height() * 2);
    fx_->environment.formFontOverride = big;
    fx_->frame->RefreshViews();
    fx_->environment.formFontOverride.reset();
    const QFontMetrics fm(big);
    QCOMPARE(v->form()->metrics().lineHeight, fm.height() + std::max(0, fm.leading()) + 2);
    QVERIFY(v->form()->metrics().lineHeight > before);
    QCOMPARE(v->form()->editBox(0)->font().pixelSize(), big.pixelSize());
}

void ViewCommandsTest::typeMarkDeleteSaveAndReopen()
{
    const QString path = files_.filePath("session.tvx");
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
    doc.UpdateAllViews(nullptr, 0, HINT_COMMIT_EDIT);
    doc.Database().InsertField(0, "&Name");
    doc.Database().InsertField(1, "&Ort");
    doc.SetModifiedFlag();
    doc.UpdateAllViews(nullptr, 0, HINT_FIELDS_CHANGED);
    QCOMPARE(v->form()->rowCount(), 2);
    QCOMPARE(v->form()->label(1)->text(), QString("&Ort"));
    v->setFocus();
    for (int i = 1; i <= 10; ++i) {
        // Ctrl+I inserts before the current record (the first into the empty database).
        press(Qt::Key_I, Qt::ControlModifier);
        QLineEdit *name = v->form()->editBox(0);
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
    QCOMPARE(valueAt(db, 1, 1), QString("Name10"));
    QCOMPARE(valueAt(db, 10, 2), QString("Ort1"));
    // Mark records 1, 2 and 3 with the check box, moving on with Ctrl+PageDown.
    QCheckBox *box = v->form()->markBox();
    v->runCommand(cmd::FirstRecord);
    for (int i = 0; i < 3; ++i) {
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
        v->form()->editBox(0)->setFocus();
        press(Qt::Key_PageDown, Qt::ControlModifier);
    }
    QCOMPARE(db.GetMarkedCount(), 3);
    QVERIFY(chooseMenuItem(cmd::DeleteMarked));
    QCOMPARE(db.GetRecordCount(), 7);
    // F2 in an edit box saves; the new database asks for its name.
    fx_->app->savePath = path;
    v->form()->editBox(1)->setFocus();
    press(Qt::Key_F2);
    QCOMPARE(fx_->app->savePrompts, 1);
    QVERIFY(!v->GetDocument()->IsModified());
    fx_->frame->SendCommand(cmd::FileClose);
    QTest::qWait(1);
    QVERIFY(fx_->frame->MdiArea()->subWindowList().isEmpty());

    CTavirView *back = fx_->Open(path);
    QVERIFY(back);
    const PersonList &reread = back->GetDocument()->Database();
    QCOMPARE(reread.GetRecordCount(), 7);
    for (int r = 1; r <= 7; ++r) {
        QCOMPARE(valueAt(reread, r, 1), QString("Name%1").arg(8 - r));
        QCOMPARE(valueAt(reread, r, 2), QString("Ort%1").arg(8 - r));
    }
    QCOMPARE(back->form()->editBox(0)->text(), QString("Name7"));
    QVERIFY(fx_->frame->GetMessageText().startsWith("Datensatz 1 von 7, "));
    QVERIFY(!back->form()->markBox()->isChecked());
}

QTEST_MAIN(ViewCommandsTest)
#include "viewcommands_test.moc"
