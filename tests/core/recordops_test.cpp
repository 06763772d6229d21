// Record operations: new and deleted records and which record becomes current,
// deleting marked records, clipboard text both ways, and merging by label.
#include <gtest/gtest.h>

#include "store/recordOps.h"

using namespace tavir;

namespace {

// Sets up databases in memory and checks the record operations by the order of the first column,
// by record indexes and by single values. withFields must come before addRows, which makes one
// value for each field the database has at that moment. Values encode their row and field, so a
// value that lands in the wrong place is recognised. An empty position ({}) stands for no current
// record, and new records are then appended.
PersonList &withFields(PersonList &db, std::initializer_list<const char *> names)
{
    int i = 0;
    for (const char *n : names)
        db.SetFieldName(i++, n);
    return db;
}

// Row 1 gets "r1" in field 0, "r1.1" in field 1 and "r1.2" in field 2. The prefix tells source
// rows from destination rows after a merge.
void addRows(PersonList &db, int n, const char *prefix = "r")
{
    for (int r = 0; r < n; ++r) {
        auto p = std::make_unique<Person>(db.GetFieldCount());
        for (int f = 0; f < db.GetFieldCount(); ++f)
            p->SetValueKeepTime(f, prefix + std::to_string(r + 1) + (f ? "." + std::to_string(f) : ""));
        db.AppendRecord(std::move(p));
    }
}

std::vector<std::string> firstColumn(const PersonList &db)
{
    std::vector<std::string> out;
    // GetNext returns the record at pos and moves pos on; after the last record pos is empty,
    // which ends the loop.
    for (RecordPosition pos = db.GetHeadPosition(); pos;)
        out.push_back(db.GetNext(pos).GetValue(0));
    return out;
}

}  // namespace

// The append runs first and lands at index 3, behind the three rows. The insert at index 1 then
// pushes r2, r3 and the appended record back by one.
TEST(NewRecord, InsertsBeforeCurrentOrAppends)
{
    PersonList db;
    withFields(db, {"A", "B"});
    addRows(db, 3);
    AddResult appended = NewRecordBefore(db, {});
    ASSERT_FALSE(appended.limitReached);
    EXPECT_EQ(db.IndexOf(appended.pos), 3);
    AddResult before = NewRecordBefore(db, db.FindIndex(1));
    EXPECT_EQ(db.IndexOf(before.pos), 1);
    EXPECT_EQ(firstColumn(db), (std::vector<std::string>{"r1", "", "r2", "r3", ""}));
    EXPECT_EQ(db.GetAt(before.pos).GetValueCount(), 2);
}

// A refusal sets limitReached and gives no position. Adding from clipboard text obeys the same
// limit, and the count stays at MaxRecords after both attempts.
TEST(NewRecord, RefusedAtTheRecordLimit)
{
    PersonList db;
    withFields(db, {"A"});
    addRows(db, MaxRecords);
    AddResult r = NewRecordBefore(db, {});
    EXPECT_TRUE(r.limitReached);
    EXPECT_FALSE(r.pos);
    AddResult p = RecordFromClipboardText(db, "x\r\n", {});
    EXPECT_TRUE(p.limitReached);
    EXPECT_EQ(db.GetRecordCount(), MaxRecords);
}

// The index is that of the new current record after the deletion. Removing index 2 of 5 moves the
// next record into index 2; removing index 4 leaves no next one, so index 3 is current; removing
// the only record gives an empty position, shown as -1.
TEST(DeleteRecord, NextBecomesCurrentElsePrevious)
{
    struct Case {
        const char *name;
        int count, removed;
        int wantCurrent;
    } cases[] = {
        {"middle", 5, 2, 2},
        {"last of five", 5, 4, 3},
        {"first", 5, 0, 0},
        {"only", 1, 0, -1},
    };
    for (const auto &c : cases) {
        PersonList db;
        withFields(db, {"A"});
        addRows(db, c.count);
        RecordPosition now = DeleteRecordAt(db, db.FindIndex(c.removed));
        EXPECT_EQ(db.GetRecordCount(), c.count - 1) << c.name;
        EXPECT_EQ(now ? db.IndexOf(now) : -1, c.wantCurrent) << c.name;
    }
}

// Marks r2 and r4, which are not neighbours, so the walk has to go on correctly after each
// removal. The marked count must drop to 0 together with the records.
TEST(DeleteMarked, KeepsTheOthersInOrder)
{
    PersonList db;
    withFields(db, {"A"});
    addRows(db, 5);
    db.ToggleMark(db.FindIndex(1));
    db.ToggleMark(db.FindIndex(3));
    DeleteMarkedRecords(db);
    EXPECT_EQ(firstColumn(db), (std::vector<std::string>{"r1", "r3", "r5"}));
    EXPECT_EQ(db.GetMarkedCount(), 0);
}

// Field 1 is left unset and still produces an empty line. Without it "Hans" would move up to the
// second field when the text is read back.
TEST(Clipboard, RecordToTextEndsEveryValueWithCrLf)
{
    PersonList db;
    withFields(db, {"A", "B", "C"});
    auto p = std::make_unique<Person>(3);
    p->SetValueKeepTime(0, "Meier");
    p->SetValueKeepTime(2, "Hans");
    RecordPosition pos = db.AppendRecord(std::move(p));
    EXPECT_EQ(RecordToClipboardText(db, db.GetAt(pos)), "Meier\r\n\r\nHans\r\n");
}

