// The document's edit operations: what each does to the store, whether it sets
// the modified flag, which hint it announces to which window (the window that
// made the change left out where it brings itself up to date), the count it
// reports, and the failures: a refused insert announces nothing, a sort without
// memory keeps the order and reports it once the wait cursor is gone.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "formats/CTavirDoc.h"
#include "formats/updateHints.h"
#include "resources/strings/stringTable.h"
#include "store/limits.h"
#include "store/recordOps.h"
#include "store/search.h"
#include "store/sort.h"
#include "tests/core/storeRows.h"

using namespace tavir;

namespace {

// One announcement as a window received it. The members stand in the order of OnUpdate's
// arguments, lHint before hint, so an expected entry such as {"b", "a", Cell22,
// HINT_RECORD_CHANGED} reads: b heard from a, about cell 2/2, that a record changed.
struct Heard {
    std::string view;
    std::string sender;
    long lHint;
    long hint;
    bool operator==(const Heard &) const = default;
};

// GoogleTest picks this up to print entries when a comparison of logs fails. It writes hint before
// lHint, the reverse of the order in the braces of the tables.
std::ostream &operator<<(std::ostream &os, const Heard &h)
{
    return os << h.view << "<-" << h.sender << " hint " << h.hint << " lHint " << h.lHint;
}

// A window that writes down every announcement, and how many records the store
// held when it heard it.
struct RecordingView : DocumentObserver {
    // Log and counts are held by reference, so several windows can write into one list and the
    // order across windows is kept. Both vectors must outlive the view.
    RecordingView(std::string n, std::vector<Heard> &l, std::vector<int> &c) : name(std::move(n)), log(l), counts(c) {}
    void OnUpdate(DocumentObserver *sender, long lHint, long hint) override
    {
        // The cast yields null for a null sender as well as for one of another type, and both are
        // logged as "none". Operations that take no sending window show up that way in the tables.
        const auto *from = dynamic_cast<RecordingView *>(sender);
        log.push_back({name, from ? from->name : "none", lHint, hint});
        // Counting is optional: a view whose doc was not set logs the announcement and leaves
        // counts alone.
        if (doc)
            counts.push_back(doc->Database().GetRecordCount());
    }
    std::string name;
    std::vector<Heard> &log;
    std::vector<int> &counts;
    const CTavirDoc *doc = nullptr;
};

// Stands in for the user. It records messages and answers the questions with Cancel or no path, so
// a test cannot block on a dialog.
struct RecordingUi : DocumentUi {
    std::vector<unsigned> messages;
    std::vector<MessageIcon> icons;
    int waitDepth = 0;
    // Raised when a message arrives while a wait cursor is still up. A sort that reported its
    // failure before taking the cursor down would leave 1 here.
    int messagesUnderWait = 0;
    void ShowMessage(unsigned id, const std::string &, MessageIcon icon) override
    {
        messages.push_back(id);
        icons.push_back(icon);
        if (waitDepth > 0)
            ++messagesUnderWait;
    }
    Answer AskYesNoCancel(unsigned, const std::string &) override { return Answer::Cancel; }
    std::optional<std::string> AskSavePath(const std::string &, int &) override { return std::nullopt; }
    void BeginWaitCursor() override { ++waitDepth; }
    void EndWaitCursor() override { --waitDepth; }
};

// Builds a store directly, not through the document's edit operations, so preparing data neither
// sets the modified flag nor announces anything. Fields must come before records, since the values
// are stored by field index.
void fill(PersonList &db, const std::vector<std::string> &names, const Rows &rows)
{
    for (size_t i = 0; i < names.size(); ++i)
        db.InsertField(static_cast<int>(i), names[i]);
    for (const auto &row : rows) {
        // An empty position means behind the last record, which keeps the rows in the order given.
        const RecordPosition pos = NewRecordBefore(db, {}).pos;
        for (size_t i = 0; i < row.size(); ++i)
            db.GetAt(pos).SetValue(static_cast<int>(i), row[i]);
    }
}

// A document of three records (the second one marked) seen by two windows.
struct Fixture {
    // The store is filled and Anna is marked before the windows are added, so each test starts
    // with an empty log, an unmodified document and one marked record. Window a is added before b,
    // and the expected logs rely on that order.
    Fixture()
    {
        fill(doc.Database(), {"Name", "Ort"}, {{"Berta", "Bonn"}, {"Anna", "Aachen"}, {"Carl", "Celle"}});
        doc.Database().ToggleMark(second());
        a.doc = b.doc = &doc;
        doc.AddView(&a);
        doc.AddView(&b);
        doc.SetUi(&ui);
    }
    PersonList &db() { return doc.Database(); }
    // Looks the position up again on every call. After a delete it therefore gives the record that
    // moved up, and after an insert before Anna it gives the new one.
    RecordPosition second() { return doc.Database().FindIndex(1); }

