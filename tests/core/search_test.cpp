// The search and replace engine. Grouped as: MatchValue on single values (a table
// of cases, then a comparison with a plain model of the matching rules over many
// generated values), FindNextMatch and its wrap, FindCombined with AND and OR,
// marking and copying every hit (the walk against repeated FindCombined calls),
// replacing in one record and in all, and searches that must find nothing.
#include <gtest/gtest.h>

#include <random>

#include "platform/clock.h"
#include "tests/shared/scopedOverride.h"
#include "platform/codepage.h"
#include "store/search.h"

using namespace tavir;

namespace {

// A database of the given field names and rows of values.
void fill(PersonList &db, std::vector<std::string> names, std::vector<std::vector<std::string>> rows)
{
    // The names come first because the records below are created with the field count the database
    // has by then.
    for (size_t i = 0; i < names.size(); ++i)
        db.SetFieldName(static_cast<int>(i), names[i]);
    for (auto &row : rows) {
        auto p = std::make_unique<Person>(db.GetFieldCount());
        // A row may be shorter than the list of names; the fields behind its end are then not set
        // here.
        for (size_t f = 0; f < row.size(); ++f)
            p->SetValueKeepTime(static_cast<int>(f), row[f]);
        db.AppendRecord(std::move(p));
    }
}

// One field, one value per record.
void column(PersonList &db, std::vector<std::string> values)
{
    // Turns each value into a row of its own, so record n holds the n-th value in field 0.
    std::vector<std::vector<std::string>> rows;
    for (auto &v : values)
        rows.push_back({v});
    fill(db, {"Feld"}, rows);
}

SearchCriterion crit(int field, std::string text, unsigned options = 0, std::string replacement = {})
{
    SearchCriterion c;
    // The criterion keeps its field and options in 16 bits. Field numbers such as -1 or 32000 fit
    // and arrive unchanged, which the tests of missing fields need.
    c.fieldIndex = static_cast<int16_t>(field);
    c.options = static_cast<uint16_t>(options);
    c.text = std::move(text);
    c.replacement = std::move(replacement);
    return c;
}

int numberOf(const PersonList &db, RecordPosition pos)
{
    // Record numbers count from 1, which leaves 0 free for "no record".
    return pos ? db.IndexOf(pos) + 1 : 0;
}

// A clock standing still at t for the scope.
struct StoppedClock {
    explicit StoppedClock(int32_t t) : clock(t) {}
    // Must stay declared before the override: members are set up in this order and taken down in
    // reverse, so the clock exists for as long as it is installed.
    FixedClock clock;
    test::ScopedOverride<Clock> installed{clock};
};

constexpr unsigned MC = SEARCH_MATCHCASE, NEG = SEARCH_NEGATIVE, WW = SEARCH_WHOLEWORD, BW = SEARCH_BEGINSWITH;

}  // namespace

// ---------------------------------------------------------------- MatchValue

