// The replace (F4), sort (F5) and go-to (Ctrl+G) commands in a real main frame,
// driven by keys. Groups: "Suchen", "&Ersetzen" and "&Alle ersetzen" with the
// replace-next box and the history of section "Replace"; the sort dialog's key
// rules and the sort itself, its failure and its cancel; go-to with numbers in
// and out of range and a letter typed; every dialog's accelerators and help.
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

#include "controls/CDigitEdit.h"
#include "dialogs/CGotoDialog.h"
#include "dialogs/CNextBox.h"
#include "dialogs/CReplaceDialog.h"
#include "dialogs/CSearchDialog.h"
#include "dialogs/CSortDialog.h"
#include "dialogs/ViewSearch.h"
#include "framework/CMDIFrameWnd.h"
#include "resources/commandIds.h"
#include "resources/controlIds/searchDialogs.h"
#include "searchFixture.h"
#include "store/sort.h"
#include "views/CRecordForm.h"

using namespace tavir;
using namespace tavir::test;

namespace {

// Drives replace, sort and go-to from the keyboard and checks what they leave behind: record
// values, the modified flag, the current record, messages and history entries in the settings
// file. A test opens a document through the fixture and usually calls run, which installs a driver
// and presses the command's key; the driver's function works the modal dialog before that key
// press returns. Some replace tests then go on in the box that stays open after the dialog has
// closed. The fixture is built anew for each test and data row, so a test starts without another's
// messages.
const QString NothingFound = QStringLiteral("Kein (weiterer) Eintrag gefunden!");

// Lists one field of the records in their present order, so a single comparison covers both values
// and sorting. An empty database gives an empty list.
QStringList Column(const PersonList &db, int field)
{
    QStringList l;
    // GetNext returns the record at p and moves p on; p turns null after the last record, which
    // ends the loop.
    for (RecordPosition p = db.GetHeadPosition(); p;)
        l << FromAnsi(std::string(db.GetNext(p).Value(field)));
    return l;
}

// A plain form of three sort keys for writing test rows; a field of -1 means the key is unused.
struct Keys {
    int field[3];
    bool descending[3];
};

SortKeys MakeKeys(const Keys &k)
{
    SortKeys keys{};
    // The cast is needed because braces do not allow narrowing an int to the 16-bit field index.
    for (int i = 0; i < 3; ++i)
        keys[i] = {static_cast<int16_t>(k.field[i]), k.descending[i]};
    return keys;
}

// Writes the keys as field index plus "a" for ascending or "d" for descending, so "2d 1d 0a" sorts
// by field 2, then 1, then 0. Unused keys show their direction too, as in "-1d".
QString Describe(const SortKeys &keys)
{
    QStringList parts;
    for (const SortKey &k : keys)
        parts << QString("%1%2").arg(k.fieldIndex).arg(k.descending ? "d" : "a");
    return parts.join(' ');
}

}  // namespace

// A QVERIFY or QCOMPARE that fails inside a driver function or helper leaves just that function,
// and the test then goes on behind the call. The failure is still recorded, but later checks may
// fail as a consequence of the first.
class ReplaceSortGotoTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this before every test and every data row, so each begins with a fresh program
    // and no messages.
    void init() { f_ = std::make_unique<SearchFixture>(); }
    // Runs after a failed test as well, so the program is taken down before the next one starts.
    void cleanup() { f_.reset(); }

    void replaceOnANonMatchingRecordMovesOn();
    void replaceInTheBoxOnTheLastHitReportsAndCloses();
    void searchInTheReplaceDialogStepsThroughHits();
    void replaceAllCountsRecords_data();
    void replaceAllCountsRecords();
    void identicalTextsDoNothing();
    void replaceHistoriesHaveTheirOwnSection();
    void aDeletedFieldOpensWithTheFirstField();
    void sortDialogKeyRules_data();
    void sortDialogKeyRules();
    void sortOrdersTheRecordsAndShowsTheFirst();
    void sortWithoutMemoryReports316();
    void cancelledSortChangesNothing();
    void gotoNumbers_data();
    void gotoNumbers();
    void aLetterInTheGotoEditBeeps();
    void everyControlHasItsOwnAccelerator_data();
    void everyControlHasItsOwnAccelerator();