    CTavirDoc doc;
    // Shared by both windows and declared ahead of them, since a and b are bound to these two
    // lists when they are constructed.
    std::vector<Heard> log;
    std::vector<int> counts;
    RecordingView a{"a", log, counts};
    RecordingView b{"b", log, counts};
    RecordingUi ui;
};

// The field index counts from 0 here, unlike the field in a RecordFieldHint. Replacement text is
// not searched again: replacing "n" by "nn" turns "Anna" into "Annnna" and ends there.
SearchCriterion criterion(int field, std::string text, std::string replacement = {})
{
    SearchCriterion c;
    c.fieldIndex = static_cast<int16_t>(field);
    c.text = std::move(text);
    c.replacement = std::move(replacement);
    return c;
}

// A search with one criterion, to be used with COMBINE_NONE; -1 leaves the second one without a
// field. The text matches anywhere in the value, so "r" in field 0 finds Berta and Carl but not
// Anna.
SearchSpec specFor(int field, std::string text)
{
    SearchSpec s;
    s.first = criterion(field, std::move(text));
    s.second.fieldIndex = -1;
    return s;
}

// One row of the table: an operation run on a fresh Fixture and everything that must be true
// afterwards. A new edit operation is covered by adding a row.
struct EditCase {
    const char *name;
    std::function<unsigned(Fixture &)> run;  // the count the operation reports
    // Counts records, not places in the text: replacing "e" by "E" in Bonn, Aachen and Celle makes
    // three substitutions in two records, so 2 is expected. Operations that report no count return
    // something readable instead, such as a position found or a width read back.
    unsigned changed;
    // Does not follow from the count. Mark all and unmark all change marks and leave the flag
    // unset, while toggling one mark or marking matches sets it.
    bool modified;
    std::vector<Heard> heard;
    Rows rows;
    // Marked records afterwards, starting from 1 for Anna. Marking the matches of "a" in the names
    // reports 2, because Anna already had her mark, yet leaves 3 here.
    int marked;
};

// Record 2, field 2, both counted from 1: Anna's place. Packed, it is 2 * 65536 + 2 = 131074.
const long Cell22 = RecordFieldHint{2, 2}.Pack();

// The rows the Fixture begins with, expected again wherever an operation must leave the values and
// their order alone. It has to match what the Fixture constructor fills in.
const Rows Start = {{"Berta", "Bonn"}, {"Anna", "Aachen"}, {"Carl", "Celle"}};

const std::vector<EditCase> &editCases()
{
    static const std::vector<EditCase> cases = {
        {"set a value (trailing blanks cut)",
         [](Fixture &f) {
             // The position says which record to change, while {2, 2} supplies the field and is
             // passed on to the other windows as lHint. Both must name the same record. Field 2
             // counts from 1, so the value lands in "Ort".
             return f.doc.SetValue(&f.a, f.second(), {2, 2}, "Aue  ").changed;
         },
         1,
         true,
         {{"b", "a", Cell22, HINT_RECORD_CHANGED}},
         {{"Berta", "Bonn"}, {"Anna", "Aue"}, {"Carl", "Celle"}},
         1},
        {"set the value already stored",
         [](Fixture &f) {
             // An equal value is no edit: no count, no flag, no announcement. Otherwise merely
             // leaving a cell would make the document ask to be saved.
             return f.doc.SetValue(&f.a, f.second(), {2, 2}, "Aachen").changed;
         },
         0,
         false,
         {},
         Start,
         1},
        {"set a value differing in case only",
         [](Fixture &f) {
             // The check for an unchanged value respects case, although field labels are matched
             // without regard to it when merging.
             return f.doc.SetValue(&f.a, f.second(), {2, 1}, "ANNA").changed;
         },
         1,
         true,
         {{"b", "a", RecordFieldHint{2, 1}.Pack(), HINT_RECORD_CHANGED}},
         {{"Berta", "Bonn"}, {"ANNA", "Aachen"}, {"Carl", "Celle"}},
         1},
        {"set a value of a field the database lacks",
         [](Fixture &f) {
             // The store has two fields, so 2 is the last valid number and 3 is the first beyond
             // it.
             return f.doc.SetValue(&f.a, f.second(), {2, 3}, "x").changed;
         },
         0,
         false,
         {},
         Start,
         1},
        {"set a value of field 0",
         [](Fixture &f) {
             // Numbers start at 1, so 0 names no field. Taken as an index it would become -1.
             return f.doc.SetValue(&f.a, f.second(), {2, 0}, "x").changed;
         },
         0,
         false,
         {},
         Start,
         1},
        {"toggle a mark",
         [](Fixture &f) {
             // Sent by b this time, so a is the one that hears it. This shows that the sender is
             // left out, not simply the first window.
             return f.doc.ToggleMark(&f.b, f.second(), {2, 2}).changed;
         },
         1,
         true,
         {{"a", "b", Cell22, HINT_RECORD_CHANGED}},
         Start,
         0},
        {"insert before the second record",
         [](Fixture &f) { return f.doc.InsertRecord(&f.a, f.second()).pos ? 1u : 0u; },
         1,
         true,
         {{"b", "a", 0, HINT_RECORDS_ADDED_REMOVED}},
         {{"Berta", "Bonn"}, {"", ""}, {"Anna", "Aachen"}, {"Carl", "Celle"}},
         1},
        {"append",
         [](Fixture &f) { return f.doc.AppendRecord(&f.a).pos ? 1u : 0u; },
         1,
         true,
         {{"b", "a", 0, HINT_RECORDS_ADDED_REMOVED}},
         {{"Berta", "Bonn"}, {"Anna", "Aachen"}, {"Carl", "Celle"}, {"", ""}},
         1},
        {"delete the second record",
         [](Fixture &f) {
             // The returned position is that of the record behind the deleted one. The comparison
             // comes after the delete, when second() already finds Carl.
             const RecordPosition next = f.doc.DeleteRecord(&f.a, f.second());
             return next == f.second() ? 1u : 0u;  // the third record, now second
         },
         1,
         true,
         {{"b", "a", 0, HINT_RECORDS_ADDED_REMOVED}},
         {{"Berta", "Bonn"}, {"Carl", "Celle"}},
         0},
        {"delete the marked records",
         [](Fixture &f) { return f.doc.DeleteMarkedRecords().changed; },
         1,
         true,
         {{"a", "none", 0, HINT_RECORDS_REPLACED}, {"b", "none", 0, HINT_RECORDS_REPLACED}},
         {{"Berta", "Bonn"}, {"Carl", "Celle"}},
         0},
        {"paste before the second record",
         [](Fixture &f) { return f.doc.PasteRecord("Dora\r\nDessau\r\n", f.second()).pos ? 1u : 0u; },
         1,
         true,
         {{"a", "none", 0, HINT_RECORDS_ADDED_REMOVED}, {"b", "none", 0, HINT_RECORDS_ADDED_REMOVED}},
         {{"Berta", "Bonn"}, {"Dora", "Dessau"}, {"Anna", "Aachen"}, {"Carl", "Celle"}},
         1},
        {"merge records matched by field label",
         [](Fixture &f) {
             // "ORT" finds "Ort" despite the case, "Telefon" has no counterpart and its values are
             // dropped, and "Name" stays empty in the new records. They go behind the given
             // position, here after Berta, whereas a paste goes before it.
             PersonList source;
             fill(source, {"ORT", "Telefon"}, {{"Essen", "1"}, {"Fulda", "2"}});
             return f.doc.MergeRecords(source, f.db().GetHeadPosition()).changed;
         },
         2,
         true,
         {{"a", "none", 0, HINT_RECORDS_REPLACED}, {"b", "none", 0, HINT_RECORDS_REPLACED}},
         {{"Berta", "Bonn"}, {"", "Essen"}, {"", "Fulda"}, {"Anna", "Aachen"}, {"Carl", "Celle"}},
         1},
        {"merge without a common field",
         [](Fixture &f) {
             // With no label in common the merged records would be blank, so none are added.
             PersonList source;
             fill(source, {"Telefon"}, {{"1"}});
             return f.doc.MergeRecords(source, {}).changed;
         },
         0,
         false,
         {},
         Start,
         1},
        {"replace all",
         [](Fixture &f) { return f.doc.ReplaceAll(criterion(1, "e", "E")).changed; },
         2,
         true,
         {{"a", "none", 0, HINT_REFRESH}, {"b", "none", 0, HINT_REFRESH}},
         {{"Berta", "Bonn"}, {"Anna", "AachEn"}, {"Carl", "CEllE"}},
         1},
        {"replace all without a match",
         [](Fixture &f) { return f.doc.ReplaceAll(criterion(1, "xyz", "E")).changed; },
         0,
         false,
         {},
         Start,
         1},
        {"replace in one record",
         [](Fixture &f) { return f.doc.ReplaceInRecord(f.second(), criterion(0, "n", "nn")).changed; },
         1,
         true,
         {{"a", "none", 0, HINT_REFRESH}, {"b", "none", 0, HINT_REFRESH}},
         {{"Berta", "Bonn"}, {"Annnna", "Aachen"}, {"Carl", "Celle"}},
         1},
        {"mark matches (one of them marked already)",
         [](Fixture &f) { return f.doc.MarkMatches(specFor(0, "a"), COMBINE_NONE).changed; },
         2,
         true,
         {{"a", "none", 0, HINT_REFRESH}, {"b", "none", 0, HINT_REFRESH}},
         Start,
         3},
        {"mark matches with no new mark",
         [](Fixture &f) { return f.doc.MarkMatches(specFor(0, "Anna"), COMBINE_NONE).changed; },
         0,
         false,
         {},
         Start,
         1},
        {"mark all",
         [](Fixture &f) { return f.doc.MarkAll().changed; },
         2,
         false,
         {{"a", "none", 0, HINT_REFRESH}, {"b", "none", 0, HINT_REFRESH}},
         Start,
         3},
        {"unmark all",
         [](Fixture &f) { return f.doc.UnmarkAll().changed; },
         1,
         false,
         {{"a", "none", 0, HINT_REFRESH}, {"b", "none", 0, HINT_REFRESH}},
         Start,
         0},
        {"sort by name",
         [](Fixture &f) {
             // The second member of a key asks for descending order, and SortKeyNotUsed switches a
             // key off. The count is 3 although Carl keeps his place: a sort reports the records
             // sorted, not those moved.
             f.doc.sortKeys = {SortKey{0, false}, SortKey{SortKeyNotUsed, false}, SortKey{SortKeyNotUsed, false}};
             return f.doc.Sort().changed;
         },
         3,
         true,
         {{"a", "none", 0, HINT_RECORDS_REPLACED}, {"b", "none", 0, HINT_RECORDS_REPLACED}},
         {{"Anna", "Aachen"}, {"Berta", "Bonn"}, {"Carl", "Celle"}},
         1},
        {"sort by place descending",
         [](Fixture &f) {
             // Celle, Bonn, Aachen: the order is reversed by place, and Berta in the middle is
             // counted too.
             f.doc.sortKeys = {SortKey{1, true}, SortKey{SortKeyNotUsed, false}, SortKey{SortKeyNotUsed, false}};
             return f.doc.Sort().changed;
         },
         3,
         true,
         {{"a", "none", 0, HINT_RECORDS_REPLACED}, {"b", "none", 0, HINT_RECORDS_REPLACED}},
         {{"Carl", "Celle"}, {"Berta", "Bonn"}, {"Anna", "Aachen"}},
         1},
        {"row height",
         [](Fixture &f) {
             // The total is 1 + 3 + 1 = 5, as the other two records keep one line each. Reading it
             // back shows that the store's sum follows the change.
             f.doc.SetRecordLines(f.second(), 3);
             return static_cast<unsigned>(f.db().GetTotalLines());
         },
         5,
         true,
         {{"a", "none", 0, HINT_SIZES_CHANGED}, {"b", "none", 0, HINT_SIZES_CHANGED}},
         Start,
         1},
        {"column width",
         [](Fixture &f) {
             // The column counts from 0 here, so 1 is "Ort".
             f.doc.SetColumnWidth(1, 7);
             return static_cast<unsigned>(f.db().GetColumnWidth(1));
         },
         7,
         true,
         {{"a", "none", 0, HINT_SIZES_CHANGED}, {"b", "none", 0, HINT_SIZES_CHANGED}},
         Start,
         1},
        {"width of a field the database lacks",
         [](Fixture &f) {
             // Index 2 is one past the last of two fields. The call returns nothing to check, so
             // the row relies on the unset flag and the empty log.
             f.doc.SetColumnWidth(2, 7);
             return 0u;
         },
         0,
         false,
         {},
         Start,
         1},
        {"fields changed, some left",
         [](Fixture &f) {
             // As long as a field is left the records stay. The case without any field has its own
             // test below.
             f.doc.FieldsChanged();
             return static_cast<unsigned>(f.db().GetRecordCount());
         },
         3,
         true,
         {{"a", "none", 0, HINT_FIELDS_CHANGED}, {"b", "none", 0, HINT_FIELDS_CHANGED}},
         Start,
         1},
    };
    return cases;
}

// Each case gets its own Fixture, so no row depends on an earlier one. The log is compared whole
// and in order, which catches a second announcement as well as a missing one.
TEST(DocumentEdit, EachOperationChangesTheStoreAndAnnouncesOnce)
{
    for (const EditCase &c : editCases()) {
        SCOPED_TRACE(c.name);
        Fixture f;
        // Has to come first, as the checks below look at what the operation left behind.
        EXPECT_EQ(c.run(f), c.changed);
        EXPECT_EQ(f.doc.IsModified(), c.modified);
        EXPECT_EQ(f.log, c.heard);
        EXPECT_EQ(rowsOf(f.db()), c.rows);
        EXPECT_EQ(f.db().GetMarkedCount(), c.marked);
        EXPECT_TRUE(f.ui.messages.empty());
    }
}

// The pair travels through the single long of OnUpdate, so packing must lose nothing, from the
// smallest numbers through the store's limits up to the largest 16-bit values.
TEST(DocumentEdit, RecordFieldHintPacksRecordAboveField)
{
    const RecordFieldHint cases[] = {{1, 1}, {2, 3}, {MaxRecords, MaxFields}, {65535, 65535}};
    for (const RecordFieldHint &h : cases) {
        // The record is widened before it is multiplied, since 65535 * 65536 does not fit a 32-bit
        // int. For {2, 3} the result is 131075.
        EXPECT_EQ(h.Pack(), static_cast<long>(h.record) * 65536 + h.field);
        EXPECT_EQ(RecordFieldHint::Unpack(h.Pack()), h);
    }
}

// The window that added or removed a record moves to its new current record
// before any window hears of the change.
TEST(DocumentEdit, NewCurrentRecordIsPlacedBeforeTheAnnouncement)
{
    struct Step {
        const char *name;
        std::function<void(Fixture &, const PlaceCurrent &)> run;
        int countPlaced;  // the record count the callback sees
        // First field of the record handed to the callback: empty for a new record, "Carl" once
        // Anna is deleted, "Dora" for the pasted one.
        std::string placedValue;
    };
    const Step steps[] = {
        {"insert", [](Fixture &f, const PlaceCurrent &p) { f.doc.InsertRecord(&f.a, f.second(), p); }, 4, ""},
        {"append", [](Fixture &f, const PlaceCurrent &p) { f.doc.AppendRecord(&f.a, p); }, 4, ""},
        {"delete", [](Fixture &f, const PlaceCurrent &p) { f.doc.DeleteRecord(&f.a, f.second(), p); }, 2, "Carl"},
        {"paste", [](Fixture &f, const PlaceCurrent &p) { f.doc.PasteRecord("Dora\r\n", {}, p); }, 4, "Dora"},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.name);
        Fixture f;
        // These starting values differ from what is expected below, so a callback that is never
        // called fails the test instead of passing unnoticed.
        size_t heardBefore = 99;
        bool modifiedBefore = false;
        int count = 0;
        std::string value = "?";
        // The state is copied while the callback runs. Read after the operation, it could not tell
        // whether placing or announcing came first.
        s.run(f, [&](RecordPosition pos) {
            heardBefore = f.log.size();
            modifiedBefore = f.doc.IsModified();
            count = f.db().GetRecordCount();
            value = pos ? f.db().GetAt(pos).GetValue(0) : "(none)";
        });
        EXPECT_EQ(heardBefore, 0u);
        EXPECT_TRUE(modifiedBefore);
        EXPECT_EQ(count, s.countPlaced);
        EXPECT_EQ(value, s.placedValue);
        // Completes the proof of order: the log was empty during the callback and is filled now,
        // so the announcement came in between.
        EXPECT_FALSE(f.log.empty());
    }
}