TEST(MatchValue, CasesOfTheMatchingRules)
{
    // The expected number is the hit's offset from the start of the value, or -1. A negative match
    // has no place of its own and gives 0. An empty text never hits, so the negative option turns
    // it into a match here, although FindNextMatch refuses such a text. In the last case the scan
    // goes up in twos and meets the "ab" at 99 again and again, until it starts from 100 and finds
    // the word at 102.
    struct Case {
        const char *name;
        std::string text, value;
        unsigned options;
        int start, expected;
    } cases[] = {
        {"plain hit", "ab", "xab", 0, 0, 1},
        {"case folded", "AB", "xab", 0, 0, 1},
        {"case kept", "AB", "xab", MC, 0, -1},
        {"case kept hit", "aB", "xaB", MC, 0, 1},
        {"umlaut folded", "\xE4pfel", "\xC4pfel", 0, 0, 0},
        {"umlaut kept", "\xE4pfel", "\xC4pfel", MC, 0, -1},
        {"sharp s stays", "STRASSE",
         "Stra\xDF"
         "e",
         0, 0, -1},
        {"y diaeresis folds", "\xFF", "x\x9F", 0, 0, 1},
        {"offset counts from value start", "ab", "abab", 0, 1, 2},
        {"start at end", "b", "ab", 0, 2, -1},
        {"text longer than value", "abc", "ab", 0, 0, -1},
        {"empty text", "", "ab", 0, 0, -1},
        {"empty value positive", "a", "", 0, 0, -1},
        {"empty value negative", "a", "", NEG, 0, 0},
        {"negative absent", "x", "ab", NEG, 0, 0},
        {"negative present", "b", "ab", NEG, 0, -1},
        {"negative empty text", "", "ab", NEG, 0, 0},
        {"negative start at end", "x", "ab", NEG, 2, -1},
        {"whole word later", "ab", "cab ab", WW, 0, 4},
        {"whole word inside only", "ab", "cab", WW, 0, -1},
        {"whole word before hyphen", "ab", "ab-c", WW, 0, 0},
        {"whole word at end", "ab", "c.ab", WW, 0, 2},
        {"whole word umlaut neighbour", "ab",
         "\xE4"
         "ab",
         WW, 0, -1},
        {"whole word digit neighbour", "ab", "ab1", WW, 0, -1},
        {"whole word folded", "AB", "x ab", WW, 0, 2},
        {"begins with", "ab", "abc", BW, 0, 0},
        {"begins with not later", "ab", "cab", BW, 0, -1},
        {"begins with at scan", "ab", "xxab", BW, 2, 2},
        {"begins with too short", "abc", "ab", BW, 0, -1},
        {"begins with whole word", "ab", "ab c", BW | WW, 0, 0},
        {"begins with whole word fails", "ab", "abc", BW | WW, 0, -1},
        {"begins with whole word no second try", "ab", "abc ab", BW | WW, 0, -1},
        {"negative whole word", "ab", "cab", NEG | WW, 0, 0},
        {"negative begins with", "ab", "cab", NEG | BW, 0, 0},
        // The scan moves on from its own place in steps of the text's length:
        // here from 0 to 3, so it finds the whole word at 3 ...
        {"scan step finds overlapping word", "a-a", "ba-a-a", WW, 0, 3},
        // ... and here from 0 to 3, past the whole word that begins at 2.
        {"scan step skips overlapping word", "---", "a----", WW, 0, -1},
        {"scan step ends the value", "ab", "xab", WW, 0, -1},
        {"long value hit in tail", "kiel", std::string(40, 'x') + " Kiel", 0, 0, 41},
        {"long value hit in first block", "kiel", "Kiel" + std::string(40, 'x'), 0, 0, 0},
        {"long value no hit", "kiel", std::string(200, 'k') + "ie", 0, 0, -1},
        {"long whole word after many", "ab", std::string(100, 'a') + "b ab", WW, 0, 102},
    };
    for (const auto &c : cases)
        EXPECT_EQ(MatchValue(c.text, c.value, c.options, c.start), c.expected) << c.name;
}

namespace {

// The matching rules written out plainly on upper-cased copies, as the model the
// engine must agree with.
int modelMatch(std::string text, std::string value, unsigned options, int start)
{
    // Must come before the check of start: for an empty value start 0 already counts as past the
    // end and would give -1, although a value without content does lack the text.
    if ((options & NEG) && value.empty())
        return 0;
    // Holds for negative searches too, so "x" in "ab" from 2 gives -1 and not 0. It also keeps
    // scan within the value for the compare below.
    if (start >= static_cast<int>(value.size()))
        return -1;
    // Text and value are passed by value, so folding them changes only the model's copies. The
    // upper-casing keeps their lengths, so offsets stay valid for the original value.
    if (!(options & MC)) {
        AnsiUpper(text);
        AnsiUpper(value);
    }
    const size_t m = text.size();
    size_t scan = static_cast<size_t>(start);
    bool found = false;
    long cand = -1;
    // Each pass looks for one candidate. Without the whole-word option the first pass decides;
    // with it the loop goes on until a candidate has borders on both sides or none is left.
    for (;;) {
        cand = -1;
        // An empty text gives no candidate, which also ends the whole-word loop below before a
        // step of length 0 could repeat for ever.
        if (!text.empty()) {
            // Compares at the scan place only. Near the end of the value compare takes just the
            // bytes that are left, so a text longer than the rest is unequal.
            if (options & BW)
                cand = value.compare(scan, m, text) == 0 && scan + m <= value.size() ? static_cast<long>(scan) : -1;
            else if (size_t p = value.find(text, scan); p != std::string::npos)
                cand = static_cast<long>(p);
        }
        if (!(options & WW)) {
            found = cand >= 0;
            break;
        }
        if (cand < 0)
            break;
        size_t end = static_cast<size_t>(cand) + m;
        // The start and end of the value count as word borders, and the test for 0 keeps the index
        // from going below the value. The casts keep umlauts from turning into negative numbers.
        bool before = cand == 0 || !IsCharAlphaNumeric(static_cast<unsigned char>(value[cand - 1]));
        bool after = end == value.size() || !IsCharAlphaNumeric(static_cast<unsigned char>(value[end]));
        if (before && after) {
            found = true;
            break;
        }
        // Begins-with has only one place to try, so a failed border ends the search: "ab" against
        // "abc ab" finds nothing, although a whole word follows later.
        if (options & BW)
            break;
        // The step starts from scan and not from the candidate, so the same candidate can turn up
        // more than once. For "ab" in "xxxab" the scan starts at 0 and 2 both find place 3, and
        // the start at 4 finds nothing. Stepping from the candidate would give other results for
        // overlapping texts.
        scan += m;
        if (scan >= value.size())
            break;
    }
    // The negative option is applied only now, to the final outcome, so it means "no acceptable
    // hit anywhere" and not "some candidate failed".
    if (options & NEG)
        return found ? -1 : 0;
    return found ? static_cast<int>(cand) : -1;
}

}  // namespace