private:
    template <class T> void run(int key, Qt::KeyboardModifiers mods, const std::function<void(T *)> &drive)
    {
        // The driver has to exist before the key is pressed: the dialog is modal, and Press does
        // not return until it has closed.
        ModalDriver<T> driver(drive);
        Press(key, mods);
        // Tells a key that opened nothing from a drive function that ended without closing its
        // dialog. T cannot be deduced from a lambda, so callers name the dialog class themselves.
        QVERIFY2(driver.Ran(), "the key opened no dialog");
        QVERIFY2(!driver.LeftOpen(), "the dialog was left open");
    }
    // F4: field "Name" (the first), text, replacement, then the button's letter
    // (or Return for "Suchen").
    void replace(const QString &text, const QString &by, QChar button);
    std::unique_ptr<SearchFixture> f_;
};

// Fills in both texts and presses one button, leaving the field list as it opens. A null button
// stands for Return.
void ReplaceSortGotoTest::replace(const QString &text, const QString &by, QChar button)
{
    run<CReplaceDialog>(Qt::Key_F4, Qt::NoModifier, [=](CReplaceDialog *) {
        PressAlt('n');
        // Selects what the history may have put into the box, so that typing replaces it instead
        // of adding to it.
        Press(Qt::Key_A, Qt::ControlModifier);
        Type(text);
        PressAlt('d');
        Press(Qt::Key_A, Qt::ControlModifier);
        Type(by);
        if (button.isNull())
            Press(Qt::Key_Return);
        else
            PressAlt(button);
    });
}

void ReplaceSortGotoTest::replaceOnANonMatchingRecordMovesOn()
{
    // The window starts on record 1, "Weg", which does not hold the text. The replace button
    // therefore changes nothing there and goes to the first hit, record 2.
    CTavirView *v = f_->OpenNames({"Weg", "Haupt Str.", "Hof", "Str."});
    replace("Str.", "Straße", 'E');
    const PersonList &db = v->GetDocument()->Database();
    QCOMPARE(Column(db, 0), QStringList({"Weg", "Haupt Str.", "Hof", "Str."}));
    QVERIFY(!v->GetDocument()->IsModified());
    QCOMPARE(v->currentRecord(), 2);
    // The dialog has given way to the small box, which waits for a decision on record 2.
    QVERIFY(qobject_cast<CReplaceNextBox *>(v->replaceNextBox()));
    QCOMPARE(f_->Texts(), QStringList());
}

void ReplaceSortGotoTest::replaceInTheBoxOnTheLastHitReportsAndCloses()
{
    // The replacement "Straße" does not contain "Str." with its full stop, so a replaced record is
    // no hit any more and the search can run out.
    CTavirView *v = f_->OpenNames({"Weg", "Haupt Str.", "Hof", "Str."});
    replace("Str.", "Straße", 'E');
    auto *box = qobject_cast<CReplaceNextBox *>(v->replaceNextBox());
    QVERIFY(box);
    // The box must be the active window before the next key, or Alt+E would not reach it.
    QTRY_VERIFY(box->isActiveWindow());
    PressAlt('E');  // replaces in record 2, moves to record 4
    const PersonList &db = v->GetDocument()->Database();
    QCOMPARE(Column(db, 0), QStringList({"Weg", "Haupt Straße", "Hof", "Str."}));
    QCOMPARE(v->currentRecord(), 4);
    QVERIFY(v->GetDocument()->IsModified());
    // Record 4 is still open, so the box has to stay after the first replacement.
    QVERIFY(v->replaceNextBox());
    PressAlt('E');  // the last hit: replaced, then nothing further
    QCOMPARE(Column(db, 0), QStringList({"Weg", "Haupt Straße", "Hof", "Straße"}));
    QCOMPARE(f_->Texts(), QStringList{NothingFound});
    // The box may close a little later than the message appears, so the check is repeated until it
    // holds.
    QTRY_VERIFY(!v->replaceNextBox());
    QCOMPARE(v->currentRecord(), 4);
}

