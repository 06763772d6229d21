// The search command (F3) in a real main frame, driven by keys: "Suchen" with
// one, none and several hits in both presentations; stepping with the find-next
// box until it closes itself; the history of section "Find" (loading, shifting
// down, no write for the same text, the 32-character limit); the empty-text and
// combination rules; "&Alle markieren" and "Neue Daten&bank" with their counts;
// the enable rule of F3, F4, Ctrl+G and F5; the box closing when the database
// drops below two records.
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>

#include "dialogs/CNextBox.h"
#include "dialogs/CSearchDialog.h"
#include "dialogs/ViewSearch.h"
#include "framework/CMDIFrameWnd.h"
#include "resources/commandIds.h"
#include "resources/controlIds/searchDialogs.h"
#include "views/CRecordForm.h"
#include "searchFixture.h"

using namespace tavir;
using namespace tavir::test;

namespace {

// The search, "Alle markieren" and "Neue Datenbank" tests all compare against this one text,
// because the three commands report a lack of hits with the same message.
const QString NothingFound = QStringLiteral("Kein (weiterer) Eintrag gefunden!");

// The result is dereferenced without a null check by the callers, so id has to name a combo box of
// the dialog.
QComboBox *Combo(CDialog *d, int id)
{
    return d->Item<QComboBox>(id);
}

// Keeps the order of the box, so comparing the result checks the sequence of the entries as well
// as their texts.
QStringList ListOf(const QComboBox *box)
{
    QStringList l;
    for (int i = 0; i < box->count(); ++i)
        l << box->itemText(i);
    return l;
}

// Field 0 of the marked records, in database order. GetNext hands out the record at p and moves p
// on, and the loop ends once p is null.
QStringList MarkedNames(const PersonList &db)
{
    QStringList l;
    for (RecordPosition p = db.GetHeadPosition(); p;) {
        const Person &r = db.GetNext(p);
        if (r.IsMarked())
            l << FromAnsi(std::string(r.Value(0)));
    }
    return l;
}

}  // namespace

// Qt Test pairs a slot with its "_data" slot and runs it once per row, with init and cleanup
// around each run. Every row therefore starts with its own main frame, TAVIR.INI and empty list of
// message boxes, and no row can see the history or the windows of an earlier one. The tests open a
// database, drive the modal search dialog through search(), and then check the view, the recorded
// messages and the INI file.
class SearchDialogsTest : public QObject {
    Q_OBJECT
private slots:
    void init() { f_ = std::make_unique<SearchFixture>(); }
    // Releases the frame before the next init. Left to the assignment in init, the new fixture
    // would be built while the old frame and its message recorder still existed.
    void cleanup() { f_.reset(); }

    void searchMovesToTheNextHit_data();
    void searchMovesToTheNextHit();
    void threeHitsStepAndTheBoxClosesOnTheThird_data();
    void threeHitsStepAndTheBoxClosesOnTheThird();
    void dialogStartsFromTheHistory();
    void savingShiftsTheHistoryDown_data();
    void savingShiftsTheHistoryDown();
    void theSameTextTwiceWritesTheHistoryOnce();
    void textOverThirtyTwoCharactersIsRefused();
    void emptyTextsDoNothing_data();
    void emptyTextsDoNothing();
    void secondCriterionFollowsTheCombination();
    void combinedCriteriaSearchTheSecondField();
    void markAllReportsNewlyMarkedRecords_data();
    void markAllReportsNewlyMarkedRecords();
    void newDatabaseCopiesTheHits_data();
    void newDatabaseCopiesTheHits();
    void commandsNeedTwoRecords_data();
    void commandsNeedTwoRecords();
    void boxClosesWhenTheDatabaseDropsBelowTwoRecords();

private:
    // F3 in view, then drive on the search dialog. Fails when no dialog opened.
    void search(const std::function<void(CSearchDialog *)> &drive);
    // F3, then the text typed into the first criterion and Return.
    void searchFor(const QString &text);
    // Set from init to cleanup. Views and documents obtained through it go with the frame, so a
    // test must not keep them beyond its own run.
    std::unique_ptr<SearchFixture> f_;
};

