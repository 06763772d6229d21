// Sorting a database: orders under one to three keys and both directions (tables
// of cases), what sorting must keep (marks, the marked count, change times, row
// heights and their total), keys that take no part, and a sort whose working
// memory cannot be obtained.
#include <gtest/gtest.h>

#include <random>
#include <set>

#include "store/sort.h"

using namespace tavir;

namespace {

// Names the fields F0, F1 and so on, then appends one record per row in the given order. A row
// must not have more values than fields.
void fill(PersonList &db, int fields, std::vector<std::vector<std::string>> rows)
{
    for (int i = 0; i < fields; ++i)
        db.SetFieldName(i, "F" + std::to_string(i));
    for (auto &row : rows) {
        auto p = std::make_unique<Person>(fields);
        for (size_t f = 0; f < row.size(); ++f)
            p->SetValueKeepTime(static_cast<int>(f), row[f]);
        db.AppendRecord(std::move(p));
    }
}

// The values of one field in record order, joined by '|'.
std::string columnOf(const PersonList &db, int field)
{
    std::string out;
    for (RecordPosition pos = db.GetHeadPosition(); pos;) {
        // The separator has to be added before GetNext is called, since that call moves pos on to
        // the next record.
        if (pos != db.GetHeadPosition())
            out += '|';
        out += db.GetNext(pos).GetValue(field);
    }
    return out;
}

// Fills the slots that are not given with SortKeyNotUsed. There is no bounds check, so a caller
// may pass at most as many keys as SortKeys holds.
SortKeys keysOf(std::initializer_list<SortKey> given)
{
    SortKeys keys;
    keys.fill(SortKey{SortKeyNotUsed, false});
    int i = 0;
    for (const SortKey &k : given)
        keys[i++] = k;
    return keys;
}

}  // namespace

TEST(SortRecords, OrdersByTheKeys)
{
    struct Case {
        const char *name;
        std::vector<std::vector<std::string>> rows;
        SortKeys keys;
        // The field whose values are listed after sorting. It is often not the first key: with the
        // second key descending, field 1 gives "5|2|3|1", which shows Bonn's 5 and 2 ahead of
        // Kiel's 3 and 1.
        int showField;
        std::string expected;
    } cases[] = {
        {"digits as characters", {{"9"}, {"100"}, {"10"}}, keysOf({{0, false}}), 0, "10|100|9"},
        {"umlauts beside base letters",
         {{"Birne"}, {"\xC4pfel"}, {"Apfel"}, {"Zitrone"}},
         keysOf({{0, false}}),
         0,
         "Apfel|\xC4pfel|Birne|Zitrone"},
        {"empty first ascending", {{"b"}, {""}, {"a"}}, keysOf({{0, false}}), 0, "|a|b"},
        {"empty last descending", {{"b"}, {""}, {"a"}}, keysOf({{0, true}}), 0, "b|a|"},
        {"case: lower first", {{"Meier"}, {"meier"}, {"Mayer"}}, keysOf({{0, false}}), 0, "Mayer|meier|Meier"},
        {"second key descending",
         {{"Kiel", "1"}, {"Bonn", "5"}, {"Kiel", "3"}, {"Bonn", "2"}},
         keysOf({{0, false}, {1, true}}),
         1,
         "5|2|3|1"},
        {"third key reached through the second",
         {{"a", "x", "2"}, {"a", "x", "1"}, {"a", "y", "0"}, {"b", "x", "9"}},
         keysOf({{0, false}, {1, false}, {2, false}}),
         2,
         "1|2|0|9"},
        {"third key not used after an unused second",
         {{"a", "x", "2"}, {"a", "x", "1"}},
         SortKeys{SortKey{0, false}, SortKey{SortKeyNotUsed, false}, SortKey{2, false}},
         2,
         "2|1"},
        {"key on a field the list lacks ends the keys",
         {{"b", "2"}, {"a", "1"}, {"a", "3"}},
         keysOf({{0, true}, {7, false}}),
         0,
         "b|a|a"},
    };
    for (auto &c : cases) {
        PersonList db;
        // The first row decides the number of fields, so a case needs at least one row and no
        // later row may be wider.
        fill(db, static_cast<int>(c.rows[0].size()), c.rows);
        // SortRecords can change the keys it is given. Sorting with a copy leaves the case's own
        // keys for the check below that a successful sort leaves them alone.
        SortKeys keys = c.keys;
        ASSERT_TRUE(SortRecords(db, keys)) << c.name;
        EXPECT_EQ(columnOf(db, c.showField), c.expected) << c.name;
        EXPECT_EQ(keys, c.keys) << c.name;
    }
}