void ReplaceSortGotoTest::searchInTheReplaceDialogStepsThroughHits()
{
    // Records 1, 3 and 4 hold the text. The search starts behind the current record, so the hits
    // come in the order 3, 4, 1.
    CTavirView *v = f_->OpenNames({"Str. 1", "Weg", "Str. 2", "Str. 3"});
    replace("Str.", "Straße", QChar());
    QCOMPARE(v->currentRecord(), 3);
    auto *box = qobject_cast<CReplaceNextBox *>(v->replaceNextBox());
    QVERIFY(box);
    // Return acts on the focused button, so the test waits until the find-next button has the
    // focus.
    QTRY_COMPARE(QApplication::focusWidget(), box->FindNextButton());
    Press(Qt::Key_Return);
    QCOMPARE(v->currentRecord(), 4);
    Press(Qt::Key_Return);
    // The search goes from the last record round to the first without a message.
    QCOMPARE(v->currentRecord(), 1);
    QCOMPARE(f_->Texts(), QStringList());
    // Back at the first hit of this search: the box reports and goes.
    Press(Qt::Key_Return);
    QCOMPARE(f_->Texts(), QStringList{NothingFound});
    QTRY_VERIFY(!v->replaceNextBox());
    // The next hit would be record 3, where the search began; the window stays on record 1 instead
    // of moving there again.
    QCOMPARE(v->currentRecord(), 1);
    QVERIFY(!v->GetDocument()->IsModified());
}

void ReplaceSortGotoTest::replaceAllCountsRecords_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("by");
    QTest::addColumn<bool>("negative");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QStringList>("after");
    // The message counts changed records, not places: the text occurs four times in three records,
    // and "Str. Str." counts once although both places are replaced.
    QTest::newRow("three records, one holding the text twice")
        << QStringList{"Haupt Str. 1", "Str. Str.", "Weg", "Neben Str."} << "Str."
        << "Straße" << false << "Es wurden 3 Ersetzungen durchgeführt."
        << QStringList{"Haupt Straße 1", "Straße Straße", "Weg", "Neben Straße"};
    // "str." finds "Str.", so case is ignored here, and a single replacement has its own wording.
    QTest::newRow("one record") << QStringList{"Weg", "Hof Str."} << "str."
                                << "Straße" << false << "Es wurde eine Ersetzung durchgeführt."
                                << QStringList{"Weg", "Hof Straße"};
    // A negative search hits the records that do not hold the text. There is no matching part to
    // exchange, so the whole value becomes "?": the empty one and "Bonn" change, "Kiel" stays.
    QTest::newRow("negative replaces whole values, empty ones too")
        << QStringList{"Kiel", "", "Bonn"} << "Kiel"
        << "?" << true << "Es wurden 2 Ersetzungen durchgeführt." << QStringList{"Kiel", "?", "?"};
}

void ReplaceSortGotoTest::replaceAllCountsRecords()
{
    QFETCH(QStringList, names);
    QFETCH(QString, text);
    QFETCH(QString, by);
    QFETCH(bool, negative);
    QFETCH(QString, message);
    QFETCH(QStringList, after);
    CTavirView *v = f_->OpenNames(names);
    // Stays false if the drive function stops early, so the check after run also covers that case.
    bool closed = false;
    // The boxes are typed into without selecting first: this fixture has no replace history, so
    // they open empty.
    run<CReplaceDialog>(Qt::Key_F4, Qt::NoModifier, [&](CReplaceDialog *d) {
        PressAlt('n');
        Type(text);
        PressAlt('d');
        Type(by);
        if (negative)
            PressAlt('t');
        PressAlt('A');
        // Read inside the driver, while the dialog object still exists; the pointer must not be
        // used after run returns.
        closed = !d->isVisible();
    });
    QVERIFY(closed);
    QCOMPARE(f_->Texts(), QStringList{message});
    QCOMPARE(Column(v->GetDocument()->Database(), 0), after);
    QVERIFY(v->GetDocument()->IsModified());
    QVERIFY(!v->replaceNextBox());
    // A successful run puts both texts at the head of their histories.
    QCOMPARE(f_->Ini("Replace", "Find101"), text);
    QCOMPARE(f_->Ini("Replace", "Replace01"), by);
}