// F3 returns once the dialog has closed, so the results can be checked right after this call. A
// failed QVERIFY here, or inside drive, leaves just that function: the calling test runs on,
// though Qt Test has already recorded the failure.
void SearchDialogsTest::search(const std::function<void(CSearchDialog *)> &drive)
{
    // Has to exist before the key press: its timer fires inside the dialog's own event loop, and
    // Press does not come back until that loop ends.
    ModalDriver<CSearchDialog> driver(drive);
    Press(Qt::Key_F3);
    QVERIFY2(driver.Ran(), "F3 opened no search dialog");
    // Catches a drive that stopped half-way, for example at a failed QCOMPARE before its closing
    // key. The driver has then rejected the dialog itself.
    QVERIFY2(!driver.LeftOpen(), "the search dialog was left open");
}

// Alt+S puts the focus into the first text box. Ctrl+A follows because the box may already hold
// the newest history entry, which the typed text must replace and not extend.
void SearchDialogsTest::searchFor(const QString &text)
{
    search([text](CSearchDialog *) {
        PressAlt('S');
        Press(Qt::Key_A, Qt::ControlModifier);
        Type(text);
        Press(Qt::Key_Return);
    });
}

// start and shown are 1-based record numbers. found false means that the "nothing found" message
// is expected, box that the find-next box stays open after the jump. Every case runs in the form
// and in the list.
void SearchDialogsTest::searchMovesToTheNextHit_data()
{
    QTest::addColumn<bool>("list");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<int>("start");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("shown");
    QTest::addColumn<bool>("found");
    QTest::addColumn<bool>("box");
    for (bool list : {false, true}) {
        const char *mode = list ? "list: " : "form: ";
        // Shows two rules at once: "meier" matches "Meier" regardless of case, and a hit on the
        // record already shown does not count, so record 1 stays and the message comes.
        QTest::addRow("%sthe only hit is the current record", mode)
            << list << QStringList{"Meier", "Kunz"} << 1 << "meier" << 1 << false << false;
        QTest::addRow("%sthe only hit lies elsewhere", mode)
            << list << QStringList{"Meier", "Kunz", "Huber"} << 1 << "Huber" << 3 << true << false;
        QTest::addRow("%sno hit", mode) << list << QStringList{"Meier", "Kunz"} << 2 << "Xaver" << 2 << false << false;
        // From record 2 the search reaches record 3, and record 1 is still to come, so the box
        // opens. With "Huber" above there is one hit in all and no box.
        QTest::addRow("%sa further hit opens the box", mode)
            << list << QStringList{"Meier", "Kunz", "Meier"} << 2 << "Meier" << 3 << true << true;
        // From record 3, the last one, the search goes on at record 1 and finds "Kunz" there.
        QTest::addRow("%sthe search wraps to the start", mode)
            << list << QStringList{"Kunz", "Meier", "Huber"} << 3 << "Kunz" << 1 << true << false;
    }
}

void SearchDialogsTest::searchMovesToTheNextHit()
{
    QFETCH(bool, list);
    QFETCH(QStringList, names);
    QFETCH(int, start);
    QFETCH(QString, text);
    QFETCH(int, shown);
    QFETCH(bool, found);
    QFETCH(bool, box);
    // Must come before OpenNames, since the setting applies to windows opened after it.
    f_->SetListMode(list);
    CTavirView *v = f_->OpenNames(names);
    QVERIFY(v);
    QCOMPARE(v->isListMode(), list);
    f_->GoToRecord(v, start);
    // F3 goes to whichever widget has the focus, so the focus must be in this view before the key
    // is pressed.
    f_->FocusView(v);
    searchFor(text);
    QCOMPARE(v->currentRecord(), shown);
    // The view keeps a record number and a database position. Both are checked, since a jump that
    // updated one alone would show one record and edit another. FindIndex counts from 0, hence
    // shown - 1.
    QCOMPARE(v->currentPosition(), v->GetDocument()->Database().FindIndex(shown - 1));
    QCOMPARE(f_->Texts(), found ? QStringList() : QStringList{NothingFound});
    // front() needs at least one recorded message. The comparison before it guarantees that, as it
    // leaves the test when the list differs.
    if (!found)
        QCOMPARE(f_->messages.messages.front().type, unsigned(MB_OK | MB_ICONINFORMATION));
    QCOMPARE(v->findNextBox() != nullptr, box);
    QVERIFY(!v->GetDocument()->IsModified());
}