TEST(SortRecords, KeepsEqualRecordsAndEveryRecordsState)
{
    PersonList db;
    // The second field numbers the records in their original order, so each one can be recognized
    // after sorting.
    fill(db, 2, {{"d", "1"}, {"b", "2"}, {"d", "3"}, {"a", "4"}, {"c", "5"}});
    // Record "2" marked with three lines, record "3" marked, distinct change times.
    int i = 0;
    for (RecordPosition pos = db.GetHeadPosition(); pos; ++i) {
        // GetNext moves pos past the record it returns, so the record's own position is saved
        // first for the calls that need it.
        RecordPosition here = pos;
        Person &p = db.GetNext(pos);
        p.SetChangeTime(1000 + i);
        if (i == 1 || i == 2)
            db.ToggleMark(here);
        if (i == 1)
            db.SetRecordLines(here, 3);
    }
    // Four records of one line and one of three lines.
    ASSERT_EQ(db.GetTotalLines(), 7);
    SortKeys keys = keysOf({{0, false}});
    ASSERT_TRUE(SortRecords(db, keys));
    EXPECT_EQ(columnOf(db, 0), "a|b|c|d|d");
    const std::string ids = columnOf(db, 1);
    // Both orders of the two "d" records are accepted: sorting does not promise to keep equal
    // records in their original order.
    EXPECT_TRUE(ids == "4|2|5|1|3" || ids == "4|2|5|3|1") << ids;
    EXPECT_EQ(db.GetRecordCount(), 5);
    EXPECT_EQ(db.GetMarkedCount(), 2);
    EXPECT_EQ(db.GetTotalLines(), 7);
    for (RecordPosition pos = db.GetHeadPosition(); pos;) {
        const Person &p = db.GetNext(pos);
        int id = std::stoi(p.GetValue(1));
        // The numbers start at 1 but the times were given out from i = 0, so record 2 must still
        // have 1001.
        EXPECT_EQ(p.GetChangeTime(), 1000 + id - 1) << id;
        EXPECT_EQ(p.IsMarked(), id == 2 || id == 3) << id;
        EXPECT_EQ(p.GetRowLines(), id == 2 ? 3 : 1) << id;
    }
    // The links run both ways after relinking.
    std::string backwards;
    for (RecordPosition pos = db.GetTailPosition(); pos;)
        backwards += db.GetPrev(pos).GetValue(0);
    // The two equal records share the letter d, so this text is the same whichever of them comes
    // first.
    EXPECT_EQ(backwards, "ddcba");
}

TEST(SortRecords, ChangesNothingWhenTheFirstKeyTakesNoPart)
{
    // Besides the unused mark, 2 is the first index beyond a list of two fields and 40 lies well
    // beyond it. A first key without a usable field ends the keys at once; this counts as success,
    // not failure.
    for (int16_t field : std::initializer_list<int16_t>{SortKeyNotUsed, 2, 40}) {
        PersonList db;
        fill(db, 2, {{"b", "1"}, {"a", "2"}});
        SortKeys keys = keysOf({{field, false}, {1, false}});
        EXPECT_TRUE(SortRecords(db, keys)) << field;
        EXPECT_EQ(columnOf(db, 0), "b|a") << field;
    }
}

TEST(SortRecords, FailedAllocationKeepsTheOrderAndResetsTheKeys)
{
    PersonList db;
    fill(db, 1, {{"c"}, {"a"}, {"b"}});
    // One marked record, so that the failed sort can also be checked for keeping the marks.
    db.ToggleMark(db.FindIndex(0));
    SortKeys keys = keysOf({{0, true}});
    // Only the next allocation fails, which is why the sort at the end of this test succeeds
    // without any reset.
    FailNextSortAllocationForTesting();
    EXPECT_FALSE(SortRecords(db, keys));
    EXPECT_EQ(columnOf(db, 0), "c|a|b");
    EXPECT_EQ(db.GetMarkedCount(), 1);
    EXPECT_EQ(db.GetTotalLines(), 3);
    // After a failure the keys no longer name an order the list does not have. The caller must set
    // them again before the next attempt.
    for (const SortKey &k : keys) {
        EXPECT_EQ(k.fieldIndex, SortKeyNotUsed);
        EXPECT_FALSE(k.descending);
    }
    // The next sort runs normally.
    keys = keysOf({{0, false}});
    EXPECT_TRUE(SortRecords(db, keys));
    EXPECT_EQ(columnOf(db, 0), "a|b|c");
}