void ReplaceSortGotoTest::identicalTextsDoNothing()
{
    CTavirView *v = f_->OpenNames({"Kiel", "Bonn"});
    // With text and replacement both "Kiel", neither button does anything, and the dialog stays
    // open without a message.
    run<CReplaceDialog>(Qt::Key_F4, Qt::NoModifier, [&](CReplaceDialog *d) {
        PressAlt('n');
        Type("Kiel");
        PressAlt('d');
        Type("Kiel");
        PressAlt('E');
        QVERIFY(d->isVisible());
        PressAlt('A');
        QVERIFY(d->isVisible());
        // Nothing to replace: "&Alle ersetzen" reports and the dialog stays for another try.
        PressAlt('d');
        Press(Qt::Key_A, Qt::ControlModifier);
        PressAlt('n');
        Press(Qt::Key_A, Qt::ControlModifier);
        // Text and replacement now differ, "Rom" against "Kiel", so the search really runs and
        // finds nothing.
        Type("Rom");
        PressAlt('A');
        QVERIFY(d->isVisible());
        Press(Qt::Key_Escape);
    });
    // Exactly one message, from the search for "Rom": the two presses with identical texts were
    // silent.
    QCOMPARE(f_->Texts(), QStringList{NothingFound});
    QCOMPARE(Column(v->GetDocument()->Database(), 0), QStringList({"Kiel", "Bonn"}));
    QVERIFY(!v->GetDocument()->IsModified());
    // None of these attempts reached the history, not even the search that ran without a hit.
    QCOMPARE(f_->Ini("Replace", "Find101"), QString("<missing>"));
}

void ReplaceSortGotoTest::replaceHistoriesHaveTheirOwnSection()
{
    // Written before the document is opened, so the dialog finds both sections filled. "Kai" in
    // section "Find" must not show up among the replace texts.
    f_->config.WriteIni("[Find]\nFind101=Kai\n[Replace]\nFind101=alt\nReplace01=neu\nReplace02=neuer\n");
    CTavirView *v = f_->OpenNames({"Weg", "Hof Str."});
    run<CReplaceDialog>(Qt::Key_F4, Qt::NoModifier, [](CReplaceDialog *d) {
        // The newest entry of each history is preset in its box.
        QCOMPARE(d->Item<QComboBox>(ctl::replace::Text)->currentText(), QString("alt"));
        QCOMPARE(d->Item<QComboBox>(ctl::replace::Replacement)->currentText(), QString("neu"));
        QCOMPARE(d->Item<QComboBox>(ctl::replace::Replacement)->count(), 2);
        PressAlt('n');
        Press(Qt::Key_A, Qt::ControlModifier);
        Type("Str.");
        Press(Qt::Key_Return);
    });
    QCOMPARE(v->currentRecord(), 2);
    QCOMPARE(f_->Ini("Replace", "Find101"), QString("Str."));
    // The new text goes to the first place and pushes the old one down to the second.
    QCOMPARE(f_->Ini("Replace", "Find102"), QString("alt"));
    // The replacement is the first entry still: it is not written again.
    QCOMPARE(f_->Ini("Replace", "Replace02"), QString("neuer"));
    QCOMPARE(f_->Ini("Replace", "Replace03"), QString("<missing>"));
    // The search dialog's own history keeps its single entry.
    QCOMPARE(f_->Ini("Find", "Find101"), QString("Kai"));
    QCOMPARE(f_->Ini("Find", "Find102"), QString("<missing>"));
}