void SearchDialogsTest::threeHitsStepAndTheBoxClosesOnTheThird_data()
{
    QTest::addColumn<bool>("list");
    QTest::newRow("form") << false;
    QTest::newRow("list") << true;
}

// "Kiel" stands in records 2, 3 and 5 and the view starts on record 1, so the path is 2, 3, 5: the
// dialog makes the first jump and the box the other two.
void SearchDialogsTest::threeHitsStepAndTheBoxClosesOnTheThird()
{
    QFETCH(bool, list);
    f_->SetListMode(list);
    CTavirView *v =
        f_->Open({"Name", "Ort"}, {{"Udo", "Bonn"}, {"Kai", "Kiel"}, {"Max", "Kiel"}, {"Ute", "Ulm"}, {"Eva", "Kiel"}});
    QVERIFY(v);
    search([](CSearchDialog *) {
        PressAlt('D');
        Press(Qt::Key_Down);  // field "Ort"
        PressAlt('S');
        Type("Kiel");
        Press(Qt::Key_Return);
    });
    QCOMPARE(v->currentRecord(), 2);
    // currentField counts from 1, so field index 1, "Ort", is 2 here: the search also moves to the
    // field that holds the hit.
    QCOMPARE(v->currentField(), 2);
    auto *box = qobject_cast<CFindNextBox *>(v->findNextBox());
    QVERIFY(box);
    QVERIFY(box->isVisible());
    // The box stands at the main window's top edge.
    QCOMPARE(box->frameGeometry().top(), f_->frame->frameGeometry().top());
    QVERIFY(f_->frame->GetMessageText().startsWith("Datensatz 2 von 5, "));
    // The focus reaches the button through the event loop. Without the wait, Return could go to
    // the widget that had the focus before.
    QTRY_COMPARE(QApplication::focusWidget(), box->FindNextButton());
    Press(Qt::Key_Return);
    QCOMPARE(v->currentRecord(), 3);
    QVERIFY(f_->frame->GetMessageText().startsWith("Datensatz 3 von 5, "));
    QVERIFY(box->isVisible());
    QTRY_COMPARE(QApplication::focusWidget(), box->FindNextButton());
    Press(Qt::Key_Return);
    QCOMPARE(v->currentRecord(), 5);
    // The third hit is the last one before the first comes again: the box goes by itself.
    QTRY_VERIFY(!v->findNextBox());
    // Reaching the last hit closes the box silently; the "nothing found" message must not appear
    // as well.
    QCOMPARE(f_->Texts(), QStringList());
    // The presentation is a CRecordGrid in list mode alone, so the cast depends on this condition.
    // A non-empty cursor rectangle shows that the grid has a cursor cell on display after the
    // jump.
    if (list)
        QVERIFY(!static_cast<CRecordGrid *>(v->presentation())->cursorRect().isEmpty());

    // F3 and "Suchen" again start over from the record now shown.
    f_->FocusView(v);
    search([](CSearchDialog *d) {
        QCOMPARE(Combo(d, ctl::search::Text1)->currentText(), QString("Kiel"));
        QCOMPARE(Combo(d, ctl::search::Field1)->currentIndex(), 1);
        Press(Qt::Key_Return);
    });
    // From record 5 the search wraps and meets record 2 first. Record 3 is a further hit, so the
    // box opens again.
    QCOMPARE(v->currentRecord(), 2);
    QVERIFY(v->findNextBox());
}