TEST(CompareRecords, DecidingKeyGivesTheSign)
{
    PersonList db;
    fill(db, 2, {{"a", "1"}, {"a", "2"}, {"", "1"}});
    // References into the list's own records, also held by the table below, so db has to stay
    // unchanged while the cases run.
    const Person &a1 = db.GetAt(db.FindIndex(0)), &a2 = db.GetAt(db.FindIndex(1)), &e1 = db.GetAt(db.FindIndex(2));
    struct Case {
        const char *name;
        const Person &x, &y;
        SortKeys keys;
        // The expected sign for x against y, -1 when x comes first. An empty value is smaller than
        // "a", and a descending key turns the sign round.
        int sign;
    } cases[] = {
        {"first key decides", e1, a1, keysOf({{0, false}, {1, true}}), -1},
        {"first key descending", e1, a1, keysOf({{0, true}, {1, false}}), 1},
        {"second key descending decides", a1, a2, keysOf({{0, false}, {1, true}}), 1},
        {"second key ascending decides", a1, a2, keysOf({{0, true}, {1, false}}), -1},
        {"equal under the one key", a1, a2, keysOf({{0, false}}), 0},
        {"no key", a1, e1, keysOf({}), 0},
    };
    for (const auto &c : cases) {
        int r = CompareRecords(c.x, c.y, c.keys, db.GetFieldCount());
        // Reduces the result to -1, 0 or 1, since only its sign counts and not its size.
        EXPECT_EQ((r > 0) - (r < 0), c.sign) << c.name;
    }
}

TEST(SortRecords, AgreesWithCompareRecordsOnGeneratedDatabases)
{
    // Records of short texts from an alphabet of letters, umlauts, digits and
    // separators, many of them equal in their first letters, sorted by random
    // keys: each record must compare at most equal to the next one, as
    // CompareRecords (which converts and compares every value afresh) sees it,
    // and no record may be lost or doubled.
    const std::string alphabet = "aAbBlLmM09 -\xE4\xC4\xDF\xB7";
    // A fixed seed makes every run build the same databases, so a failing round can be repeated.
    // The numbers are cut down with % and not with a library distribution, whose results may
    // differ between standard libraries.
    std::mt19937 rng(3);
    for (int round = 0; round < 60; ++round) {
        PersonList db;
        // Between 1 and 200 records, so lists of a single record can occur too.
        const int fields = 3, records = 1 + static_cast<int>(rng() % 200);
        std::vector<std::vector<std::string>> rows;
        for (int r = 0; r < records; ++r) {
            std::vector<std::string> row;
            for (int f = 0; f < fields; ++f) {
                // About two thirds of the values start with the same four letters, so that many
                // comparisons are decided only further on. Up to 13 random characters follow, and
                // a value can also stay empty.
                std::string v = rng() % 3 ? "Maal" : "";
                for (size_t n = rng() % 14; n > 0; --n)
                    v += alphabet[rng() % alphabet.size()];
                row.push_back(v);
            }
            // The row number goes into a fourth field that the sort keys never use, as they are
            // drawn from fields 0 to 2. It identifies the record afterwards.
            row.push_back(std::to_string(r));
            rows.push_back(row);
        }
        fill(db, fields + 1, rows);
        // The same field may be drawn more than once, even with opposite directions. The later key
        // then has nothing left to decide.
        SortKeys keys = keysOf({{static_cast<int16_t>(rng() % fields), rng() % 2 == 0},
                                {static_cast<int16_t>(rng() % fields), rng() % 2 == 0},
                                {static_cast<int16_t>(rng() % fields), rng() % 2 == 0}});
        ASSERT_TRUE(SortRecords(db, keys));
        std::set<std::string> ids;
        const Person *previous = nullptr;
        for (RecordPosition pos = db.GetHeadPosition(); pos;) {
            const Person &p = db.GetNext(pos);
            ids.insert(p.GetValue(fields));
            if (previous) {
                // Equal neighbours are allowed, hence at most 0. Checking neighbours is enough to
                // cover the whole list, as long as the comparison is a consistent order.
                ASSERT_LE(CompareRecords(*previous, p, keys, db.GetFieldCount()), 0)
                    << "round " << round << ": '" << previous->GetValue(keys[0].fieldIndex) << "' before '"
                    << p.GetValue(keys[0].fieldIndex) << "'";
            }
            previous = &p;
        }
        // The set drops repeated numbers. Together with the record count below, a full set means
        // that each record is there exactly once.
        EXPECT_EQ(ids.size(), static_cast<size_t>(records)) << "round " << round;
        EXPECT_EQ(db.GetRecordCount(), records) << "round " << round;
    }
}