TEST(MatchValue, AgreesWithThePlainRulesOnGeneratedValues)
{
    // A small alphabet of letters in both cases, umlauts, a digit and separators,
    // so that hits, near misses and word borders are frequent; lengths up to 255
    // reach every block and tail of the scan.
    const std::string alphabet = "aAb\xE4\xC4-- 1";
    // A fixed seed gives the same values on every run, so a failure can be repeated.
    std::mt19937 rng(1322);
    // The hyphen stands twice in the alphabet of nine characters, which makes word borders more
    // frequent.
    auto pick = [&](size_t n) {
        std::string s;
        for (size_t i = 0; i < n; ++i)
            s += alphabet[rng() % alphabet.size()];
        return s;
    };
    const unsigned optionSets[] = {0, MC, NEG, WW, BW, WW | BW, MC | WW, NEG | WW, NEG | BW | WW, MC | NEG | BW};
    for (int round = 0; round < 4000; ++round) {
        // About half the values stay below 40 characters, so that short ones are well covered too;
        // the others may have up to 255.
        std::string value = pick(rng() % 2 ? rng() % 40 : rng() % 256);
        // Texts have one to four characters: short enough to hit often. The empty text is left to
        // the table above.
        std::string text = pick(1 + rng() % 4);
        // About one search in four starts at a random place inside the value. The check for empty
        // comes first because the remainder by a size of 0 is undefined.
        int start = rng() % 4 == 0 && !value.empty() ? static_cast<int>(rng() % value.size()) : 0;
        for (unsigned o : optionSets)
            ASSERT_EQ(MatchValue(text, value, o, start), modelMatch(text, value, o, start))
                << "text '" << text << "' value '" << value << "' options " << o << " start " << start;
    }
}

// ---------------------------------------------------------------- FindNextMatch

TEST(FindNextMatch, WalksOnAndWrapsOnce)
{
    // Eight records, matches at records 2 and 7.
    PersonList db;
    column(db, {"a", "hit", "b", "c", "d", "e", "hit", "f"});
    struct Case {
        const char *name;
        int from;  // record number of start, 0 = none
        int expected;
    } cases[] = {
        {"from none", 0, 2}, {"ahead", 5, 7}, {"wraps", 7, 2}, {"from first hit", 2, 7}, {"from last", 8, 2},
    };
    for (const auto &c : cases) {
        int number = c.from;
        // The number goes in as that of the start record and comes out as that of the hit, so it
        // must fit the position passed beside it. From 7 the search passes 8, wraps to 1 and stops
        // at 2. For "from none" the index is -1, meaning no start.
        RecordPosition pos = FindNextMatch(db, number, db.FindIndex(c.from - 1), crit(0, "hit"));
        EXPECT_EQ(numberOf(db, pos), c.expected) << c.name;
        EXPECT_EQ(number, c.expected) << c.name;
    }
}

TEST(FindNextMatch, NeverReportsTheStartRecord)
{
    PersonList db;
    column(db, {"a", "hit", "b"});
    int number = 2;
    // The only hit is the start record itself, so after going round once the search ends with
    // nothing.
    EXPECT_FALSE(FindNextMatch(db, number, db.FindIndex(1), crit(0, "hit")));
    number = 0;
    PersonList first;
    column(first, {"hit", "b"});
    // Without a start position no record is left out, so the first record can be the hit.
    RecordPosition pos = FindNextMatch(first, number, {}, crit(0, "hit"));
    EXPECT_EQ(pos, first.GetHeadPosition());
    EXPECT_EQ(number, 1);
}

