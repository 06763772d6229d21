// The field definition dialog driven by clicks and typing. Groups: the button
// states for field counts 0, 1, 31 and 32; rename and insert with their duplicate
// message; delete with and without records and its question; what closing keeps.
#include "guiTestSupport.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>

#include "dialogs/CFieldsDialog.h"
#include "framework/CWinApp.h"

using namespace tavir;
using namespace tavir::test;

namespace {

// Compared with the recorded message as a whole, so wording, line break and punctuation must match
// exactly.
const QString Duplicate = QStringLiteral("Dieser Feldname existiert schon!\nGeben Sie dem Feld einen anderen Namen.");
const QString AskDelete = QStringLiteral("Wollen Sie das Datenfeld wirklich löschen?");

// The fields must exist before the records, since the values are then written by field index. A
// value is the field's name followed by the record's number, counted from 0: field "Ort" in the
// second record made holds "Ort1". The insert test relies on this prefix to recognise values that
// have moved.
void Fill(PersonList &db, const QStringList &fields, int records)
{
    for (int i = 0; i < fields.size(); ++i)
        db.InsertField(i, ToAnsi(fields[i]));
    for (int r = 0; r < records; ++r) {
        // The returned position is what the values are written through, so the helper does not
        // depend on where the new record lands among the others.
        AddResult a = NewRecordBefore(db, RecordPosition());
        for (int i = 0; i < fields.size(); ++i)
            db.GetAt(a.pos).SetValue(i, ToAnsi(fields[i]) + std::to_string(r));
    }
}

// Reads the names from the database, while ListEntries reads them from the list widget. Tests
// compare both with the same expected list, so a change that reaches only one of the two is
// caught.
QStringList FieldNames(const PersonList &db)
{
    QStringList n;
    for (int i = 0; i < db.GetFieldCount(); ++i)
        n << FromAnsi(db.GetFieldName(i));
    return n;
}

QStringList ListEntries(const CFieldsDialog &d)
{
    QStringList n;
    for (int i = 0; i < d.FieldList()->count(); ++i)
        n << d.FieldList()->item(i)->text();
    return n;
}

}  // namespace

// The dialog's initialisation is protected; a test subclass reaches it.
class TestFieldsDialog : public CFieldsDialog {
public:
    using CFieldsDialog::CFieldsDialog;
    // Must be called after construction and before a test touches the widgets, because
    // OnInitDialog does the filling. It uses show() and not exec(), so control returns to the test
    // and no modal loop blocks it.
    void Init()
    {
        OnInitDialog();
        show();
    }
};

class FieldsDialogTest : public QObject {
    Q_OBJECT
private slots:
    void buttonStatesFollowFieldCount_data();
    void buttonStatesFollowFieldCount();
    void openingSelectsFirstField();
    void renameRules_data();
    void renameRules();
    void insertAfterSelectedField_data();
    void insertAfterSelectedField();
    void insertingTheThirtySecondFieldDisablesInsert();
    void altLettersNeverTypeIntoTheNameBox();
    void deleteAsksOnlyWithRecords_data();
    void deleteAsksOnlyWithRecords();
    void deletingTheOnlyFieldLeavesNoRecords();
    void closingDropsUnappliedName();
    void nameLongerThan255IsRefused();
    void returnPressesFocusedButtonElseOk();
};

// The rows sit on both edges of the allowed range: 0 fields leave nothing to rename or delete, 31
// still leave room for one more, and 32 are the limit at which insert alone is disabled.
void FieldsDialogTest::buttonStatesFollowFieldCount_data()
{
    QTest::addColumn<int>("fields");
    QTest::addColumn<bool>("rename");
    QTest::addColumn<bool>("insert");
    QTest::addColumn<bool>("remove");
    QTest::newRow("no field") << 0 << false << true << false;
    QTest::newRow("one field") << 1 << true << true << true;
    QTest::newRow("31 fields") << 31 << true << true << true;
    QTest::newRow("32 fields") << 32 << true << false << true;
}

