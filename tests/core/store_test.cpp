// The record store: values and their trailing-space cut, field labels, fields
// added and removed with the records' values, record links and the totals that
// every operation keeps (marked count, total lines, total width).
#include <gtest/gtest.h>

#include "platform/clock.h"
#include "tests/shared/scopedOverride.h"
#include "store/PersonList.h"

using namespace tavir;

namespace {

// Checks every invariant of the list; returns a description of the first broken one.
std::string brokenInvariant(const PersonList &db)
{
    // The totals are recounted from the records themselves, so a counter the list failed to update
    // shows up as a difference. count also serves as the zero-based record number in the message
    // below.
    int marked = 0, lines = 0, count = 0;
    for (RecordPosition pos = db.GetHeadPosition(); pos;) {
        const Person &p = db.GetNext(pos);
        if (p.GetValueCount() != db.GetFieldCount())
            return "record " + std::to_string(count) + " has " + std::to_string(p.GetValueCount()) + " values";
        marked += p.IsMarked();
        lines += p.GetRowLines();
        ++count;
    }
    // Only existing fields are summed. GetColumnWidth also answers for a column without a field,
    // and such widths don't belong to the total.
    int width = 0;
    for (int i = 0; i < db.GetFieldCount(); ++i)
        width += db.GetColumnWidth(i);
    if (count != db.GetRecordCount())
        return "record count";
    if (marked != db.GetMarkedCount())
        return "marked count";
    if (lines != db.GetTotalLines())
        return "total lines";
    if (width != db.GetTotalWidth())
        return "total width";
    // An empty string means that every check held, so callers compare with "" and a failing test
    // prints the reason.
    return {};
}

// A clock standing still at t for the scope.
struct StoppedClock {
    explicit StoppedClock(int32_t t) : clock(t) {}
    // The order of these two members matters: installed is built from clock, so clock must be
    // constructed first and destroyed last.
    FixedClock clock;
    test::ScopedOverride<Clock> installed{clock};
};

// The fields must be named before this is called, because each record is sized from the current
// field count. A value spells its original place, such as "r2f0" for record 2, field 0, so it can
// be recognised after fields or records have moved.
void addRecords(PersonList &db, int n)
{
    for (int r = 0; r < n; ++r) {
        auto p = std::make_unique<Person>(db.GetFieldCount());
        for (int f = 0; f < db.GetFieldCount(); ++f)
            p->SetValueKeepTime(f, "r" + std::to_string(r) + "f" + std::to_string(f));
        db.AppendRecord(std::move(p));
    }
}

std::vector<std::string> column(const PersonList &db, int field)
{
    std::vector<std::string> out;
    for (RecordPosition pos = db.GetHeadPosition(); pos;)
        out.push_back(db.GetNext(pos).GetValue(field));
    return out;
}

}  // namespace

TEST(PersonValues, SetValueCutsTrailingSpacesAndLength)
{
    struct Case {
        const char *name;
        std::string in, want;
    } cases[] = {
        {"trailing spaces", "Meier   ", "Meier"},
        {"only spaces", "   ", ""},
        {"tab stays", "Meier\t", "Meier\t"},
        {"inner spaces stay", " a b", " a b"},
        {"300 bytes keep 255", std::string(300, 'x'), std::string(255, 'x')},
        {"cut at 255 then spaces", std::string(250, 'x') + std::string(10, ' ') + "y", std::string(250, 'x')},
    };
    // The last case fixes the order of the two cuts. Its 261 bytes are first cut to 255, which
    // leaves 250 x and 5 spaces, and then the spaces go. Trimming first would remove nothing,
    // because the y stands at the end.
    for (const auto &c : cases) {
        // Three values give the one being set a neighbour on either side, and both must stay
        // empty.
        Person p(3);
        p.SetValue(1, c.in);
        EXPECT_EQ(p.GetValue(1), c.want) << c.name;
        EXPECT_EQ(p.GetValue(0), "") << c.name;
        EXPECT_EQ(p.GetValue(2), "") << c.name;
    }
}

TEST(PersonValues, SetValueStampsTimeAndKeepTimeDoesNot)
{
    Person p(2);
    {
        StoppedClock clock(1000);
        p.SetValue(0, "a");
    }
    EXPECT_EQ(p.GetChangeTime(), 1000);
    {
        StoppedClock clock(2000);
        p.SetValueKeepTime(1, "b");
    }
    EXPECT_EQ(p.GetChangeTime(), 1000);
}