void ReplaceSortGotoTest::aDeletedFieldOpensWithTheFirstField()
{
    CTavirView *v = f_->Open({"&Name", "Ort"}, {{"a", "b"}, {"c", "d"}});
    // Index 4 lies beyond the two fields, as if the chosen field had since been deleted.
    ViewSearch::Of(*v).replaceCriterion.fieldIndex = 4;
    ViewSearch::Of(*v).replaceCriterion.options = SEARCH_WHOLEWORD | SEARCH_BEGINSWITH;
    run<CReplaceDialog>(Qt::Key_F4, Qt::NoModifier, [](CReplaceDialog *d) {
        auto *list = d->Item<QListWidget>(ctl::replace::FieldList);
        QCOMPARE(list->count(), 2);
        // The ampersand in the field name "&Name" marks an accelerator and is left out of the
        // list.
        QCOMPARE(list->item(0)->text(), QString("Name"));
        QCOMPARE(list->currentRow(), 0);
        // Only the field falls back to the first; the options of the last search are kept and
        // shown.
        QVERIFY(d->Item<QCheckBox>(ctl::replace::WholeWord)->isChecked());
        QVERIFY(d->Item<QCheckBox>(ctl::replace::BeginsWith)->isChecked());
        QVERIFY(!d->Item<QCheckBox>(ctl::replace::Negative)->isChecked());
        Press(Qt::Key_Escape);
    });
    // The dialog was cancelled, yet the stored index is 0: it is corrected on opening and not on
    // confirming.
    QCOMPARE(ViewSearch::Of(*v).replaceCriterion.fieldIndex, int16_t(0));
}

void ReplaceSortGotoTest::sortDialogKeyRules_data()
{
    QTest::addColumn<SortKeys>("before");
    QTest::addColumn<QList<int>>("choose");   // row to choose in each list, -1: leave it
    QTest::addColumn<QString>("directions");  // letters of radio buttons to press
    QTest::addColumn<QString>("after");
    // Value-initialised keys name field 0 three times, ascending.
    const SortKeys fresh{};
    // Keys 2 and 3 repeat the field of key 1 and so fall out as -1.
    QTest::newRow("a new document's keys: only key 1 stays") << fresh << QList<int>{-1, -1, -1} << ""
                                                             << "0a -1a -1a";
    // Key 2 repeats key 1 and falls out, so field 2 of key 3 takes its place and the third key
    // becomes unused.
    QTest::newRow("same field in key 1 and 2: key 3 moves up") << fresh << QList<int>{0, 0, 2} << ""
                                                               << "0a 2a -1a";
    // The letters "b" and "w" choose descending for key 1 and key 2; key 3 stays ascending.
    QTest::newRow("three fields, directions") << fresh << QList<int>{2, 1, 0} << "bw"
                                              << "2d 1d 0a";
    // A key that moves up leaves its direction behind in its old place.
    QTest::newRow("key 1 unused, key 2 set: key 2 moves to key 1")
        << MakeKeys({{-1, 1, -1}, {false, true, false}}) << QList<int>{-1, -1, -1} << ""
        << "1d -1d -1a";
    // "ä" sets key 3 to descending. The key falls out because field 1 is taken, but its direction
    // stays, giving "-1d".
    QTest::newRow("key 3 repeats key 1") << fresh << QList<int>{1, 2, 1} << "ä"
                                         << "1a 2a -1d";
}

void ReplaceSortGotoTest::sortDialogKeyRules()
{
    QFETCH(SortKeys, before);
    QFETCH(QList<int>, choose);
    QFETCH(QString, directions);
    QFETCH(QString, after);
    CTavirView *v = f_->Open({"A", "B", "C"}, {{"1", "x", "p"}, {"2", "y", "q"}});
    // Set before the dialog opens, which shows these keys as the selected rows.
    v->GetDocument()->sortKeys = before;
    run<CSortDialog>(Qt::Key_F5, Qt::NoModifier, [&](CSortDialog *d) {
        for (int k = 0; k < 3; ++k) {
            auto *list = d->Item<QListWidget>(ctl::sort::List[k]);
            const QList<QListWidgetItem *> selected = list->selectedItems();
            // A list without a selection counts as -1, the same value as an unused key, so one
            // comparison serves both.
            QCOMPARE(selected.isEmpty() ? -1 : list->row(selected.front()), int(before[k].fieldIndex));
            if (choose[k] < 0)
                continue;
            // Alt with 1, 2 or 3 leads to the list of that key.
            PressAlt(QChar('1' + k));
            QCOMPARE(QApplication::focusWidget(), list);
            // Starts from the top, so the number of Down presses equals the row wanted, whatever
            // row was selected before.
            Press(Qt::Key_Home);
            for (int i = 0; i < choose[k]; ++i)
                Press(Qt::Key_Down);
            QCOMPARE(list->currentRow(), choose[k]);
        }
        // Directions are chosen after the fields and in any order, since each letter belongs to
        // one key.
        for (QChar c : directions)
            PressAlt(c);
        Press(Qt::Key_Return);
    });
    QCOMPARE(Describe(v->GetDocument()->sortKeys), after);
}

