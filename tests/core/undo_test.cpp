// Undo and redo of the document's edit operations. One table runs every kind of
// operation on the same small database and checks that undo gives back the state
// before it (values, change times, marks, order, fields, widths, row heights and
// the store's totals), redo the state after it, and that the modified flag
// follows the saved state. Further cases: typing merged per field visit, record
// positions kept through undo and redo, the saved state in the middle of the
// history, and the history cleared when the database is replaced.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "formats/CTavirDoc.h"
#include "store/recordOps.h"
#include "store/search.h"
#include "tests/core/storeRows.h"

using namespace tavir;

namespace {

// Everything an operation may change, as one comparable text.
std::string stateOf(const PersonList &db)
{
    // Two states are equal when their texts are equal, so a property missing here would go
    // unnoticed by every test that compares states. A failed comparison also prints both texts in
    // readable form.
    std::ostringstream os;
    for (int i = 0; i < db.GetFieldCount(); ++i)
        os << db.FieldName(i) << '/' << db.GetColumnWidth(i) << ' ';
    os << "| records " << db.GetRecordCount() << " marked " << db.GetMarkedCount() << " lines " << db.GetTotalLines()
       << " width " << db.GetTotalWidth() << '\n';
    // Counted again from the records, independently of the totals the store keeps.
    int marked = 0, lines = 0, count = 0;
    for (RecordPosition pos = db.GetHeadPosition(); pos;) {
        const Person &p = db.GetNext(pos);
        ++count;
        marked += p.IsMarked();
        lines += p.GetRowLines();
        // Each record gets one line: a star if marked, its row lines, its change time and then its
        // values in brackets, so an empty value still shows as [].
        os << (p.IsMarked() ? '*' : ' ') << p.GetRowLines() << ' ' << p.GetChangeTime();
        for (int i = 0; i < p.GetValueCount(); ++i)
            os << " [" << p.Value(i) << ']';
        os << '\n';
    }
    // The totals must agree with the records themselves.
    os << (count == db.GetRecordCount() && marked == db.GetMarkedCount() && lines == db.GetTotalLines()
               ? "totals ok"
               : "TOTALS WRONG");
    return os.str();
}

// A document of five records, two of them marked, every change time distinct,
// saved (not modified).
void makeFixture(CTavirDoc &doc)
{
    // Works on the store directly and not through the edit operations of the document, because the
    // fixture is meant to be the starting point and not a series of steps.
    PersonList &db = doc.Database();
    db.InsertField(0, "&Name");
    db.InsertField(1, "&Ort");
    db.InsertField(2, "&Telefon");
    const Rows rows = {{"Meier", "Ulm", "0731 1"},
                       {"Zander", "Kiel", "0431 2"},
                       {"Abel", "Ulm", "0731 3"},
                       {"Mueller", "Bonn", "0228 4"},
                       {"Berg", "Kiel", "0431 5"}};
    int32_t t = 800000000;
    for (const auto &row : rows) {
        // An empty position appends, so the records end up in the order of the table.
        const RecordPosition pos = NewRecordBefore(db, {}).pos;
        for (size_t i = 0; i < row.size(); ++i)
            db.GetAt(pos).SetValue(int(i), row[i]);
        // Set after the values, so this is the time the record ends up with. The five records get
        // 800001000 to 800005000.
        db.GetAt(pos).SetChangeTime(t += 1000);
    }
    // Indexes count from 0, so the marked records are Zander and Mueller.
    db.ToggleMark(db.FindIndex(1));
    db.ToggleMark(db.FindIndex(3));
    doc.SetModifiedFlag(false);
    // The tests count steps and expect CanUndo to turn false once their own steps are undone, so
    // the history has to start empty.
    doc.History().Clear(false);
}

// Turns an index counted from 0 into a position. The lookup uses the order at the time of the
// call, so the same index can mean another record after a sort or a delete.
RecordPosition at(CTavirDoc &doc, int index)
{
    return doc.Database().FindIndex(index);
}

SearchCriterion criterion(int field, const std::string &text, const std::string &replacement = "")
{
    SearchCriterion c;
    c.fieldIndex = int16_t(field);
    c.text = text;
    c.replacement = replacement;
    return c;
}

// One row of the table: the operation, the kind its undo step must carry, and whether it sets the
// modified flag. The flag column is false for marking and unmarking all, which change the database
// without counting as a modification.
struct OpCase {
    const char *name;
    std::function<void(CTavirDoc &)> run;
    EditKind kind;
    bool setsModified;
};

// Each row has to change the fixture when run alone, or the first test stops at it. The second
// test runs all rows in sequence on one document, so a row added or moved also changes what the
// later rows find.
const OpCase kOps[] = {
    {"type a value",
     [](CTavirDoc &d) {
         // The pair in braces counts from 1, record first and then field, while at() counts from
         // 0. So {3, 2} goes with index 2 and changes the town of Abel.
         d.SetValue(nullptr, at(d, 2), {3, 2}, "Augsburg");
     },
     EditKind::Typing, true},
    {"toggle a mark",
     [](CTavirDoc &d) {
         d.ToggleMark(nullptr, at(d, 0), {1, 1});
     },
     EditKind::Mark, true},
    {"insert before the third", [](CTavirDoc &d) { d.InsertRecord(nullptr, at(d, 2)); }, EditKind::InsertRecord, true},
    {"append", [](CTavirDoc &d) { d.AppendRecord(nullptr); }, EditKind::InsertRecord, true},
    {"delete the first", [](CTavirDoc &d) { d.DeleteRecord(nullptr, at(d, 0)); }, EditKind::DeleteRecord, true},
    {"delete the last", [](CTavirDoc &d) { d.DeleteRecord(nullptr, at(d, 4)); }, EditKind::DeleteRecord, true},
    {"cut a marked one", [](CTavirDoc &d) { d.DeleteRecord(nullptr, at(d, 3), {}, EditKind::Cut); }, EditKind::Cut,
     true},
    {"paste at the front", [](CTavirDoc &d) { d.PasteRecord("Neu\r\nHof\r\n09281\r\n", at(d, 0)); }, EditKind::Paste,
     true},
    {"delete the marked", [](CTavirDoc &d) { d.DeleteMarkedRecords(); }, EditKind::DeleteMarked, true},
    {"merge after the second",
     [](CTavirDoc &d) {
         // The source has its fields in another order than the target and no telephone field, so
         // the two layouts do not match one to one.
         PersonList src;
         src.InsertField(0, "Ort");
         src.InsertField(1, "Name");
         for (const char *name : {"Xaver", "Yvonne"}) {
             const RecordPosition p = NewRecordBefore(src, {}).pos;
             src.GetAt(p).SetValue(0, "Hof");
             src.GetAt(p).SetValue(1, name);
         }
         d.MergeRecords(src, at(d, 1));
     },
     EditKind::Merge, true},
    {"merge appended",
     [](CTavirDoc &d) {
         // A source with a single field and one empty record. The empty position in the merge call
         // stands for the end of the list.
         PersonList src;
         src.InsertField(0, "Name");
         NewRecordBefore(src, {});
         d.MergeRecords(src, {});
     },
     EditKind::Merge, true},
    {"replace all", [](CTavirDoc &d) { d.ReplaceAll(criterion(1, "Ulm", "Neu-Ulm")); }, EditKind::ReplaceAll, true},
    {"replace in one record", [](CTavirDoc &d) { d.ReplaceInRecord(at(d, 1), criterion(1, "Kiel", "Eutin")); },
     EditKind::Replace, true},
    {"mark matches",
     [](CTavirDoc &d) {
         // The second criterion keeps its defaults, since COMBINE_NONE leaves the search to the
         // first.
         SearchSpec spec;
         spec.first = criterion(1, "Kiel");
         d.MarkMatches(spec, COMBINE_NONE);
     },
     EditKind::MarkMatches, true},
    {"mark all", [](CTavirDoc &d) { d.MarkAll(); }, EditKind::MarkAll, false},
    {"unmark all", [](CTavirDoc &d) { d.UnmarkAll(); }, EditKind::UnmarkAll, false},
    {"sort by place, then name descending",
     [](CTavirDoc &d) {
         // The second number of a key is the direction, with 1 for descending, and SortKeyNotUsed
         // fills the free place. On the fixture this gives Mueller for Bonn, Zander and Berg for
         // Kiel, then Meier and Abel for Ulm.
         d.sortKeys = {SortKey{1, 0}, SortKey{0, 1}, SortKey{SortKeyNotUsed, 0}};
         d.Sort();
     },
     EditKind::Sort, true},
    {"row height", [](CTavirDoc &d) { d.SetRecordLines(at(d, 2), 3); }, EditKind::Sizes, true},
    {"column width", [](CTavirDoc &d) { d.SetColumnWidth(1, 40); }, EditKind::Sizes, true},
    {"rename a field",
     [](CTavirDoc &d) {
         // Fields are edited directly in the database, between these two calls. The first has to
         // come before any change, because undo must bring back the fields as they stood at that
         // moment. The second completes the step.
         d.BeginFieldsChange();
         d.Database().SetFieldName(1, "&Stadt");
         d.FieldsChanged();
     },
     EditKind::Fields, true},
    {"remove a field and add one",
     [](CTavirDoc &d) {
         d.BeginFieldsChange();
         // After this removal two fields are left, so index 2 in the next line puts the new field
         // at the end.
         d.Database().RemoveField(0);
         d.Database().InsertField(2, "&Notiz");
         d.FieldsChanged();
     },
     EditKind::Fields, true},
};

TEST(Undo, EveryOperationIsTakenBackAndMadeAgain)
{
    for (const OpCase &op : kOps) {
        // A new document for every row, so a failure in one operation cannot affect the next.
        CTavirDoc doc;
        makeFixture(doc);
        const std::string before = stateOf(doc.Database());
        op.run(doc);
        const std::string after = stateOf(doc.Database());
        // Without a real change, the comparisons after undo and redo would pass without proving
        // anything.
        ASSERT_NE(before, after) << op.name << ": the operation changed nothing";
        // Fatal, because the next line asks for the step that undo would take back.
        ASSERT_TRUE(doc.History().CanUndo()) << op.name;
        EXPECT_EQ(doc.History().UndoStep().Kind(), op.kind) << op.name;
        EXPECT_EQ(doc.IsModified(), op.setsModified) << op.name;

        doc.Undo();
        EXPECT_EQ(stateOf(doc.Database()), before) << op.name;
        EXPECT_FALSE(doc.IsModified()) << op.name << ": back at the saved state";
        // One undo must empty the history: an operation is a single step even when it touches many
        // records, like a merge or replace all.
        EXPECT_FALSE(doc.History().CanUndo()) << op.name;
        doc.Redo();
        EXPECT_EQ(stateOf(doc.Database()), after) << op.name;
        EXPECT_EQ(doc.IsModified(), op.setsModified) << op.name;
        // A second undo shows that redo left the step complete and usable again.
        doc.Undo();
        EXPECT_EQ(stateOf(doc.Database()), before) << op.name << ": second undo";
    }
}

TEST(Undo, OperationsStackAndUnwindInOrder)
{
    CTavirDoc doc;
    makeFixture(doc);
    // One operation after the other on the changing database; one that finds
    // nothing to change leaves no step.
    std::vector<std::string> states{stateOf(doc.Database())};
    // Entry i names the operation that led from states[i] to states[i + 1], which is why the loops
    // below use names[i - 1] for states[i].
    std::vector<const char *> names;
    for (const OpCase &op : kOps) {
        op.run(doc);
        // Closes a typing step, so that it cannot take in a change made by a later row.
        doc.EndTyping();
        if (stateOf(doc.Database()) != states.back()) {
            states.push_back(stateOf(doc.Database()));
            names.push_back(op.name);
        }
    }
    // Keeps the test meaningful: if most rows found nothing to change, the loops below would have
    // little to check.
    ASSERT_GT(names.size(), 15u);
    for (size_t i = states.size() - 1; i > 0; --i) {
        doc.Undo();
        // Fatal, because once history and states are out of step, every later comparison would
        // fail as well.
        ASSERT_EQ(stateOf(doc.Database()), states[i - 1]) << "undoing " << names[i - 1];
    }
    // There were as many undos as recorded states, so an empty history shows that no operation
    // left an extra step behind.
    EXPECT_FALSE(doc.History().CanUndo());
    EXPECT_FALSE(doc.IsModified());
    // Goes forward through the same states. The first redo must give states[1], since states[0] is
    // the fixture itself.
    for (size_t i = 1; i < states.size(); ++i) {
        doc.Redo();
        ASSERT_EQ(stateOf(doc.Database()), states[i]) << "redoing " << names[i - 1];
    }
}

TEST(Undo, TypingInOneFieldIsOneStepUntilTheVisitEnds)
{
    CTavirDoc doc;
    makeFixture(doc);
    const std::string before = stateOf(doc.Database());
    // Four values typed into the same field during one visit make a single step, and undoing it
    // goes back to the name before the first letter.
    for (const char *text : {"M", "Ma", "Mai", "Maier"})
        doc.SetValue(nullptr, at(doc, 0), {1, 1}, text);
    EXPECT_EQ(doc.History().Size(), 1u);
    doc.SetValue(nullptr, at(doc, 0), {1, 2}, "Aalen");  // another field: a new step
    EXPECT_EQ(doc.History().Size(), 2u);
    doc.EndTyping();
    doc.SetValue(nullptr, at(doc, 0), {1, 2}, "Aachen");  // the same field, a new visit
    EXPECT_EQ(doc.History().Size(), 3u);

    // Takes back the new visit alone and returns to the value typed in the visit before.
    doc.Undo();
    EXPECT_EQ(doc.Database().GetAt(at(doc, 0)).GetValue(1), "Aalen");
    // Two more undos remove the first town entry and the merged typing of the name, three steps in
    // all.
    doc.Undo();
    doc.Undo();
    EXPECT_EQ(stateOf(doc.Database()), before);
}

TEST(Undo, RecordPositionsStayValidThroughUndoAndRedo)
{
    CTavirDoc doc;
    makeFixture(doc);
    // Held across everything below on purpose. Views and other code that keep a position rely on
    // undo bringing back the same record and not a copy at a new position.
    const RecordPosition abel = at(doc, 2);
    doc.DeleteRecord(nullptr, abel);
    doc.sortKeys = {SortKey{0, 0}, SortKey{SortKeyNotUsed, 0}, SortKey{SortKeyNotUsed, 0}};
    doc.Sort();
    // Steps come back in reverse order: first the sort, then the delete. The restored order and
    // the old index 2 depend on that.
    doc.Undo();
    doc.Undo();
    EXPECT_EQ(doc.Database().IndexOf(abel), 2);
    EXPECT_EQ(doc.Database().GetAt(abel).GetValue(0), "Abel");
    doc.Redo();
    doc.Redo();
    EXPECT_EQ(doc.Database().GetRecordCount(), 4);
    // Without Abel the names sort to Berg, Meier, Mueller, Zander.
    EXPECT_EQ(rowsOf(doc.Database()).front().front(), "Berg");
}

TEST(Undo, TheModifiedFlagFollowsTheSavedStateInTheMiddle)
{
    CTavirDoc doc;
    makeFixture(doc);
    doc.SetValue(nullptr, at(doc, 0), {1, 1}, "Eins");
    doc.History().MarkClean();  // what a save does
    doc.SetModifiedFlag(false);
    doc.SetValue(nullptr, at(doc, 0), {1, 1}, "Zwei");  // merged typing would cross the save: a step of its own
    EXPECT_TRUE(doc.IsModified());
    // Back at the saved content, so the flag goes off although an earlier step can still be
    // undone.
    doc.Undo();
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(doc.Database().GetAt(at(doc, 0)).GetValue(0), "Eins");
    // Undoing past the save moves away from the saved content just as a new edit does, so the flag
    // comes on again.
    doc.Undo();
    EXPECT_TRUE(doc.IsModified());
    doc.Redo();
    EXPECT_FALSE(doc.IsModified());

    // A new step after undoing past the saved state makes it unreachable.
    doc.Undo();
    // The new step takes the place of the undone one, and with it goes the way back to the saved
    // content.
    doc.ToggleMark(nullptr, at(doc, 4), {5, 1});
    doc.Undo();
    // The document is back where it was before the mark, but that was already a state other than
    // the saved one.
    EXPECT_TRUE(doc.IsModified());
}

TEST(Undo, MarkAllAfterAnEditKeepsTheFlagOfTheEdit)
{
    CTavirDoc doc;
    makeFixture(doc);
    doc.MarkAll();
    EXPECT_FALSE(doc.IsModified());
    doc.SetValue(nullptr, at(doc, 0), {1, 1}, "X");
    // Takes back the edit but not the marking. The flag goes off, because a step that does not
    // count as a modification may lie between the document and its saved state.
    doc.Undo();
    EXPECT_FALSE(doc.IsModified());
    doc.Undo();
    EXPECT_FALSE(doc.IsModified());
    // The two marks of the fixture are back, so undoing the marking restores each earlier mark and
    // does not simply clear them all.
    EXPECT_EQ(doc.Database().GetMarkedCount(), 2);
}

TEST(Undo, ReplacingTheDatabaseOrRemovingTheLastFieldForgetsTheHistory)
{
    CTavirDoc doc;
    makeFixture(doc);
    doc.SetValue(nullptr, at(doc, 0), {1, 1}, "X");
    // Hands over ownership of the new database. Steps made on the old one could not be applied to
    // it.
    doc.ReplaceDatabase(std::make_unique<PersonList>());
    EXPECT_FALSE(doc.History().CanUndo());

    CTavirDoc doc2;
    makeFixture(doc2);
    doc2.ToggleMark(nullptr, at(doc2, 0), {1, 1});
    doc2.BeginFieldsChange();
    // Runs from the last field to the first, here 2, 1, 0, so a removal does not shift the indexes
    // still to come.
    for (int i = doc2.Database().GetFieldCount(); i-- > 0;)
        doc2.Database().RemoveField(i);
    doc2.FieldsChanged();
    EXPECT_FALSE(doc2.History().CanUndo());
    // Forgetting the history must not make the document look saved, since its fields are gone.
    EXPECT_TRUE(doc2.IsModified());
}

TEST(Undo, AStepHoldsOnlyWhatItChanged)
{
    // Replace all in a 6000-record database changes one value: its step keeps one
    // change, and undo restores exactly that record.
    CTavirDoc doc;
    PersonList &db = doc.Database();
    db.InsertField(0, "Name");
    // The record with index 4321 holds "Ziel" and each of the others holds its own number, so a
    // value restored to the wrong record would be noticed.
    for (int i = 0; i < 6000; ++i)
        db.GetAt(NewRecordBefore(db, {}).pos).SetValue(0, i == 4321 ? "Ziel" : "Wert " + std::to_string(i));
    doc.ReplaceAll(criterion(0, "Ziel", "Treffer"));
    EXPECT_EQ(db.GetAt(db.FindIndex(4321)).GetValue(0), "Treffer");
    doc.Undo();
    EXPECT_EQ(db.GetAt(db.FindIndex(4321)).GetValue(0), "Ziel");
    // The neighbour must keep its own text through both the replacement and the undo.
    EXPECT_EQ(db.GetAt(db.FindIndex(4322)).GetValue(0), "Wert 4322");
}

}  // namespace