TEST(FindNextMatch, FindsNothingWithoutRecordsFieldOrText)
{
    PersonList empty;
    empty.SetFieldName(0, "A");
    PersonList noFields;
    PersonList db;
    column(db, {"x", "y"});
    // The negative option makes these cases strict: "y" lacks the "x", and any value lacks an
    // empty text, so a search that went on to the values would find a record. Nothing may be found
    // because the list, field or text is refused beforehand.
    struct Case {
        const char *name;
        const PersonList *list;
        SearchCriterion c;
    } cases[] = {
        {"no records", &empty, crit(0, "x", NEG)},     {"no fields", &noFields, crit(0, "x", NEG)},
        {"field -1", &db, crit(-1, "x", NEG)},         {"field past the last", &db, crit(1, "x", NEG)},
        {"field far out", &db, crit(32000, "x", NEG)}, {"empty text", &db, crit(0, "", NEG)},
    };
    for (const auto &c : cases) {
        int number = 0;
        EXPECT_FALSE(FindNextMatch(*c.list, number, {}, c.c)) << c.name;
        int field = -5;
        // Both criteria are the same refused one, so no combination can find a hit through the
        // other.
        SearchSpec spec{c.c, c.c};
        for (int comb : {COMBINE_NONE, COMBINE_AND, COMBINE_OR}) {
            // Set back before each call because the search takes the number as input as well as
            // output.
            number = 0;
            EXPECT_FALSE(FindCombined(spec, comb, {}, number, field, *c.list)) << c.name << " " << comb;
        }
    }
}

// ---------------------------------------------------------------- FindCombined

TEST(FindCombined, OrTakesTheNearerHitAndTheFirstOnATie)
{
    // Ten records; field 0 holds "a" at the first criterion's hits, field 1 "b"
    // at the second's.
    struct Case {
        // The distance is counted forward from the start, with the wrap. From 5 in ten records, a
        // hit at 9 is four steps away and one at 2 is seven, so 9 wins although 2 is the smaller
        // number. When both have to wrap, 2 comes before 3.
        const char *name;
        int hit1, hit2;  // record numbers, 0 = none
        int from, expected, expectedField;
    } cases[] = {
        {"first nearer, second wrapped", 9, 2, 5, 9, 0},
        {"second nearer", 9, 6, 5, 6, 1},
        {"tie on one record", 7, 7, 5, 7, 0},
        {"both wrapped, second nearer", 3, 2, 5, 2, 1},
        {"only second", 0, 8, 5, 8, 1},
        {"only first", 4, 0, 5, 4, 0},
        {"from none", 6, 3, 0, 3, 1},
    };
    for (const auto &c : cases) {
        PersonList db;
        // All ten records start empty in both fields, so the only hits are those placed below. A
        // hit number of 0 places none.
        std::vector<std::vector<std::string>> rows(10, {"", ""});
        if (c.hit1)
            rows[c.hit1 - 1][0] = "a";
        if (c.hit2)
            rows[c.hit2 - 1][1] = "b";
        fill(db, {"A", "B"}, rows);
        SearchSpec spec{crit(0, "a"), crit(1, "b")};
        // The field starts at -1, which no hit can have, so the check below proves that the search
        // has set it.
        int number = c.from, field = -1;
        RecordPosition pos = FindCombined(spec, COMBINE_OR, db.FindIndex(c.from - 1), number, field, db);
        EXPECT_EQ(numberOf(db, pos), c.expected) << c.name;
        EXPECT_EQ(number, c.expected) << c.name;
        EXPECT_EQ(field, c.expectedField) << c.name;
    }
}

TEST(FindCombined, OrWithAnEmptySecondTextIsTheFirstAlone)
{
    PersonList db;
    fill(db, {"A", "B"}, {{"x", "y"}, {"a", ""}, {"", "b"}, {"a", "b"}});
    SearchSpec spec{crit(0, "a"), crit(1, "")};
    for (int from : {0, 2, 4}) {
        // Two sets of variables, because both calls change number and field and the second must
        // start from the same state as the first.
        int n1 = from, n2 = from, f1 = -1, f2 = -1;
        RecordPosition start = db.FindIndex(from - 1);
        RecordPosition alone = FindCombined(spec, COMBINE_NONE, start, n1, f1, db);
        RecordPosition either = FindCombined(spec, COMBINE_OR, start, n2, f2, db);
        EXPECT_EQ(either, alone) << from;
        EXPECT_EQ(n2, n1) << from;
        EXPECT_EQ(f2, f1) << from;
    }
}