void ReplaceSortGotoTest::sortOrdersTheRecordsAndShowsTheFirst()
{
    f_->SetListMode(true);
    CTavirView *v =
        f_->Open({"Name", "Ort"}, {{"Zorn", "Bonn"}, {"Äbt", "Kiel"}, {"Abel", "Ulm"}, {"Zorn", "Aue"}, {"", "Rom"}});
    PersonList &db = v->GetDocument()->Database();
    // The mark is set on a record that the sort will move, to show that it travels with the record
    // and does not stay at index 2.
    db.ToggleMark(db.FindIndex(2));  // Abel
    // Starts away from record 1, so that the move to the first record afterwards can be seen.
    f_->GoToRecord(v, 4);
    f_->FocusView(v);
    run<CSortDialog>(Qt::Key_F5, Qt::NoModifier, [](CSortDialog *d) {
        PressAlt('2');
        Press(Qt::Key_Home);
        Press(Qt::Key_Down);  // Ort
        PressAlt('w');        // descending
        QCOMPARE(d->Item<QListWidget>(ctl::sort::List[1])->currentRow(), 1);
        Press(Qt::Key_Return);
    });
    // The empty name comes first, and "Äbt" sorts among the names with A, not behind "Zorn" as its
    // character code would put it.
    QCOMPARE(Column(db, 0), QStringList({"", "Abel", "Äbt", "Zorn", "Zorn"}));
    // The two records named "Zorn" are ordered by the second key, descending: "Bonn" before "Aue".
    QCOMPARE(Column(db, 1), QStringList({"Rom", "Ulm", "Kiel", "Bonn", "Aue"}));
    QVERIFY(db.GetAt(db.FindIndex(1)).IsMarked());
    QCOMPARE(db.GetMarkedCount(), 1);
    QVERIFY(v->GetDocument()->IsModified());
    QCOMPARE(v->currentRecord(), 1);
    QCOMPARE(v->currentField(), 1);
    QCOMPARE(f_->Texts(), QStringList());
}

void ReplaceSortGotoTest::sortWithoutMemoryReports316()
{
    CTavirView *v = f_->OpenNames({"b", "a", "c"});
    f_->GoToRecord(v, 3);
    f_->FocusView(v);
    // Called right before the command, so that the failure hits this sort.
    FailNextSortAllocationForTesting();
    run<CSortDialog>(Qt::Key_F5, Qt::NoModifier, [](CSortDialog *) { Press(Qt::Key_Return); });
    QCOMPARE(f_->Texts(), QStringList{"Für die gewählte Funktion ist nicht genügend Speicherplatz vorhanden!"});
    // A plain message with an OK button and no icon.
    QCOMPARE(f_->messages.messages.front().type, unsigned(MB_OK));
    QCOMPARE(Column(v->GetDocument()->Database(), 0), QStringList({"b", "a", "c"}));
    // A failed sort leaves all three keys unused, so the document does not claim an order that the
    // records do not have.
    QCOMPARE(Describe(v->GetDocument()->sortKeys), QString("-1a -1a -1a"));
    // The document counts as modified although no record moved, and the window still goes to
    // record 1.
    QVERIFY(v->GetDocument()->IsModified());
    QCOMPARE(v->currentRecord(), 1);
}