TEST(PersonValues, EditsInTheMiddleKeepTheOtherValues)
{
    Person p(4);
    // The values "a", "bb", "ccc" and "dddd" differ in length as well as in letter, so a wrong
    // offset after an edit can't go unnoticed.
    for (int i = 0; i < 4; ++i)
        p.SetValueKeepTime(i, std::string(i + 1, static_cast<char>('a' + i)));
    p.SetValueKeepTime(1, "LONGER VALUE");
    p.SetValueKeepTime(2, "");
    // The insertion shifts everything up by one: "new", "a", "LONGER VALUE", "", "dddd". The
    // emptied value therefore sits at index 3 when it is removed.
    p.InsertValue(0, "new");
    p.RemoveValue(3);  // the emptied one
    ASSERT_EQ(p.GetValueCount(), 4);
    EXPECT_EQ(p.GetValue(0), "new");
    EXPECT_EQ(p.GetValue(1), "a");
    EXPECT_EQ(p.GetValue(2), "LONGER VALUE");
    EXPECT_EQ(p.GetValue(3), "dddd");
    p.SetValueKeepTime(0, p.Value(3));  // a value of the same record as the source
    EXPECT_EQ(p.GetValue(0), "dddd");
    // Shrinking discards the values from index 2 on. Growing again must yield an empty value
    // there, not the earlier "LONGER VALUE".
    p.SetValueCount(2);
    p.SetValueCount(3);
    EXPECT_EQ(p.GetValue(1), "a");
    EXPECT_EQ(p.GetValue(2), "");
}

TEST(PersonValues, CopyFromUnmarksAndResetsRowLines)
{
    Person a(2), b(2);
    a.SetValueKeepTime(0, "x");
    a.SetChangeTime(42);
    a.SetMarked(true);
    a.SetRowLines(3);
    b.CopyFrom(a);
    EXPECT_EQ(b.GetValue(0), "x");
    EXPECT_EQ(b.GetChangeTime(), 42);
    EXPECT_FALSE(b.IsMarked());
    EXPECT_EQ(b.GetRowLines(), 1);
}

TEST(FieldLabel, RemovesAcceleratorAmpersands)
{
    struct Case {
        const char *name, *want;
    } cases[] = {
        {"&Name", "Name"}, {"&Telefon", "Telefon"}, {"A&&B", "A&B"}, {"Tom && Jerry", "Tom & Jerry"},
        {"Ende&", "Ende"}, {"&&&x", "&&x"},         {"", ""},        {"plain", "plain"},
    };
    // In each case that has ampersands, exactly one is dropped. "&&&x" thus becomes "&&x", not
    // "&x" as it would if pairs were folded from left to right.
    for (const auto &c : cases)
        EXPECT_EQ(PersonList::FieldLabelOf(c.name), c.want) << c.name;
}

TEST(Fields, InsertAndRemoveMoveTheRecordsValues)
{
    PersonList db;
    // Naming the index just past the last field creates that field, so the names have to be set in
    // ascending order here.
    for (int i = 0; i < 3; ++i)
        db.SetFieldName(i, "F" + std::to_string(i));
    addRecords(db, 4);
    EXPECT_EQ(db.GetTotalWidth(), 3 * DefaultColumnWidth);

    db.InsertField(0, "New");
    EXPECT_EQ(brokenInvariant(db), "");
    EXPECT_EQ(column(db, 0), std::vector<std::string>(4, ""));
    EXPECT_EQ(column(db, 1)[2], "r2f0");
    EXPECT_EQ(db.GetFieldName(0), "New");

    // Index 2 now holds the former F1. Giving it a width of its own shows that RemoveField
    // subtracts that column's 30 and not a default width. Afterwards F2 moves down to index 2,
    // hence "r3f2".
    db.SetColumnWidth(2, 30);
    EXPECT_EQ(db.GetTotalWidth(), 3 * DefaultColumnWidth + 30);
    db.RemoveField(2);
    EXPECT_EQ(brokenInvariant(db), "");
    EXPECT_EQ(db.GetTotalWidth(), 3 * DefaultColumnWidth);
    EXPECT_EQ(column(db, 2)[3], "r3f2");
}

TEST(Fields, RemovingTheLastFieldDeletesEveryRecord)
{
    PersonList db;
    db.SetFieldName(0, "Only");
    addRecords(db, 5);
    // Marks and an enlarged row make the totals differ from the plain record count before the
    // removal: 5 marked and 4 + 3 = 7 lines. All of them must fall to zero.
    db.MarkAll();
    db.SetRecordLines(db.GetHeadPosition(), 3);
    db.RemoveField(0);
    EXPECT_EQ(db.GetFieldCount(), 0);
    EXPECT_EQ(db.GetRecordCount(), 0);
    EXPECT_EQ(db.GetMarkedCount(), 0);
    EXPECT_EQ(db.GetTotalLines(), 0);
    EXPECT_EQ(db.GetTotalWidth(), 0);
}