// Record 4 alone meets both criteria. From 4 the first criterion goes on to 6 and 2, where the
// second fails, and then comes round to 4 again. So unlike FindNextMatch, an AND search can report
// the record it started from.
TEST(FindCombined, AndTestsTheSecondOnTheFirstsHitsInOrder)
{
    // Field 0 "a" at records 2, 4, 6; field 1 "b" at records 4 and 1.
    PersonList db;
    fill(db, {"A", "B"}, {{"", "b"}, {"a", ""}, {"", ""}, {"a", "b"}, {"", ""}, {"a", ""}});
    SearchSpec spec{crit(0, "a"), crit(1, "b")};
    struct Case {
        const char *name;
        int from, expected;
    } cases[] = {{"from none", 0, 4}, {"from 2", 2, 4}, {"from 4 comes back to 4", 4, 4}, {"from 5 wraps", 5, 4}};
    for (const auto &c : cases) {
        int number = c.from, field = -1;
        RecordPosition pos = FindCombined(spec, COMBINE_AND, db.FindIndex(c.from - 1), number, field, db);
        EXPECT_EQ(numberOf(db, pos), c.expected) << c.name;
        EXPECT_EQ(number, c.expected) << c.name;
        // An AND hit reports the field of the first criterion, whose hits drive the search.
        EXPECT_EQ(field, 0) << c.name;
    }
    // The first criterion has hits all the way round, but none passes the second. The search must
    // notice that it has come full circle and stop.
    SearchSpec none{crit(0, "a"), crit(1, "zz")};
    int number = 0, field = -1;
    EXPECT_FALSE(FindCombined(none, COMBINE_AND, {}, number, field, db));
    // A negative second criterion: records 2 and 6 lack "b".
    SearchSpec negative{crit(0, "a"), crit(1, "b", NEG)};
    number = 2;
    // From 2 the first criterion's next hit is 4, which holds "b" and so fails the negative
    // criterion; 6 is next and lacks it.
    RecordPosition pos = FindCombined(negative, COMBINE_AND, db.FindIndex(1), number, field, db);
    EXPECT_EQ(numberOf(db, pos), 6);
}

// ---------------------------------------------------------------- marking and copying

namespace {

// The walk as the marking rules state it, with the public FindCombined alone.
std::vector<int> modelWalk(const SearchSpec &spec, int comb, const PersonList &db)
{
    std::vector<int> out;
    // Number 0 goes with the empty position of the first call. Afterwards both variables carry the
    // last hit into the next call.
    int number = 0, field = 0;
    RecordPosition first = FindCombined(spec, comb, {}, number, field, db);
    for (RecordPosition pos = first; pos;) {
        // Packs record and field into one number so that the walks compare as plain lists: record
        // 7 with field 1 is 701. This needs fields below 100.
        out.push_back(number * 100 + field);
        pos = FindCombined(spec, comb, pos, number, field, db);
        // Back at the first hit the circle is closed. A lone hit may instead end with an empty
        // position, since a search does not have to report its start. The limit of 1000 ends the
        // loop if the walk went round without meeting the first hit again.
        if (pos == first || out.size() > 1000)
            break;
    }
    return out;
}

std::vector<int> engineWalk(const SearchSpec &spec, int comb, const PersonList &db)
{
    std::vector<int> out;
    ForEachMatch(spec, comb, db, [&](RecordPosition pos, int number, int field) {
        // Checks that the number handed to the callback belongs to the position handed over with
        // it.
        EXPECT_EQ(numberOf(db, pos), number);
        out.push_back(number * 100 + field);
    });
    return out;
}

}  // namespace

TEST(ForEachMatch, VisitsWhatRepeatedFindCombinedVisits)
{
    // Generated databases where each criterion hits sparsely, densely or never,
    // under every combination; the walk keeps a criterion's hit while it lies
    // ahead and must still visit exactly the same records with the same fields.
    std::mt19937 rng(77);
    const char *words[] = {"a", "b", "ab", "", "x"};
    for (int round = 0; round < 300; ++round) {
        PersonList db;
        // Zero to eleven records, so the empty database and the single record occur as well.
        int n = static_cast<int>(rng() % 12);
        std::vector<std::vector<std::string>> rows;
        for (int r = 0; r < n; ++r)
            rows.push_back({words[rng() % 5], words[rng() % 5]});
        fill(db, {"A", "B"}, rows);
        // About one criterion in four is negative, which makes its hits dense. The second one may
        // also name field 2, which does not exist, or have an empty text, so that it hits nothing
        // and the first has to carry an OR alone.
        SearchSpec spec{crit(static_cast<int>(rng() % 2), rng() % 2 ? "a" : "b", rng() % 4 ? 0 : NEG),
                        crit(static_cast<int>(rng() % 3), rng() % 5 ? "b" : "", rng() % 4 ? 0 : NEG)};
        // The lists are compared in order, so a walk that visits the right records in another
        // sequence fails too.
        for (int comb : {COMBINE_NONE, COMBINE_AND, COMBINE_OR})
            ASSERT_EQ(engineWalk(spec, comb, db), modelWalk(spec, comb, db)) << "round " << round << " comb " << comb;
    }
}