void FieldsDialogTest::buttonStatesFollowFieldCount()
{
    QFETCH(int, fields);
    QFETCH(bool, rename);
    QFETCH(bool, insert);
    QFETCH(bool, remove);
    PersonList db;
    QStringList names;
    // Numbered names keep the fields distinct, so the duplicate rule does not interfere with the
    // count under test.
    for (int i = 0; i < fields; ++i)
        names << QStringLiteral("Feld%1").arg(i);
    Fill(db, names, 0);
    TestFieldsDialog d(db);
    d.Init();
    QCOMPARE(d.RenameButton()->isEnabled(), rename);
    QCOMPARE(d.InsertButton()->isEnabled(), insert);
    QCOMPARE(d.DeleteButton()->isEnabled(), remove);
}

void FieldsDialogTest::openingSelectsFirstField()
{
    PersonList db;
    Fill(db, {"&Name", "Ort"}, 0);
    TestFieldsDialog d(db);
    d.Init();
    QCOMPARE(ListEntries(d), QStringList({"&Name", "Ort"}));  // as stored, ampersands too
    QCOMPARE(d.FieldList()->currentRow(), 0);
    QCOMPARE(d.NameBox()->text(), QStringLiteral("&Name"));
    QCOMPARE(d.NameBox()->selectedText(), QStringLiteral("&Name"));
    // Moving the selection from code must refresh the name box just as opening does, with the
    // whole name selected so that typing replaces it.
    d.FieldList()->setCurrentRow(1);
    QCOMPARE(d.NameBox()->text(), QStringLiteral("Ort"));
    QCOMPARE(d.NameBox()->selectedText(), QStringLiteral("Ort"));
}

void FieldsDialogTest::renameRules_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<QString>("message");
    QTest::newRow("new name") << 0 << "Vorname" << QStringList({"Vorname", "Ort", "&Tel"}) << "";
    // A field is not a duplicate of itself: "NAME" equals the old "Name" of row 0 when case is
    // ignored, yet the rename goes through and the new case is stored.
    QTest::newRow("case change alone") << 0 << "NAME" << QStringList({"NAME", "Ort", "&Tel"}) << "";
    // Against another field the comparison ignores case, so "ORT" typed on row 0 collides with
    // "Ort" on row 1. The list stays as it was.
    QTest::newRow("other field in other case") << 0 << "ORT" << QStringList({"Name", "Ort", "&Tel"}) << Duplicate;
    // Ampersands count as characters here: "T&el" and "&Tel" have the same letters but differ in
    // the place of the ampersand, so both may exist.
    QTest::newRow("ampersand makes it different") << 1 << "T&el" << QStringList({"Name", "T&el", "&Tel"}) << "";
    // An empty name is dropped without a message, unlike a duplicate, which is reported.
    QTest::newRow("empty name does nothing") << 1 << "" << QStringList({"Name", "Ort", "&Tel"}) << "";
}

void FieldsDialogTest::renameRules()
{
    QFETCH(int, row);
    QFETCH(QString, typed);
    QFETCH(QStringList, fields);
    QFETCH(QString, message);
    PersonList db;
    Fill(db, {"Name", "Ort", "&Tel"}, 2);
    TestFieldsDialog d(db);
    d.Init();
    // The row is chosen before the box is cleared and typed into, because a change of selection
    // writes the selected field's name into the box and would overwrite the typed text.
    d.FieldList()->setCurrentRow(row);
    d.NameBox()->clear();
    QTest::keyClicks(d.NameBox(), typed);
    // Created right before the click, so that it holds just what this click brings up.
    MessageRecorder messages;
    QTest::mouseClick(d.RenameButton(), Qt::LeftButton);
    QCOMPARE(FieldNames(db), fields);
    QCOMPARE(ListEntries(d), fields);
    // An empty expected message stands for no message box at all, not for a box with an empty
    // text.
    QCOMPARE(messages.Texts(), message.isEmpty() ? QStringList() : QStringList({message}));
    if (!message.isEmpty())
        QCOMPARE(messages.messages.front().type, unsigned(MB_OK | MB_ICONSTOP));
    // The selection stays on the renamed row, or on the row whose rename was refused, so the user
    // can go on from there.
    QCOMPARE(d.FieldList()->currentRow(), row);
}