// Only CR LF separates values, so a lone LF stays inside one. Fields without a line are empty,
// lines beyond the last field are dropped, and a line of 300 characters is cut to 255 without its
// rest spilling into the next field.
TEST(Clipboard, TextToRecordTakesOneLinePerField)
{
    struct Case {
        const char *name;
        std::string text;
        std::vector<std::string> want;
    } cases[] = {
        {"no final line end", "A\r\nB", {"A", "B", ""}},
        {"full record", "A\r\nB\r\nC\r\n", {"A", "B", "C"}},
        {"extra lines ignored", "1\r\n2\r\n3\r\n4\r\n", {"1", "2", "3"}},
        {"LF alone does not split", "x\ny\r\nz", {"x\ny", "z", ""}},
        {"long line cut", std::string(300, 'q') + "\r\nnext", {std::string(255, 'q'), "next", ""}},
        {"trailing spaces cut", "a  \r\n", {"a", "", ""}},
        {"empty text", "", {"", "", ""}},
    };
    for (const auto &c : cases) {
        PersonList db;
        withFields(db, {"A", "B", "C"});
        AddResult r = RecordFromClipboardText(db, c.text, {});
        ASSERT_TRUE(r.pos) << c.name;
        const Person &p = db.GetAt(r.pos);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(p.GetValue(i), c.want[i]) << c.name << " field " << i;
    }
}

TEST(Clipboard, RoundTripReproducesTheRecord)
{
    PersonList a, b;
    withFields(a, {"A", "B", "C"});
    withFields(b, {"A", "B", "C"});
    addRows(a, 1);
    const std::string text = RecordToClipboardText(a, a.GetAt(a.GetHeadPosition()));
    AddResult r = RecordFromClipboardText(b, text, {});
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(b.GetAt(r.pos).GetValue(i), a.GetAt(a.GetHeadPosition()).GetValue(i));
}

// With no fields there is nothing to hold the text, so no record is made. limitReached stays
// false, which lets a caller tell this from a full database.
TEST(Clipboard, NothingWithoutFields)
{
    PersonList db;
    AddResult r = RecordFromClipboardText(db, "x", {});
    EXPECT_FALSE(r.pos);
    EXPECT_FALSE(r.limitReached);
    EXPECT_EQ(db.GetRecordCount(), 0);
}

// Labels are compared without the '&' and without case, so "NAME" (source field 2) fills "&Name"
// and "telefon" (field 0) fills "&Telefon". The first source row thus arrives as "s1.2", "s1" and
// an empty "Ort", which has no counterpart.
TEST(Merge, MapsFieldsByLabelWithoutRegardToCase)
{
    PersonList dest, src;
    withFields(dest, {"&Name", "&Telefon", "Ort"});
    withFields(src, {"telefon", "Fax", "NAME", "\xE4nderung"});
    addRows(dest, 2, "d");
    addRows(src, 3, "s");
    int n = MergeFrom(dest, src, dest.FindIndex(0));
    EXPECT_EQ(n, 3);
    // Inserted after the current record, in source order.
    EXPECT_EQ(firstColumn(dest), (std::vector<std::string>{"d1", "s1.2", "s2.2", "s3.2", "d2"}));
    const Person &p = dest.GetAt(dest.FindIndex(1));
    EXPECT_EQ(p.GetValue(1), "s1");
    EXPECT_EQ(p.GetValue(2), "");
}

// The first letters are the bytes C4 and E4, outside ASCII, so the comparison must also fold case
// for Windows code page letters.
TEST(Merge, UmlautLabelsMatchInEitherCase)
{
    PersonList dest, src;
    withFields(dest, {"\xC4nderung"});  // Änderung
    withFields(src, {"\xE4NDERUNG"});   // äNDERUNG
    addRows(src, 1);
    EXPECT_EQ(MergeFrom(dest, src, {}), 1);
}

// Without a common label the merge adds no records at all, rather than four empty ones.
TEST(Merge, NoMatchingLabelInsertsNothing)
{
    PersonList dest, src;
    withFields(dest, {"A"});
    withFields(src, {"B"});
    addRows(src, 4);
    EXPECT_EQ(MergeFrom(dest, src, {}), 0);
    EXPECT_EQ(dest.GetRecordCount(), 0);
}

// There is room for 100 of the 200 source records. The merge fills it and returns the number
// actually inserted.
TEST(Merge, StopsAtTheRecordLimit)
{
    PersonList dest, src;
    withFields(dest, {"A"});
    withFields(src, {"a"});
    addRows(dest, MaxRecords - 100);
    addRows(src, 200);
    EXPECT_EQ(MergeFrom(dest, src, {}), 100);
    EXPECT_EQ(dest.GetRecordCount(), MaxRecords);
}

// Both "A" and "&A" map to the one destination field. They are copied in field order, so "r1.1"
// from the second replaces "r1".
TEST(Merge, TwoSourceFieldsOfOneLabelLaterWins)
{
    PersonList dest, src;
    withFields(dest, {"A"});
    withFields(src, {"A", "&A"});
    addRows(src, 1);
    MergeFrom(dest, src, {});
    EXPECT_EQ(dest.GetAt(dest.GetHeadPosition()).GetValue(0), "r1.1");
}