void ReplaceSortGotoTest::cancelledSortChangesNothing()
{
    CTavirView *v = f_->OpenNames({"b", "a"});
    run<CSortDialog>(Qt::Key_F5, Qt::NoModifier, [](CSortDialog *) {
        // Chooses descending for key 1 first, so that there is a change for Escape to discard.
        PressAlt('b');
        Press(Qt::Key_Escape);
    });
    QCOMPARE(Column(v->GetDocument()->Database(), 0), QStringList({"b", "a"}));
    // The keys of a new document, untouched: the dialog's rule about repeated fields is not
    // applied on cancel either.
    QCOMPARE(Describe(v->GetDocument()->sortKeys), QString("0a 0a 0a"));
    QVERIFY(!v->GetDocument()->IsModified());
}

void ReplaceSortGotoTest::gotoNumbers_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("shown");
    QTest::addColumn<bool>("refused");
    QTest::newRow("1 of 2") << "1" << 1 << false;
    QTest::newRow("2 of 2") << "2" << 2 << false;
    // For refused rows the number in the second column plays no part; the test expects the window
    // to stay on record 2.
    QTest::newRow("3 of 2") << "3" << 3 << true;
    QTest::newRow("0") << "0" << 3 << true;
    QTest::newRow("empty") << "" << 3 << true;
    QTest::newRow("above 65535") << "70001" << 3 << true;
    // Cut to 16 bits, 65537 would become 1 and be accepted, so the range must be checked on the
    // full number.
    QTest::newRow("65537 is not 1") << "65537" << 3 << true;
}

void ReplaceSortGotoTest::gotoNumbers()
{
    QFETCH(QString, typed);
    QFETCH(int, shown);
    QFETCH(bool, refused);
    // Two records, the window on the second, field 2.
    CTavirView *v = f_->Open({"A", "B"}, {{"a1", "b1"}, {"a2", "b2"}});
    // Index 1 is record 2, a starting point from which both staying and moving can be told apart.
    v->moveToRecord(v->GetDocument()->Database().FindIndex(1), 2, 2, 2);
    f_->FocusView(v);
    // A refused number leaves the window where it was.
    const int expected = refused ? 2 : shown;
    run<CGotoDialog>(Qt::Key_G, Qt::ControlModifier, [&](CGotoDialog *d) {
        QCOMPARE(d->NumberEdit()->text(), QString("2"));
        // The present number is preselected, so typing replaces it, and one Backspace is enough
        // for the empty case.
        QCOMPARE(d->NumberEdit()->selectedText(), QString("2"));
        if (typed.isEmpty())
            Press(Qt::Key_Backspace);
        else
            Type(typed);
        Press(Qt::Key_Return);
    });
    QCOMPARE(f_->Texts(), refused
                              ? QStringList{"Die angegebene Datensatznummer\nliegt außerhalb des gültigen Bereiches!"}
                              : QStringList());
    if (refused)
        QCOMPARE(f_->messages.messages.front().type, unsigned(MB_OK | MB_ICONSTOP));
    QCOMPARE(v->currentRecord(), expected);
    // The number shown and the position held must name the same record, and the form must show its
    // value: "a1" after going to record 1.
    QCOMPARE(v->currentPosition(), v->GetDocument()->Database().FindIndex(expected - 1));
    QCOMPARE(v->currentField(), 2);
    QCOMPARE(v->form()->editBox(0)->text(), QString("a%1").arg(expected));
}

void ReplaceSortGotoTest::aLetterInTheGotoEditBeeps()
{
    CTavirView *v = f_->OpenNames({"a", "b", "c"});
    run<CGotoDialog>(Qt::Key_G, Qt::ControlModifier, [](CGotoDialog *d) {
        // The digit replaces the preselected "1"; the letter is refused with one beep and leaves
        // the digit alone.
        Type("3x");
        QCOMPARE(d->NumberEdit()->text(), QString("3"));
        QCOMPARE(d->NumberEdit()->Beeps(), 1);
        Type("123456");
        // The edit holds five digits at most: "3" takes in "1234", and "56" is dropped.
        QCOMPARE(d->NumberEdit()->text(), QString("31234"));
        Press(Qt::Key_Escape);
    });
    QCOMPARE(v->currentRecord(), 1);
    QCOMPARE(f_->Texts(), QStringList());
}