// The rows follow one rule, new index = selected row + 1: row 2 gives 3, row 4 gives 5, and -1 for
// no selection gives 0, which also covers the empty database.
void FieldsDialogTest::insertAfterSelectedField_data()
{
    QTest::addColumn<int>("fields");
    QTest::addColumn<int>("row");  // selected before the insert, -1 none
    QTest::addColumn<int>("newIndex");
    QTest::newRow("into an empty database") << 0 << -1 << 0;
    QTest::newRow("after field 2 of five") << 5 << 2 << 3;
    QTest::newRow("after the last") << 5 << 4 << 5;
    QTest::newRow("nothing selected") << 5 << -1 << 0;
}

void FieldsDialogTest::insertAfterSelectedField()
{
    QFETCH(int, fields);
    QFETCH(int, row);
    QFETCH(int, newIndex);
    PersonList db;
    QStringList names;
    for (int i = 0; i < fields; ++i)
        names << QStringLiteral("F%1").arg(i);
    Fill(db, names, 2);
    TestFieldsDialog d(db);
    d.Init();
    // Init has already selected the first field if there is one, so -1 is needed here to clear
    // that selection. The text is set afterwards, since a selection change would replace it.
    d.FieldList()->setCurrentRow(row);
    d.NameBox()->setText(QStringLiteral("Neu"));
    MessageRecorder messages;
    QTest::mouseClick(d.InsertButton(), Qt::LeftButton);
    // The expected list gets the same insertion, and from here on its indices match the database's
    // new field order.
    names.insert(newIndex, QStringLiteral("Neu"));
    QCOMPARE(FieldNames(db), names);
    QCOMPARE(ListEntries(d), names);
    QCOMPARE(d.FieldList()->currentRow(), newIndex);
    QCOMPARE(d.NameBox()->selectedText(), QStringLiteral("Neu"));
    QVERIFY(d.RenameButton()->isEnabled());
    QVERIFY(d.DeleteButton()->isEnabled());
    QVERIFY(messages.messages.isEmpty());
    // Every record has an empty value at the new place and kept the others.
    for (RecordPosition pos = db.GetHeadPosition(); pos;) {
        Person &p = db.GetNext(pos);
        QCOMPARE(p.GetValue(newIndex), std::string());
        // Holds when an old field stood at the new place and had to move up. With five fields and
        // new index 3, names[4] is "F3", and the first record's value there is "F30", whose first
        // two characters match. After the last field (5 > 5 is false) nothing moved, so there is
        // nothing to compare.
        if (fields > newIndex)
            QCOMPARE(FromAnsi(p.GetValue(newIndex + 1)).left(names[newIndex + 1].size()), names[newIndex + 1]);
    }
    // The same name again is a duplicate.
    QTest::mouseClick(d.InsertButton(), Qt::LeftButton);
    // The name box still holds "Neu" from the first insert. The recorder was empty until this
    // click, so one entry means one message, and the field count shows that nothing was added.
    QCOMPARE(messages.Texts(), QStringList({Duplicate}));
    QCOMPARE(db.GetFieldCount(), fields + 1);
}