// With nothing left to move to, the callback must still run, with an empty position, so that the
// window can let go of the deleted record. The document has neither windows nor a user interface
// here, and the sender is null.
TEST(DocumentEdit, DeletingTheOnlyRecordPlacesNoRecord)
{
    CTavirDoc doc;
    fill(doc.Database(), {"Name"}, {{"Anna"}});
    // Becomes true only if the callback runs and its position is empty; a skipped call leaves it
    // false.
    bool placedNone = false;
    EXPECT_FALSE(
        doc.DeleteRecord(nullptr, doc.Database().GetHeadPosition(), [&](RecordPosition pos) { placedNone = !pos; }));
    EXPECT_TRUE(placedNone);
    EXPECT_EQ(doc.Database().GetRecordCount(), 0);
}

TEST(DocumentEdit, RefusedAdditionsChangeNothingAndAnnounceNothing)
{
    {
        SCOPED_TRACE("insert at the limit");
        Fixture f;
        // Filled through the store, past the document, so that the flag and the log are still
        // untouched when the refused insert is tried.
        while (f.db().GetRecordCount() < MaxRecords)
            NewRecordBefore(f.db(), {});
        bool placed = false;
        const AddResult r = f.doc.InsertRecord(&f.a, f.second(), [&](RecordPosition) { placed = true; });
        EXPECT_TRUE(r.limitReached);
        EXPECT_FALSE(r.pos);
        // The window must stay on its current record, as there is no new one to move to.
        EXPECT_FALSE(placed);
        EXPECT_FALSE(f.doc.IsModified());
        EXPECT_TRUE(f.log.empty());
        EXPECT_EQ(f.db().GetRecordCount(), MaxRecords);
    }
    {
        // Without fields there is nowhere to put the pasted text, so no empty record may be left
        // behind either.
        SCOPED_TRACE("paste without fields");
        CTavirDoc doc;
        std::vector<Heard> log;
        std::vector<int> counts;
        RecordingView v{"v", log, counts};
        doc.AddView(&v);
        const AddResult r = doc.PasteRecord("Anna\r\n", {});
        EXPECT_FALSE(r.pos);
        EXPECT_FALSE(doc.IsModified());
        EXPECT_TRUE(log.empty());
        EXPECT_EQ(doc.Database().GetRecordCount(), 0);
    }
}