TEST(Records, InsertPlacesAndPositionsStayValid)
{
    PersonList db;
    db.SetFieldName(0, "F");
    auto make = [&](const char *v) {
        auto p = std::make_unique<Person>(1);
        p->SetValueKeepTime(0, v);
        return p;
    };
    // An empty position means the end for InsertRecordAfter and the start for InsertRecordBefore.
    RecordPosition b = db.InsertRecordAfter({}, make("b"));  // appended
    db.InsertRecordBefore({}, make("a"));                    // first
    RecordPosition d = db.AppendRecord(make("d"));
    db.InsertRecordBefore(d, make("c"));
    db.InsertRecordAfter(d, make("e"));
    EXPECT_EQ(column(db, 0), (std::vector<std::string>{"a", "b", "c", "d", "e"}));
    // Removing "c" leaves a, b, d, e. The positions b and d, taken earlier, must still reach their
    // records, while the index of d drops from 3 to 2.
    db.RemoveRecordAt(db.FindIndex(2));
    EXPECT_EQ(db.GetAt(b).GetValue(0), "b");
    EXPECT_EQ(db.GetAt(d).GetValue(0), "d");
    EXPECT_EQ(db.IndexOf(d), 2);
    EXPECT_FALSE(db.FindIndex(-1));
    EXPECT_FALSE(db.FindIndex(4));
    EXPECT_EQ(db.GetAt(db.FindIndex(3)).GetValue(0), "e");
    // GetPrev returns the record at pos and then steps pos back, so the following GetAt sees "d".
    RecordPosition pos = db.GetTailPosition();
    EXPECT_EQ(db.GetPrev(pos).GetValue(0), "e");
    EXPECT_EQ(db.GetAt(pos).GetValue(0), "d");
}

TEST(Records, TotalsFollowEveryOperation)
{
    PersonList db;
    db.SetFieldName(0, "F");
    db.SetFieldName(1, "G");
    addRecords(db, 12);
    db.MarkAll();
    EXPECT_EQ(db.GetMarkedCount(), 12);
    db.RemoveRecordAt(db.FindIndex(3));
    EXPECT_EQ(db.GetMarkedCount(), 11);
    db.UnmarkAll();
    EXPECT_EQ(db.GetMarkedCount(), 0);
    // Record 0 is toggled once and record 1 twice, which leaves a single mark.
    db.ToggleMark(db.FindIndex(0));
    db.ToggleMark(db.FindIndex(1));
    db.ToggleMark(db.FindIndex(1));
    EXPECT_EQ(db.GetMarkedCount(), 1);
    db.SetRecordLines(db.FindIndex(4), 3);
    EXPECT_EQ(db.GetTotalLines(), 11 + 2);
    EXPECT_EQ(brokenInvariant(db), "");

    // Detaching keeps the mark count; appending the same records restores the totals.
    auto records = db.DetachAllRecords();
    EXPECT_EQ(db.GetRecordCount(), 0);
    EXPECT_EQ(db.GetTotalLines(), 0);
    EXPECT_EQ(db.GetMarkedCount(), 1);
    // Appending in reverse makes the former last record the head. The mark count was never
    // lowered, so counting the mark again here would give two against one marked record.
    for (auto it = records.rbegin(); it != records.rend(); ++it)
        db.AppendRecord(std::move(*it));
    EXPECT_EQ(brokenInvariant(db), "");
    EXPECT_EQ(db.GetAt(db.GetHeadPosition()).GetValue(0), "r11f0");

    db.DeleteAllRecords();
    EXPECT_EQ(brokenInvariant(db), "");
    EXPECT_EQ(db.GetFieldCount(), 2);
}

TEST(Records, NewListDefaults)
{
    PersonList db;
    EXPECT_EQ(db.GetFieldCount(), 0);
    EXPECT_EQ(db.GetRecordCount(), 0);
    EXPECT_FALSE(db.GetHeadPosition());
    EXPECT_FALSE(db.GetTailPosition());
    // No field 31 exists, yet its width can be read and is the default.
    EXPECT_EQ(db.GetColumnWidth(31), DefaultColumnWidth);
    EXPECT_EQ(db.GetFieldDelimiter(), ',');
    EXPECT_EQ(db.GetDataDelimiter(), '"');
    EXPECT_EQ(db.GetReservedFieldData(32), ReservedEntry{});
}