// Alt with the letter of the disabled insert button, or with a letter that names
// nothing, leaves the name box as typed; the enabled button's letter still works.
void FieldsDialogTest::altLettersNeverTypeIntoTheNameBox()
{
    CWinApp app;  // the program's application object brings the Alt guard
    PersonList db;
    QStringList names;
    // 32 fields fill the database, which is what disables the insert button.
    for (int i = 0; i < 32; ++i)
        names << QStringLiteral("F%1").arg(i);
    Fill(db, names, 0);
    TestFieldsDialog d(db);
    d.Init();
    d.activateWindow();
    // Alt shortcuts are matched against the active window, so without this wait the later key
    // presses could do nothing and the first half would pass without testing anything.
    QVERIFY(QTest::qWaitForWindowActive(&d));
    QVERIFY(!d.InsertButton()->isEnabled());
    d.NameBox()->setFocus();
    d.NameBox()->clear();
    QTest::keyClicks(d.NameBox(), "Vogel");
    // E is the insert button's letter, as the last step shows by inserting with it. The button is
    // disabled here, so the key must neither insert nor reach the box as text.
    QTest::keyClick(d.NameBox(), Qt::Key_E, Qt::AltModifier);
    QTest::keyClick(d.NameBox(), Qt::Key_X, Qt::AltModifier);
    QTest::keyClick(d.NameBox(), Qt::Key_Q, Qt::AltModifier);
    // Gives late events time to act. Comparing at once could miss a letter or an insert that
    // arrives through the event loop.
    QTest::qWait(150);
    QCOMPARE(d.NameBox()->text(), QString("Vogel"));
    QCOMPARE(db.GetFieldCount(), 32);
    // Row 31 is the last of the 32. Without records the deletion asks nothing, and it frees the
    // one place that enables insert again.
    d.FieldList()->setCurrentRow(31);
    d.NameBox()->setFocus();
    QTest::mouseClick(d.DeleteButton(), Qt::LeftButton);
    QCOMPARE(db.GetFieldCount(), 31);
    QVERIFY(d.InsertButton()->isEnabled());
    d.NameBox()->setFocus();
    d.NameBox()->setText("Neu");
    QTest::keyClick(d.NameBox(), Qt::Key_E, Qt::AltModifier);
    // Keeps polling, so the insert may take effect after keyClick has returned.
    QTRY_COMPARE(db.GetFieldCount(), 32);
}

void FieldsDialogTest::insertingTheThirtySecondFieldDisablesInsert()
{
    PersonList db;
    QStringList names;
    for (int i = 0; i < 31; ++i)
        names << QStringLiteral("F%1").arg(i);
    // Starts one below the limit, so that a single insert reaches it with the dialog open. The
    // button states must follow each change, not just the count found on opening.
    Fill(db, names, 0);
    TestFieldsDialog d(db);
    d.Init();
    d.NameBox()->setText(QStringLiteral("Letztes"));
    QTest::mouseClick(d.InsertButton(), Qt::LeftButton);
    QCOMPARE(db.GetFieldCount(), 32);
    QVERIFY(!d.InsertButton()->isEnabled());
    // The inserted field is the selected one, so this removes it again, without a question as
    // there are no records.
    QTest::mouseClick(d.DeleteButton(), Qt::LeftButton);
    QCOMPARE(db.GetFieldCount(), 31);
    QVERIFY(d.InsertButton()->isEnabled());
}

void FieldsDialogTest::deleteAsksOnlyWithRecords_data()
{
    QTest::addColumn<int>("records");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("deleted");
    // The prepared answer is No on purpose: had the question been asked, the field would have
    // stayed. Its deletion therefore confirms that no box was shown.
    QTest::newRow("no records: no question") << 0 << int(IDNO) << false << true;
    QTest::newRow("records, yes") << 3 << int(IDYES) << true << true;
    QTest::newRow("records, no") << 3 << int(IDNO) << true << false;
    // Cancel counts as No. Yes is the one answer in these rows that deletes.
    QTest::newRow("records, cancel") << 3 << int(IDCANCEL) << true << false;
}

void FieldsDialogTest::deleteAsksOnlyWithRecords()
{
    QFETCH(int, records);
    QFETCH(int, answer);
    QFETCH(bool, asked);
    QFETCH(bool, deleted);
    PersonList db;
    Fill(db, {"A", "B", "C"}, records);
    TestFieldsDialog d(db);
    d.Init();
    d.FieldList()->setCurrentRow(2);
    MessageRecorder messages;
    // The answer has to be in place before the click, because the question is put and answered
    // while the click is being handled.
    messages.answers = {answer};
    QTest::mouseClick(d.DeleteButton(), Qt::LeftButton);
    QCOMPARE(messages.Texts(), asked ? QStringList({AskDelete}) : QStringList());
    if (asked)
        QCOMPARE(messages.messages.front().type, unsigned(MB_YESNOCANCEL | MB_ICONQUESTION));
    QCOMPARE(FieldNames(db), deleted ? QStringList({"A", "B"}) : QStringList({"A", "B", "C"}));
    // Deleting one of several fields takes its values but keeps the records, whatever the answer
    // was.
    QCOMPARE(db.GetRecordCount(), records);
    if (deleted) {
        // The last field went: the new last one is selected and shown.
        QCOMPARE(d.FieldList()->currentRow(), 1);
        QCOMPARE(d.NameBox()->text(), QStringLiteral("B"));
    }
}