// Covers what the dialog shows before any key: texts from the INI file, fields and options from
// the view's search settings.
void SearchDialogsTest::dialogStartsFromTheHistory()
{
    // Find1nn belongs to the first criterion and Find2nn to the second, with nn from 01 to 10. The
    // empty Find102 and the absent keys must not show up as blank lines, so the list is Kai, Max,
    // Eva.
    f_->config.WriteIni("[Find]\nFind101=Kai\nFind102=\nFind103=Max\nFind110=Eva\nFind201=Kiel\n");
    CTavirView *v = f_->Open({"&Name", "O&rt"}, {{"Kai", "Kiel"}, {"Max", "Ulm"}});
    // Index 5 is out of range for two fields, and the dialog must fall back to index 0. The second
    // criterion's index 1 is valid and has to survive.
    ViewSearch::Of(*v).searchSpec.first.fieldIndex = 5;  // a field that was deleted
    ViewSearch::Of(*v).searchSpec.second.fieldIndex = 1;
    ViewSearch::Of(*v).searchSpec.first.options = SEARCH_MATCHCASE | SEARCH_NEGATIVE;
    search([](CSearchDialog *d) {
        QCOMPARE(Combo(d, ctl::search::Text1)->currentText(), QString("Kai"));
        QCOMPARE(ListOf(Combo(d, ctl::search::Text1)), QStringList({"Kai", "Max", "Eva"}));
        QCOMPARE(Combo(d, ctl::search::Text2)->currentText(), QString("Kiel"));
        // The field names were given as "&Name" and "O&rt"; the list shows them without the
        // ampersand.
        QCOMPARE(ListOf(Combo(d, ctl::search::Field1)), QStringList({"Name", "Ort"}));
        QCOMPARE(Combo(d, ctl::search::Field1)->currentIndex(), 0);
        QCOMPARE(Combo(d, ctl::search::Field2)->currentIndex(), 1);
        QVERIFY(d->Item<QCheckBox>(ctl::search::MatchCase1)->isChecked());
        QVERIFY(d->Item<QCheckBox>(ctl::search::Negative1)->isChecked());
        QVERIFY(!d->Item<QCheckBox>(ctl::search::WholeWord1)->isChecked());
        // Escape closes the dialog without a search, so the driver does not find it left open.
        Press(Qt::Key_Escape);
    });
}

// Each row searches for "Kai" with the given history. The new text goes to Find101 and the older
// entries move down one place.
void SearchDialogsTest::savingShiftsTheHistoryDown_data()
{
    QTest::addColumn<QStringList>("before");  // Find101, Find102, ...
    QTest::addColumn<QStringList>("after");   // Find101 to Find110
    QTest::newRow("three entries") << QStringList{"eins", "zwei", "drei"}
                                   << QStringList{"Kai", "eins", "zwei", "drei", "", "", "", "", "", ""};
    QTest::newRow("no history") << QStringList{} << QStringList{"Kai", "", "", "", "", "", "", "", "", ""};
    // Ten places are kept: "Kai" takes the first, e9 moves to Find110 and e10 is lost.
    QTest::newRow("ten entries: the tenth falls off")
        << QStringList{"e1", "e2", "e3", "e4", "e5", "e6", "e7", "e8", "e9", "e10"}
        << QStringList{"Kai", "e1", "e2", "e3", "e4", "e5", "e6", "e7", "e8", "e9"};
    // Only the first entry is compared with the new text. "Kai" in second place is not removed, so
    // it appears twice afterwards.
    QTest::newRow("equal text further down stays")
        << QStringList{"eins", "Kai"} << QStringList{"Kai", "eins", "Kai", "", "", "", "", "", "", ""};
    // The empty second entry is dropped, so "drei" stays in Find103 instead of moving to Find104.
    QTest::newRow("a gap closes up") << QStringList{"eins", "", "drei"}
                                     << QStringList{"Kai", "eins", "drei", "", "", "", "", "", "", ""};
}

void SearchDialogsTest::savingShiftsTheHistoryDown()
{
    QFETCH(QStringList, before);
    QFETCH(QStringList, after);
    QByteArray ini = "[Find]\n";
    // The number is padded to two digits: i = 0 gives Find101 and i = 9 gives Find110.
    for (int i = 0; i < before.size(); ++i)
        ini += QString("Find1%1=%2\n").arg(i + 1, 2, 10, QChar('0')).arg(before[i]).toLatin1();
    f_->config.WriteIni(ini);
    CTavirView *v = f_->OpenNames({"Udo", "Kai"});
    searchFor("Kai");
    QCOMPARE(v->currentRecord(), 2);
    for (int k = 1; k <= 10; ++k) {
        const QByteArray key = QString("Find1%1").arg(k, 2, 10, QChar('0')).toLatin1();
        // Ini() returns "<missing>" for an absent key, so an expected "" demands that the key was
        // written with an empty value: a save writes all ten places.
        QCOMPARE(f_->Ini("Find", key.constData()), after[k - 1]);
    }
    // The second criterion's box had no text and no history: its text equals the
    // (empty) first entry, so nothing is written for it.
    QCOMPARE(f_->Ini("Find", "Find201"), QString("<missing>"));
}