TEST(DocumentEdit, FieldsChangedWithoutFieldsDropsTheRecordsBeforeTheViewsHear)
{
    Fixture f;
    PersonList &db = f.db();
    // Fields gone, records still there: what the field definitions may leave.
    std::vector<std::unique_ptr<Person>> kept = db.DetachAllRecords();
    // The higher index goes first; removing field 0 first would move the other one down to 0.
    db.RemoveField(1);
    db.RemoveField(0);
    // Ownership goes back to the store, leaving only null pointers in kept.
    for (auto &p : kept)
        db.AppendRecord(std::move(p));
    // Guards the setup: had the records been lost already, the count of 0 below would prove
    // nothing.
    ASSERT_EQ(db.GetRecordCount(), 3);
    f.doc.FieldsChanged();
    EXPECT_EQ(db.GetRecordCount(), 0);
    EXPECT_TRUE(f.doc.IsModified());
    const std::vector<Heard> expected = {{"a", "none", 0, HINT_FIELDS_CHANGED}, {"b", "none", 0, HINT_FIELDS_CHANGED}};
    EXPECT_EQ(f.log, expected);
    // Each window counted the records while being told and found none, so it cannot draw a record
    // that is about to vanish.
    EXPECT_EQ(f.counts, (std::vector<int>{0, 0}));
}