TEST(MarkMatches, CountsOnlyNewlyMarkedRecords)
{
    PersonList db;
    column(db, {"Kiel", "Ulm", "kiel", "Kiel Nord", "Bonn"});
    // Marks the third record beforehand. The search hits records 1, 3 and 4, so only two of them
    // are newly marked while the database ends up with three marks.
    db.ToggleMark(db.FindIndex(2));
    SearchSpec spec{crit(0, "kiel"), {}};
    EXPECT_EQ(MarkMatches(spec, COMBINE_NONE, db), 2u);
    EXPECT_EQ(db.GetMarkedCount(), 3);
    std::vector<bool> marks;
    for (RecordPosition pos = db.GetHeadPosition(); pos;)
        marks.push_back(db.GetNext(pos).IsMarked());
    EXPECT_EQ(marks, (std::vector<bool>{true, false, true, true, false}));
    // Marking must not toggle: a second run leaves the marks as they are and counts none.
    EXPECT_EQ(MarkMatches(spec, COMBINE_NONE, db), 0u) << "all hits marked already";
    EXPECT_EQ(db.GetMarkedCount(), 3);
}

TEST(MarkMatches, OrMarksEitherCriterionsHits)
{
    PersonList db;
    fill(db, {"A", "B"}, {{"a", ""}, {"", ""}, {"", "b"}, {"a", "b"}, {"", ""}});
    SearchSpec spec{crit(0, "a"), crit(1, "b")};
    // Records 1, 3 and 4 hit; record 4 meets both criteria but is counted once.
    EXPECT_EQ(MarkMatches(spec, COMBINE_OR, db), 3u);
    // The only AND hit is record 4, already marked by the OR run, so the count is 0. The fresh
    // copy below shows that the same search does mark that record when it is unmarked.
    EXPECT_EQ(MarkMatches(spec, COMBINE_AND, db), 0u);
    PersonList fresh;
    fill(fresh, {"A", "B"}, {{"a", ""}, {"", ""}, {"", "b"}, {"a", "b"}, {"", ""}});
    EXPECT_EQ(MarkMatches(spec, COMBINE_AND, fresh), 1u);
    EXPECT_TRUE(fresh.GetAt(fresh.FindIndex(3)).IsMarked());
}

TEST(CopyMatches, CopiesRawNamesValuesAndTimesUnmarked)
{
    PersonList db;
    // The names contain ampersands, single and doubled, to show that they are copied as stored and
    // not in a form made for display.
    fill(db, {"&Name", "O&rt", "A&&B"}, {{"Meier", "Kiel", "1"}, {"Schulz", "Ulm", "2"}, {"Kiel", "Kiel", "3"}});
    db.GetAt(db.FindIndex(0)).SetChangeTime(111);
    db.GetAt(db.FindIndex(2)).SetChangeTime(333);
    // The mark and the three lines set here belong to the source record only; the copy must start
    // unmarked and with one line.
    db.ToggleMark(db.FindIndex(0));
    db.SetRecordLines(db.FindIndex(0), 3);
    PersonList target;
    SearchSpec spec{crit(1, "kiel"), {}};
    ASSERT_EQ(CopyMatches(spec, COMBINE_NONE, target, db), 2u);
    ASSERT_EQ(target.GetFieldCount(), 3);
    EXPECT_EQ(target.FieldName(0), "&Name");
    EXPECT_EQ(target.FieldName(2), "A&&B");
    // The copied field has the default column width.
    EXPECT_EQ(target.GetColumnWidth(1), DefaultColumnWidth);
    ASSERT_EQ(target.GetRecordCount(), 2);
    const Person &a = target.GetAt(target.FindIndex(0));
    const Person &b = target.GetAt(target.FindIndex(1));
    EXPECT_EQ(a.GetValue(0), "Meier");
    EXPECT_EQ(a.GetValue(2), "1");
    EXPECT_EQ(a.GetChangeTime(), 111);
    EXPECT_FALSE(a.IsMarked());
    EXPECT_EQ(a.GetRowLines(), 1);
    EXPECT_EQ(b.GetValue(0), "Kiel");
    EXPECT_EQ(b.GetChangeTime(), 333);
    EXPECT_EQ(target.GetMarkedCount(), 0);
    EXPECT_EQ(target.GetTotalLines(), 2);
}