// The first search moves to record 2. The second finds no hit other than that record, so it ends
// with the message, and the dialog's text still equals Find101.
void SearchDialogsTest::theSameTextTwiceWritesTheHistoryOnce()
{
    CTavirView *v = f_->OpenNames({"Udo", "Kai", "Max"});
    searchFor("Kai");
    QCOMPARE(f_->Ini("Find", "Find101"), QString("Kai"));
    // The whole file is kept, so the later comparison notices a change to any key and not just to
    // the history.
    const QString written = f_->config.IniText();
    f_->FocusView(v);
    search([](CSearchDialog *) { Press(Qt::Key_Return); });
    QCOMPARE(f_->Texts(), QStringList{NothingFound});
    // A second write would have moved "Kai" down to Find102.
    QCOMPARE(f_->config.IniText(), written);
    QCOMPARE(f_->Ini("Find", "Find102"), QString());
}

// A longer text can get into the box through the INI file although typing cannot produce it, so
// the length is checked again on Return.
void SearchDialogsTest::textOverThirtyTwoCharactersIsRefused()
{
    const QString longText(40, QChar('x'));
    f_->config.WriteIni("[Find]\nFind101=" + longText.toLatin1() + "\n");
    CTavirView *v = f_->OpenNames({"Udo", "Kai"});
    // Captured by reference: the drive runs before search() returns, so the value is set by the
    // time it is checked.
    bool stayedOpen = false;
    search([&](CSearchDialog *d) {
        Press(Qt::Key_Return);
        stayedOpen = d->isVisible();
        // The refused text is selected in its box. Typing cannot make a text
        // longer than 32 characters, shortening a longer one works.
        QLineEdit *edit = Combo(d, ctl::search::Text1)->lineEdit();
        QCOMPARE(QApplication::focusWidget(), Combo(d, ctl::search::Text1));
        QCOMPARE(edit->selectedText(), longText);
        // End drops the selection. Otherwise Backspace would delete all 40 characters instead of
        // the last one.
        QTest::keyClick(edit, Qt::Key_End);
        QTest::keyClick(edit, Qt::Key_Backspace);
        QCOMPARE(edit->text().size(), 39);
        // At 39 characters the text is still over the limit, so the typed character is rejected
        // and nothing is cut off.
        Type("y");
        QCOMPARE(edit->text().size(), 39);
        // With everything selected, the first "y" replaces the old text; 31 more fit and the last
        // 8 of the 40 are ignored.
        Press(Qt::Key_A, Qt::ControlModifier);
        Type(QString(40, QChar('y')));
        QCOMPARE(edit->text(), QString(32, QChar('y')));
        Press(Qt::Key_Escape);
    });
    QVERIFY(stayedOpen);
    QCOMPARE(f_->Texts(), QStringList{"Bitte geben Sie nicht mehr als 32 Zeichen ein."});
    QCOMPARE(v->currentRecord(), 1);
    // The refused text caused no save: the entry keeps its 40 characters and was not shortened.
    QCOMPARE(f_->Ini("Find", "Find101"), longText);
}

// Letters of the combination buttons: K uses the first criterion alone, N joins both with "and", O
// with "or". An empty first text stops the search in every case, an empty second one just with
// "and".
void SearchDialogsTest::emptyTextsDoNothing_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QChar>("combination");  // the radio button's letter
    QTest::addColumn<QString>("second");
    QTest::addColumn<bool>("searches");
    QTest::newRow("no first text") << "" << QChar('K') << "Kai" << false;
    QTest::newRow("and without a second text") << "Kai" << QChar('N') << "" << false;
    QTest::newRow("or without a second text searches") << "Kai" << QChar('O') << "" << true;
    QTest::newRow("no first text with or") << "" << QChar('O') << "Kai" << false;
}