void ReplaceSortGotoTest::everyControlHasItsOwnAccelerator_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("mods");
    QTest::addColumn<QString>("dialog");
    QTest::newRow("search") << int(Qt::Key_F3) << 0 << "CSearchDialog";
    QTest::newRow("replace") << int(Qt::Key_F4) << 0 << "CReplaceDialog";
    QTest::newRow("sort") << int(Qt::Key_F5) << 0 << "CSortDialog";
    QTest::newRow("go to") << int(Qt::Key_G) << int(Qt::ControlModifier) << "CGotoDialog";
}

// Each letter underlined in a dialog names one control; Alt with it gives that
// control (a label's buddy, a group's first control) the focus, and "&Hilfe"
// (like F1) shows the dialog's help topic.
void ReplaceSortGotoTest::everyControlHasItsOwnAccelerator()
{
    QFETCH(int, key);
    QFETCH(int, mods);
    QFETCH(QString, dialog);
    CTavirView *v = f_->OpenNames({"a", "b", "c"});
    QVERIFY(v);
    // The base class lets one driver serve all four dialogs; the class name is then checked
    // against the row.
    ModalDriver<CDialog> driver([&](CDialog *d) {
        QCOMPARE(QString(d->metaObject()->className()), "tavir::" + dialog);
        // The search dialog's second criterion takes part once a combination is chosen.
        if (dialog == "CSearchDialog")
            PressAlt('O');
        // Maps each underlined letter in lower case to the control that has it, so a second use of
        // the same letter is noticed.
        QHash<QChar, QWidget *> owner;
        for (QWidget *w : d->findChildren<QWidget *>()) {
            QString text;
            QWidget *target = w;
            if (auto *b = qobject_cast<QAbstractButton *>(w))
                text = b->text();
            else if (auto *l = qobject_cast<QLabel *>(w))
                text = l->text(), target = l->buddy();
            else if (auto *g = qobject_cast<QGroupBox *>(w))
                text = g->title(), target = nullptr;
            const int amp = int(text.indexOf('&'));
            // Skips texts without an ampersand and those where it is the last character, since no
            // letter follows.
            if (amp < 0 || amp + 1 >= text.size())
                continue;
            // Alt with a letter ignores case, so "&E" and "&e" would clash.
            const QChar letter = text.at(amp + 1).toLower();
            QVERIFY2(!owner.contains(letter), qPrintable(QString("'%1' twice: %2").arg(letter).arg(text)));
            owner.insert(letter, w);
            // Push buttons are entered in the map before this point, so their letters still count
            // as taken.
            if (qobject_cast<QPushButton *>(w))
                continue;  // pressing acts; the scenarios press them
            PressAlt(letter);
            QWidget *focus = QApplication::focusWidget();
            // A group box has no target of its own: the focus may be on any control inside it. A
            // label without a buddy ends up in that branch too and fails there, having no
            // children.
            if (target)
                QVERIFY2(focus == target, qPrintable(text));
            else
                QVERIFY2(w->isAncestorOf(focus), qPrintable(text));
        }
        QVERIFY(owner.contains('h'));
        // Cleared so that the two help calls below are the only entries compared.
        f_->app->contexts.clear();
        PressAlt('h');
        Press(Qt::Key_F1);
        const auto context = static_cast<unsigned long>(HelpResourceBase + d->TemplateId());
        // The topic number is built from the dialog's template number, and button and F1 must both
        // arrive at it.
        QCOMPARE(f_->app->contexts, QList<unsigned long>({context, context}));
        Press(Qt::Key_Escape);
    });
    Press(key, Qt::KeyboardModifiers(mods));
    QVERIFY(driver.Ran());
    // Escape has to have closed the dialog, or it would still be open for whatever runs next.
    QVERIFY(!driver.LeftOpen());
}

QTEST_MAIN(ReplaceSortGotoTest)
#include "replacesortgoto_test.moc"