TEST(CopyMatches, LeavesTheTargetUntouchedWithoutAHit)
{
    PersonList db;
    fill(db, {"&Name"}, {{"Meier"}});
    PersonList target;
    // The field names are copied only when there is a hit, so the target has no fields either.
    EXPECT_EQ(CopyMatches({crit(0, "zz"), {}}, COMBINE_NONE, target, db), 0u);
    EXPECT_EQ(target.GetFieldCount(), 0);
    EXPECT_EQ(target.GetRecordCount(), 0);
}

// ---------------------------------------------------------------- replacing

TEST(ReplaceInRecord, ReplacesEveryOccurrenceOnce)
{
    // Each search goes on behind the inserted text, so "banana" with a to aa ends as "baanaanaa"
    // instead of growing without end. With begins-with the next try is right behind the last
    // replacement: "abab" becomes "xx", while "cabab" fails at its first place. A result of 400
    // characters is cut to 255.
    struct Case {
        const char *name;
        std::string value, text, replacement;
        unsigned options;
        std::string expected;
    } cases[] = {
        {"inserted text not searched", "banana", "a", "aa", 0, "baanaanaa"},
        {"all occurrences", "a-b-a", "a", "x", 0, "x-b-x"},
        {"case folded, inserted as typed", "Kiel kiel KIEL", "kiel", "Ulm", 0, "Ulm Ulm Ulm"},
        {"case kept", "Kiel kiel", "kiel", "Ulm", MC, "Kiel Ulm"},
        {"begins with then directly after", "abab", "ab", "x", BW, "xx"},
        {"begins with only at start", "cabab", "ab", "x", BW, "cabab"},
        {"whole words only", "ab cab ab", "ab", "x", WW, "x cab x"},
        {"removing", "a1a1", "1", "", 0, "aa"},
        {"negative without text: whole value", "Meier", "x", "leer", NEG, "leer"},
        {"negative on empty value", "", "x", "leer", NEG, "leer"},
        {"negative with text: unchanged", "Meier", "ei", "leer", NEG, "Meier"},
        {"no occurrence", "Meier", "x", "y", 0, "Meier"},
        {"result cut at 255", std::string(200, 'a'), "a", "bb", 0, std::string(255, 'b')},
        {"trailing spaces cut", "ab", "b", "  ", 0, "a"},
    };
    for (const auto &c : cases) {
        // The clock stands at 5000 and the record is set to 100 below, so the change time tells
        // whether the replacement wrote the record.
        StoppedClock clock(5000);
        PersonList db;
        column(db, {c.value});
        db.GetAt(db.GetHeadPosition()).SetChangeTime(100);
        bool changed = ReplaceInRecord(db, db.GetHeadPosition(), crit(0, c.text, c.options, c.replacement));
        const Person &p = db.GetAt(db.GetHeadPosition());
        EXPECT_EQ(p.GetValue(0), c.expected) << c.name;
        // The result means that the value differs afterwards, not that the text was found, and the
        // change time moves only in that case.
        EXPECT_EQ(changed, c.expected != c.value) << c.name;
        EXPECT_EQ(p.GetChangeTime(), changed ? 5000 : 100) << c.name;
    }
}

TEST(ReplaceInRecord, RefusesAMissingFieldOrAnEmptyText)
{
    PersonList db;
    column(db, {"Meier"});
    // The list has one field, so -1 and 1 lie just outside it on either side. For an empty text
    // the negative option matters: MatchValue counts it as a match, so without the refusal the
    // whole value would be replaced by "x".
    for (const SearchCriterion &c :
         {crit(-1, "e", NEG, "x"), crit(1, "e", NEG, "x"), crit(0, "", NEG, "x"), crit(0, "", 0, "x")}) {
        EXPECT_FALSE(ReplaceInRecord(db, db.GetHeadPosition(), c)) << c.fieldIndex << " '" << c.text << "'";
        EXPECT_EQ(db.GetAt(db.GetHeadPosition()).GetValue(0), "Meier");
    }
}