void SearchDialogsTest::emptyTextsDoNothing()
{
    QFETCH(QString, first);
    QFETCH(QChar, combination);
    QFETCH(QString, second);
    QFETCH(bool, searches);
    CTavirView *v = f_->OpenNames({"Udo", "Kai"});
    bool stayedOpen = false;
    search([&](CSearchDialog *d) {
        // The combination comes first because it decides whether the second criterion's controls
        // can take the focus.
        PressAlt(combination);
        PressAlt('S');
        Type(first);
        // With K the second text box is disabled. Alt+U would not reach it, and the text would be
        // typed into the first box.
        if (combination != 'K') {
            PressAlt('u');
            Type(second);
        }
        PressAlt('S');
        Press(Qt::Key_Return);
        stayedOpen = d->isVisible();
        // Once Return has started the search the dialog is hidden, and Escape would go to some
        // other window.
        if (stayedOpen)
            Press(Qt::Key_Escape);
    });
    QCOMPARE(stayedOpen, !searches);
    QCOMPARE(f_->Texts(), QStringList());
    QCOMPARE(v->currentRecord(), searches ? 2 : 1);
    QCOMPARE(f_->Ini("Find", "Find101"), searches ? QString("Kai") : QString("<missing>"));
}

// Nine controls follow the combination together, the labels and the group box included.
void SearchDialogsTest::secondCriterionFollowsTheCombination()
{
    f_->OpenNames({"Udo", "Kai"});
    search([](CSearchDialog *d) {
        const QList<int> second = {ctl::search::Field2,      ctl::search::Text2,      ctl::search::WholeWord2,
                                   ctl::search::BeginsWith2, ctl::search::MatchCase2, ctl::search::Negative2,
                                   ctl::search::FieldLabel2, ctl::search::TextLabel2, ctl::search::Group2};
        // Counts the enabled controls, so 0 or 9 is expected; a number in between would mean that
        // some control does not follow.
        auto enabled = [&] {
            int on = 0;
            for (int id : second)
                on += d->GetDlgItem(id)->isEnabled() ? 1 : 0;
            return on;
        };
        QCOMPARE(enabled(), 0);
        PressAlt('n');
        QCOMPARE(enabled(), int(second.size()));
        // Going back to K in between makes the check after O meaningful: otherwise the controls
        // would still be enabled from "and".
        PressAlt('K');
        QCOMPARE(enabled(), 0);
        PressAlt('O');
        QCOMPARE(enabled(), int(second.size()));
        // The second criterion's controls take the focus only while enabled.
        PressAlt('u');
        QCOMPARE(QApplication::focusWidget(), Combo(d, ctl::search::Text2));
        Press(Qt::Key_Escape);
    });
}

// "Kai" stands in records 2, 3 and 5 and "Kiel" in 3 and 4. "And" leaves record 3, whereas either
// criterion alone would find another record first or later.
void SearchDialogsTest::combinedCriteriaSearchTheSecondField()
{
    CTavirView *v =
        f_->Open({"Name", "Ort"}, {{"Udo", "Bonn"}, {"Kai", "Ulm"}, {"Kai", "Kiel"}, {"Eva", "Kiel"}, {"Kai", "Bonn"}});
    search([](CSearchDialog *) {
        PressAlt('S');
        Type("Kai");
        PressAlt('n');
        // Alt+F goes to the second criterion's field list, and Down moves it from "Name" to "Ort".
        PressAlt('f');
        Press(Qt::Key_Down);
        PressAlt('u');
        Type("Kiel");
        Press(Qt::Key_Return);
    });
    // Only record 3 holds both; the search is over without a box.
    QCOMPARE(v->currentRecord(), 3);
    QVERIFY(!v->findNextBox());
    // The combination stays with the view after the dialog has gone, and the second text goes into
    // its own history.
    QCOMPARE(ViewSearch::Of(*v).searchCombination, COMBINE_AND);
    QCOMPARE(f_->Ini("Find", "Find201"), QString("Kiel"));
}