TEST(DocumentEdit, CopyMatchesFillsTheOtherDocumentAndLeavesThisOne)
{
    Fixture f;
    CTavirDoc target;
    std::vector<Heard> log;
    std::vector<int> counts;
    RecordingView t{"t", log, counts};
    target.AddView(&t);
    // "r" occurs in Berta and Carl. The count is that of the records copied into the target.
    EXPECT_EQ(f.doc.CopyMatchesTo(target, specFor(0, "r"), COMBINE_NONE).changed, 2u);
    EXPECT_EQ(rowsOf(target.Database()), (Rows{{"Berta", "Bonn"}, {"Carl", "Celle"}}));
    // The target began without fields and takes over the labels of the source.
    EXPECT_EQ(namesOf(target.Database()), (std::vector<std::string>{"Name", "Ort"}));
    EXPECT_TRUE(target.IsModified());
    EXPECT_EQ(log, (std::vector<Heard>{{"t", "none", 0, HINT_REINITIALIZE}}));
    EXPECT_FALSE(f.doc.IsModified());
    EXPECT_TRUE(f.log.empty());
    EXPECT_EQ(rowsOf(f.db()), Start);

    // Without a hit the new window still starts afresh and counts as changed.
    CTavirDoc empty;
    EXPECT_EQ(f.doc.CopyMatchesTo(empty, specFor(0, "xyz"), COMBINE_NONE).changed, 0u);
    EXPECT_TRUE(empty.IsModified());
    EXPECT_EQ(empty.Database().GetRecordCount(), 0);

    // Into itself: refused.
    EXPECT_EQ(f.doc.CopyMatchesTo(f.doc, specFor(0, "r"), COMBINE_NONE).changed, 0u);
    EXPECT_EQ(rowsOf(f.db()), Start);
}