// Records cannot outlive the last field: after Yes, 1 field and 4 records become 0 and 0, and the
// buttons take the states of an empty database.
void FieldsDialogTest::deletingTheOnlyFieldLeavesNoRecords()
{
    PersonList db;
    Fill(db, {"Name"}, 4);
    TestFieldsDialog d(db);
    d.Init();
    MessageRecorder messages;
    messages.answers = {IDYES};
    QTest::mouseClick(d.DeleteButton(), Qt::LeftButton);
    QCOMPARE(db.GetFieldCount(), 0);
    QCOMPARE(db.GetRecordCount(), 0);
    QCOMPARE(d.NameBox()->text(), QString());
    QVERIFY(!d.RenameButton()->isEnabled());
    QVERIFY(!d.DeleteButton()->isEnabled());
    QVERIFY(d.InsertButton()->isEnabled());
}

void FieldsDialogTest::closingDropsUnappliedName()
{
    PersonList db;
    Fill(db, {"Name"}, 1);
    TestFieldsDialog d(db);
    d.Init();
    d.NameBox()->setText(QStringLiteral("Geändert"));
    // The new name exists only in the box, as Rename was not pressed. Escape goes to the dialog
    // itself, which closes without writing the name to the database.
    QTest::keyClick(&d, Qt::Key_Escape);
    QCOMPARE(FieldNames(db), QStringList({"Name"}));
    QVERIFY(!d.isVisible());
}

void FieldsDialogTest::nameLongerThan255IsRefused()
{
    PersonList db;
    Fill(db, {"Name"}, 0);
    TestFieldsDialog d(db);
    d.Init();
    QCOMPARE(d.NameBox()->maxLength(), 255);  // typing stops at 255
    MessageRecorder messages;
    // QLineEdit cuts text set from code to its maximum length as well, so the limit must be raised
    // first. 256 characters are the shortest text that breaks the rule, and the refusal must come
    // from the rename itself.
    d.NameBox()->setMaxLength(300);  // text set from elsewhere
    d.NameBox()->setText(QString(256, QLatin1Char('x')));
    QTest::mouseClick(d.RenameButton(), Qt::LeftButton);
    QCOMPARE(messages.Texts(), QStringList({QStringLiteral("Bitte geben Sie nicht mehr als 255 Zeichen ein.")}));
    QCOMPARE(FieldNames(db), QStringList({"Name"}));
}

QTEST_MAIN(FieldsDialogTest)
void FieldsDialogTest::returnPressesFocusedButtonElseOk()
{
    PersonList db;
    Fill(db, {"Name", "Ort"}, 0);
    TestFieldsDialog d(db);
    d.Init();
    QSignalSpy accepted(&d, &QDialog::accepted);
    d.NameBox()->setText(QStringLiteral("Telefon"));
    d.InsertButton()->setFocus(Qt::TabFocusReason);
    // The focused button takes Return ahead of OK: "Telefon" lands after the selected row 0, and
    // the spy shows that the dialog was not accepted.
    QTest::keyClick(d.InsertButton(), Qt::Key_Return);
    QCOMPARE(FieldNames(db), QStringList({"Name", "Telefon", "Ort"}));
    QCOMPARE(accepted.count(), 0);
    // In the name box Return is OK, which closes the dialog without applying the name.
    d.NameBox()->setFocus(Qt::TabFocusReason);
    d.NameBox()->setText(QStringLiteral("Fax"));
    QTest::keyClick(d.NameBox(), Qt::Key_Return);
    // The count goes from 0 to 1 with this Return, while "Fax" appears nowhere in the database.
    QCOMPARE(accepted.count(), 1);
    QCOMPARE(FieldNames(db), QStringList({"Name", "Telefon", "Ort"}));
}

#include "fieldsdialog_test.moc"