void SearchDialogsTest::markAllReportsNewlyMarkedRecords_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<int>("markedBefore");  // record 1..n marked before
    QTest::addColumn<QString>("message");
    QTest::addColumn<QStringList>("marked");
    QTest::addColumn<bool>("modified");
    QTest::newRow("one record") << QStringList{"Udo", "Kai", "Max"} << 0 << "Es wurde ein Datensatz markiert."
                                << QStringList{"Kai"} << true;
    QTest::newRow("three records") << QStringList{"Kai", "Udo", "Kai", "Kai"} << 0 << "Es wurden 3 Datensätze markiert."
                                   << QStringList{"Kai", "Kai", "Kai"} << true;
    // Three records match and the first is marked already, so the message counts 3 - 1 = 2 while
    // all three are marked afterwards.
    QTest::newRow("only the unmarked count")
        << QStringList{"Kai", "Kai", "Udo", "Kai"} << 1 << "Es wurden 2 Datensätze markiert."
        << QStringList{"Kai", "Kai", "Kai"} << true;
    // Both hits carry a mark already. With no new one, the command reports nothing found and
    // leaves the document unmodified.
    QTest::newRow("all hits marked already")
        << QStringList{"Kai", "Kai", "Udo"} << 2 << NothingFound << QStringList{"Kai", "Kai"} << false;
}

void SearchDialogsTest::markAllReportsNewlyMarkedRecords()
{
    QFETCH(QStringList, names);
    QFETCH(int, markedBefore);
    QFETCH(QString, message);
    QFETCH(QStringList, marked);
    QFETCH(bool, modified);
    CTavirView *v = f_->OpenNames(names);
    PersonList &db = v->GetDocument()->Database();
    // Marks directly in the database and not through the document, so the modified flag stays
    // clear and the later check sees the command's own effect.
    for (int r = 0; r < markedBefore; ++r)
        db.ToggleMark(db.FindIndex(r));
    bool closed = false;
    search([&](CSearchDialog *d) {
        PressAlt('S');
        Type("kai");
        PressAlt('A');
        // PressAlt waits until the button is up again, so its click has been handled when the
        // visibility is read.
        closed = !d->isVisible();
    });
    QVERIFY(closed);
    QCOMPARE(f_->Texts(), QStringList{message});
    QCOMPARE(f_->messages.messages.front().type, unsigned(MB_OK | MB_ICONINFORMATION));
    QCOMPARE(MarkedNames(db), marked);
    // The database's own count must agree with the marks found by walking through the records.
    QCOMPARE(db.GetMarkedCount(), int(marked.size()));
    QCOMPARE(v->GetDocument()->IsModified(), modified);
    // Nothing found: the history stays as it was.
    QCOMPARE(f_->Ini("Find", "Find101"), modified ? QString("kai") : QString("<missing>"));
    // Marking neither moves the view nor opens the find-next box, even with several hits.
    QCOMPARE(v->currentRecord(), 1);
    QVERIFY(!v->findNextBox());
}

void SearchDialogsTest::newDatabaseCopiesTheHits_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QStringList>("copied");
    QTest::newRow("two hits") << "kiel"
                              << "Es wurden 2 Datensätze kopiert." << QStringList{"Kai", "Eva"};
    QTest::newRow("one hit") << "Ulm"
                             << "Es wurde ein Datensatz kopiert." << QStringList{"Max"};
    // The new window is created even without a hit. It then has neither records nor fields.
    QTest::newRow("no hit leaves an empty window") << "Rom" << NothingFound << QStringList{};
}