TEST(DocumentEdit, SortWithoutMemoryKeepsTheOrderAndReportsIt)
{
    Fixture f;
    // Two keys are set so that the reset further down is visible for more than the first.
    f.doc.sortKeys = {SortKey{0, true}, SortKey{1, false}, SortKey{SortKeyNotUsed, false}};
    // Arms a single failure, used up by the next sort, so it must directly precede the sort it is
    // meant for.
    FailNextSortAllocationForTesting();
    const EditResult r = f.doc.Sort();
    EXPECT_TRUE(r.outOfMemory);
    EXPECT_EQ(r.changed, 0u);
    EXPECT_EQ(rowsOf(f.db()), Start);
    const SortKey off{SortKeyNotUsed, false};
    // A failed sort switches all three keys off, so they do not claim an order the records are not
    // in.
    EXPECT_EQ(f.doc.sortKeys, (SortKeys{off, off, off}));
    EXPECT_EQ(f.ui.messages, (std::vector<unsigned>{ids::NoMemoryForFunction}));
    EXPECT_EQ(f.ui.icons, (std::vector<MessageIcon>{MessageIcon::None}));
    EXPECT_EQ(f.ui.messagesUnderWait, 0);
    EXPECT_EQ(f.ui.waitDepth, 0);
    // The views return to the first record whatever happened.
    EXPECT_TRUE(f.doc.IsModified());
    EXPECT_EQ(f.log,
              (std::vector<Heard>{{"a", "none", 0, HINT_RECORDS_REPLACED}, {"b", "none", 0, HINT_RECORDS_REPLACED}}));

    // The next sort has its memory again.
    f.doc.sortKeys = {SortKey{0, false}, off, off};
    EXPECT_FALSE(f.doc.Sort().outOfMemory);
    EXPECT_EQ(rowsOf(f.db()), (Rows{{"Anna", "Aachen"}, {"Berta", "Bonn"}, {"Carl", "Celle"}}));
    // Still the one message from the failed attempt; the successful sort adds none.
    EXPECT_EQ(f.ui.messages.size(), 1u);
}

// No fields, no records and the document's initial keys: there is nothing to sort, yet flag and
// announcement are the same as after a real sort.
TEST(DocumentEdit, SortOfAnEmptyDatabaseStillReturnsTheViewsToTheStart)
{
    CTavirDoc doc;
    std::vector<Heard> log;
    std::vector<int> counts;
    RecordingView v{"v", log, counts};
    doc.AddView(&v);
    RecordingUi ui;
    doc.SetUi(&ui);
    const EditResult r = doc.Sort();
    EXPECT_FALSE(r.outOfMemory);
    EXPECT_EQ(ui.messages.size(), 0u);
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(log, (std::vector<Heard>{{"v", "none", 0, HINT_RECORDS_REPLACED}}));
}

}  // namespace