TEST(ReplaceAll, CountsEveryMatchingRecordVisited)
{
    // The count is of records that matched, even when their value stays the same: replacing "ab"
    // by "ab" gives 2. Turning "a" into "aa" makes the record match again, yet it is counted and
    // changed once, since the pass does not go round a second time.
    struct Case {
        const char *name;
        std::vector<std::string> values;
        SearchCriterion c;
        unsigned expectedCount;
        std::vector<std::string> expected;
    } cases[] = {
        {"some records",
         {"Kiel", "Ulm", "Kiel-Nord", "kiel"},
         crit(0, "Kiel", 0, "Bonn"),
         3,
         {"Bonn", "Ulm", "Bonn-Nord", "Bonn"}},
        {"unchanged values count", {"ab", "x", "ab"}, crit(0, "ab", 0, "ab"), 2, {"ab", "x", "ab"}},
        {"replacement that matches again", {"a", "a", "b"}, crit(0, "a", 0, "aa"), 2, {"aa", "aa", "b"}},
        {"one record", {"x", "a"}, crit(0, "a", 0, "b"), 1, {"x", "b"}},
        {"negative", {"a", "b", ""}, crit(0, "a", NEG, "-"), 2, {"a", "-", "-"}},
        {"nothing", {"a", "b"}, crit(0, "z", 0, "-"), 0, {"a", "b"}},
        {"empty text", {"a", "b"}, crit(0, "", NEG, "-"), 0, {"a", "b"}},
        {"no such field", {"a", "b"}, crit(3, "a", 0, "-"), 0, {"a", "b"}},
    };
    for (const auto &c : cases) {
        PersonList db;
        column(db, c.values);
        EXPECT_EQ(ReplaceAll(db, c.c), c.expectedCount) << c.name;
        std::vector<std::string> got;
        for (RecordPosition pos = db.GetHeadPosition(); pos;)
            got.push_back(db.GetNext(pos).GetValue(0));
        EXPECT_EQ(got, c.expected) << c.name;
    }
    // A field without records: the negative criterion has nothing to match and the count is 0.
    PersonList empty;
    empty.SetFieldName(0, "A");
    EXPECT_EQ(ReplaceAll(empty, crit(0, "a", NEG, "x")), 0u);
}

TEST(ReplaceAll, DoesWhatRepeatedFindAndReplaceDo)
{
    // The replacing rules step by step with the public FindNextMatch and
    // ReplaceInRecord, against ReplaceAll, on generated values; replacements that
    // create or remove matches are among them.
    std::mt19937 rng(4242);
    const char *words[] = {"a", "ab", "ba", "", "b b", "aaa"};
    const char *replacements[] = {"", "a", "aa", "b", "x"};
    for (int round = 0; round < 300; ++round) {
        std::vector<std::string> values;
        for (int r = static_cast<int>(rng() % 10); r > 0; --r)
            values.push_back(words[rng() % 6]);
        // About a third of the criteria are negative, and the whole-word option occurs only
        // together with the negative one.
        SearchCriterion c =
            crit(0, rng() % 2 ? "a" : "b", rng() % 3 ? 0 : NEG | (rng() % 2 ? WW : 0), replacements[rng() % 5]);
        // Both databases get the same values, so any difference at the end comes from the
        // replacing itself.
        PersonList engine, model;
        column(engine, values);
        column(model, values);
        unsigned count = 0;
        RecordPosition pos;
        // FindNextMatch wraps, so a number below the highest one so far means that the pass has
        // reached the end and begun again. For {"a", "a"} with a to aa the hits are 1, 2 and then
        // 1 again, which stops the loop with count 2. The check stands before the replacement so
        // that the wrapped hit is neither changed nor counted. Starting both at 1 lets a hit in
        // the first record through.
        for (int number = 1, highest = 1;;) {
            pos = FindNextMatch(model, number, pos, c);
            if (!pos || number < highest)
                break;
            highest = number;
            ReplaceInRecord(model, pos, c);
            ++count;
        }
        ASSERT_EQ(ReplaceAll(engine, c), count) << "round " << round;
        // Replacing adds and removes no records, so both lists have the same length and the end of
        // the first is the end of both.
        for (RecordPosition a = engine.GetHeadPosition(), b = model.GetHeadPosition(); a;)
            ASSERT_EQ(engine.GetNext(a).GetValue(0), model.GetNext(b).GetValue(0)) << "round " << round;
    }
}