void SearchDialogsTest::newDatabaseCopiesTheHits()
{
    QFETCH(QString, text);
    QFETCH(QString, message);
    QFETCH(QStringList, copied);
    // The ampersand in "&Name" is there to show that the copy takes over the stored field name,
    // not the form shown in the dialog.
    CTavirView *v = f_->Open({"&Name", "Ort"}, {{"Kai", "Kiel"}, {"Max", "Ulm"}, {"Eva", "Kiel"}});
    search([&](CSearchDialog *) {
        PressAlt('D');
        Press(Qt::Key_Down);
        PressAlt('S');
        Type(text);
        PressAlt('b');
    });
    QCOMPARE(f_->Texts(), QStringList{message});
    const auto &docs = f_->app->DocTemplate()->Documents();
    QCOMPARE(int(docs.size()), 2);
    // The source database was opened first, so the new one is the last in the template's list.
    CDocHost *target = docs.back();
    QVERIFY(&target->Document() != v->GetDocument());
    QCOMPARE(target->Title(), QString("Unbenannt"));
    QVERIFY(target->Document().GetPathName().empty());
    // The copy has no path and counts as modified from the start, also when it is empty.
    QVERIFY(target->Document().IsModified());
    QCOMPARE(int(target->Views().size()), 1);
    QVERIFY(target->Views().front()->isVisible());
    const PersonList &copy = target->Document().Database();
    QCOMPARE(copy.GetRecordCount(), int(copied.size()));
    for (int r = 0; r < copied.size(); ++r)
        QCOMPARE(ValueOf(copy, r + 1, 0), copied[r]);
    QCOMPARE(copy.GetFieldCount(), copied.isEmpty() ? 0 : 2);
    // Without hits there is no field 0 to ask for a name and no first record to show.
    if (!copied.isEmpty()) {
        QCOMPARE(FromAnsi(copy.GetFieldName(0)), QString("&Name"));
        QCOMPARE(copy.GetMarkedCount(), 0);
        // The new window shows the first copied record.
        auto *w = static_cast<CTavirView *>(target->Views().front());
        QCOMPARE(w->currentRecord(), 1);
    }
    // The search copies and does not move: the source keeps its three records and stays
    // unmodified.
    QCOMPARE(v->GetDocument()->Database().GetRecordCount(), 3);
    QVERIFY(!v->GetDocument()->IsModified());
}

void SearchDialogsTest::commandsNeedTwoRecords_data()
{
    QTest::addColumn<bool>("list");
    QTest::addColumn<int>("records");
    // 0, 1 and 2 records cover the empty database and both sides of the limit.
    for (bool list : {false, true})
        for (int records : {0, 1, 2}) {
            QTest::addRow("%s, %d records", list ? "list" : "form", records) << list << records;
        }
}

void SearchDialogsTest::commandsNeedTwoRecords()
{
    QFETCH(bool, list);
    QFETCH(int, records);
    f_->SetListMode(list);
    QStringList names;
    for (int i = 0; i < records; ++i)
        names << QString("n%1").arg(i);
    CTavirView *v = f_->OpenNames(names);
    QVERIFY(v);
    // The four commands share one rule. The id is passed as the failure text, since the comparison
    // alone would not tell which command broke it.
    for (unsigned id : {cmd::Search, cmd::Replace, cmd::GoTo, cmd::Sort})
        QVERIFY2(f_->frame->QueryCommand(id).IsEnabled() == (records >= 2), qPrintable(QString::number(id)));
    // A disabled key opens nothing.
    if (records < 2) {
        // The driver lives for this block alone. Its destructor clears the flag that its pending
        // timer checks, so it cannot act on a dialog opened later.
        ModalDriver<CSearchDialog> driver([](CSearchDialog *) { Press(Qt::Key_Escape); });
        Press(Qt::Key_F3);
        QVERIFY(!driver.Ran());
    }
}

void SearchDialogsTest::boxClosesWhenTheDatabaseDropsBelowTwoRecords()
{
    CTavirView *v = f_->OpenNames({"Kai", "Udo", "Kai"});
    searchFor("Kai");
    QCOMPARE(v->currentRecord(), 3);
    // Records 1 and 3 match. The search starts on record 1 and stops on 3, and record 1 as the
    // remaining hit keeps the box open.
    QVERIFY(v->findNextBox());
    // The box has the keyboard; the user clicks into the window and deletes.
    f_->messages.answers = {IDYES, IDYES};
    QLineEdit *edit = v->form()->editBox(0);
    // Sent straight to the edit box: Press would pick the focused widget, which is now in the
    // find-next box.
    QTest::keyClick(edit, Qt::Key_D, Qt::ControlModifier);
    QCOMPARE(v->GetDocument()->Database().GetRecordCount(), 2);
    // Two records are still enough for a search, so the box must survive the first deletion.
    QVERIFY(v->findNextBox());
    QTest::keyClick(edit, Qt::Key_D, Qt::ControlModifier);
    QCOMPARE(v->GetDocument()->Database().GetRecordCount(), 1);
    // Checked without waiting: the box has to be gone as soon as the key that leaves one record
    // has been handled.
    QVERIFY(!v->findNextBox());
}

QTEST_MAIN(SearchDialogsTest)
#include "searchdialogs_test.moc"
