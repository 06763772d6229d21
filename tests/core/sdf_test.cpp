// SDF text files. Reading: a table of byte fixtures through the reading rules
// (quotes, empty values, line ends, TABs, the end byte, the limits), each with
// the records and field count it must give. Writing: the exact lines, the
// delimiters the database holds, and round trips through the reader.
#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include "formats/oemText.h"
#include "formats/sdf.h"
#include "platform/clock.h"
#include "tests/shared/scopedOverride.h"

#include "tests/core/storeRows.h"
#include "tests/core/testDir.h"

using namespace tavir;

namespace {

// ReadSdf takes no delimiters of its own, so they go into the database before the call. The result
// is handed back unchecked, which leaves each test to decide how a failed read is reported.
bool read(const std::string &bytes, PersonList &db, char f = ',', char q = '"', OemCodePage cp = OemCodePage::Cp850)
{
    MemFile file(bytes);
    db.SetDelimiters(f, q);
    return ReadSdf(file.fd, db, cp);
}

// The separator goes before every copy but the first, so join(3, "v") gives "v,v,v" with none at
// the end. A trailing one would alter the number of values that the limit tests count on.
std::string join(int n, const std::string &value, char sep = ',')
{
    std::string s;
    for (int i = 0; i < n; ++i)
        s += (i ? std::string(1, sep) : std::string()) + value;
    return s;
}

std::string spaces8 = "        ";

}  // namespace

TEST(SdfRead, ByteRules)
{
    // The TAB limits work out as follows: 245 characters, eight spaces and the TAB make exactly
    // 254 bytes, so the "z" behind them finds no room. With 246 characters the sum would be 255,
    // so the spaces are left out and the value keeps "\tz", 248 bytes in all. Literals such as
    // "c\xFF" "d,e" are split because a hex escape would otherwise take in the letters after it.
    struct Case {
        const char *name;
        std::string bytes;
        Rows expected;
        // Cases that end after their expected rows use these two delimiters; a case that names
        // only f keeps the double quote for q.
        char f = ',';
        char q = '"';
    } cases[] = {
        {"values need no quotes", "Meier,Hans,42\r\n", {{"Meier", "Hans", "42"}}},
        {"quoted values as written", "\"Meier\",\"Hans\"\r\n\"Li\",\"X\"\r\n", {{"Meier", "Hans"}, {"Li", "X"}}},
        {"empty unquoted values collapse", "a,,b\r\n", {{"a", "b"}}},
        {"empty quoted value stays", "\"a\",\"\",\"b\"\r\n", {{"a", "", "b"}}},
        {"delimiter at the line end runs into the next line", "a,b,\r\nc,d\r\n", {{"a", "b", "\nc", "d"}}},
        {"doubled data delimiter", "\"5\"\"-Disk\"\r\n", {{"5\"-Disk"}}},
        {"value starting with a data delimiter", "\"\"\"a\",b\r\n", {{"\"a", "b"}}},
        {"text after a closing delimiter dropped", "\"a\"xyz,b\r\n", {{"a", "b"}}},
        {"field delimiter inside quotes", "\"a,b\",c\r\n", {{"a,b", "c"}}},
        {"TAB gets eight spaces before it", "a\tb,c\r\n", {{"a" + spaces8 + "\tb", "c"}}},
        {"TAB as field delimiter", "a\tb\tc\r\n", {{"a", "b", "c"}}, '\t'},
        {"lone CR dropped, does not end the line", "a\rb,c\r\n", {{"ab", "c"}}},
        {"lone LF ends the line", "a,b\nc,d\n", {{"a", "b"}, {"c", "d"}}},
        {"blank lines passed over", "a,b\r\n\r\n\n\r\nc,d\r\n", {{"a", "b"}, {"c", "d"}}},
        {"blank last line gives empty values", "a,b\r\n\r\n", {{"a", "b"}, {"", ""}}},
        {"no final line end", "a,b", {{"a", "b"}}},
        {"first line fixes the count: more dropped", "a,b,c\r\n1,2,3,4\r\n", {{"a", "b", "c"}, {"1", "2", "3"}}},
        {"first line fixes the count: fewer filled",
         "a,b,c,d,e\r\n1,2,3\r\n",
         {{"a", "b", "c", "d", "e"}, {"1", "2", "3", "", ""}}},
        {"byte 0xFF is a character (OEM no-break space)",
         "a,b\r\nc\xFF"
         "d,e\r\nf,g\r\n",
         {{"a", "b"},
          {"c\xA0"
           "d",
           "e"},
          {"f", "g"}}},
        {"byte 0xFF at a line start", "a,b\r\n\xFF,c\r\n", {{"a", "b"}, {"\xA0", "c"}}},
        {"trailing spaces cut", "a  ,  b\r\n", {{"a", "  b"}}},
        {"OEM text", "M\x81ller,\x94l\r\n", {{"M\xFCller", "\xF6l"}}},
        {"own delimiters", "'a;b';'c''d'\r\n", {{"a;b", "c'd"}}, ';', '\''},
        {"value of 300 bytes keeps 254", std::string(300, 'x') + ",y\r\n", {{std::string(254, 'x'), "y"}}},
        {"TAB near the limit gets no spaces", std::string(250, 'x') + "\tz\r\n", {{std::string(250, 'x') + "\tz"}}},
        {"TAB right at the room limit still gets its spaces",
         std::string(245, 'x') + "\tz\r\n",
         {{std::string(245, 'x') + spaces8 + "\t"}}},
        {"TAB one past the room limit gets none", std::string(246, 'x') + "\tz\r\n", {{std::string(246, 'x') + "\tz"}}},
    };
    for (const Case &c : cases) {
        // A new database for every case keeps field names, delimiters and records of one case out
        // of the next.
        PersonList db;
        ASSERT_TRUE(read(c.bytes, db, c.f, c.q)) << c.name;
        EXPECT_EQ(rowsOf(db), c.expected) << c.name;
        // The first line fixes the count for the whole file, so the first expected row is enough
        // to tell it. This needs at least one row in every case.
        const size_t fields = c.expected.front().size();
        // An ASSERT, because the loop below asks for the name of every expected field and must not
        // run past those the database has.
        ASSERT_EQ(db.GetFieldCount(), static_cast<int>(fields)) << c.name;
        // The files carry no field names, so the reader numbers the fields from 1 with a full
        // stop: index 0 is "1.", index 1 is "2.".
        for (size_t k = 0; k < fields; ++k)
            EXPECT_EQ(db.FieldName(static_cast<int>(k)), std::to_string(k + 1) + ".") << c.name;
    }
}

// Comma-separated files of spreadsheets and scripting languages quote a value
// only when it needs it: every field delimiter outside quotes separates two
// values, so empty ones keep their place, also at the start and end of a line;
// a line break inside quotes belongs to the value.
TEST(SdfRead, CsvKeepsEmptyValuesInPlace)
{
    // The expected rows differ from the default dialect where values are empty: "a,,b" gives three
    // values here but two in ByteRules, and "a,b," ends with an empty value instead of running on
    // into the next line.
    struct Case {
        const char *name;
        std::string bytes;
        Rows expected;
    } cases[] = {
        {"empty value between two", "a,,b\r\n", {{"a", "", "b"}}},
        {"several empty values", "a,,,b\r\n", {{"a", "", "", "b"}}},
        {"empty first value", ",b,c\r\n", {{"", "b", "c"}}},
        {"empty last value", "a,b,\r\nc,d,e\r\n", {{"a", "b", ""}, {"c", "d", "e"}}},
        {"empty last value with LF only", "a,\nb,c\n", {{"a", ""}, {"b", "c"}}},
        {"empty last value at the end of the file", "a,b,", {{"a", "b", ""}}},
        {"only delimiters", ",,\r\n", {{"", "", ""}}},
        {"empty quoted values beside empty unquoted ones", "\"\",,\"x\"\r\n", {{"", "", "x"}}},
        {"quoted values as written", "\"Meier\",\"Hans\"\r\n", {{"Meier", "Hans"}}},
        {"doubled data delimiter", "x,\"5\"\"-Disk\",\r\n", {{"x", "5\"-Disk", ""}}},
        {"blank lines passed over", "a,b\r\n\r\nc,\r\n", {{"a", "b"}, {"c", ""}}},
        // A spreadsheet's cell of several lines: each line break becomes one
        // space (as the writer makes them), and the record goes on.
        {"line break inside quotes",
         "\"a\",\"Zeile 1\r\nZeile 2\"\r\n\"b\",\"c\"\r\n",
         {{"a", "Zeile 1 Zeile 2"}, {"b", "c"}}},
        {"LF inside quotes", "a,\"x\ny\nz\",b\nc,d,e\n", {{"a", "x y z", "b"}, {"c", "d", "e"}}},
        {"quoted line break at a value's start", "\"\nx\",y\r\n", {{" x", "y"}}},
    };
    for (const Case &c : cases) {
        PersonList db;
        MemFile file(c.bytes);
        db.SetDelimiters(',', '"');
        // The null pointer stands in the place of the error number, which this test does not ask
        // for; it is needed only to reach the dialect argument behind it.
        ASSERT_TRUE(ReadSdf(file.fd, db, OemCodePage::Cp850, nullptr, SdfDialect::Csv)) << c.name;
        EXPECT_EQ(rowsOf(db), c.expected) << c.name;
        EXPECT_EQ(db.GetFieldCount(), static_cast<int>(c.expected.front().size())) << c.name;
    }
}

// Values are scanned and converted sixteen bytes at a time: a high-bit byte or
// a delimiter at every place of a value of every length up to five blocks must
// come out as the byte-by-byte rules give it.
TEST(SdfRead, LongValuesKeepEveryByte)
{
    // Lengths up to 80 are five blocks of sixteen, so both full blocks and every length of
    // remainder occur. The inner loop moves the special byte through all places of the value, the
    // last one included.
    for (size_t length = 1; length <= 80; ++length) {
        for (size_t at = 0; at < length; ++at) {
            std::string oem(length, 'a');
            // Places 3, 10, 17, 24 and so on: a step of seven does not divide sixteen, so these
            // bytes fall on different places from block to block.
            for (size_t k = 3; k < length; k += 7)
                oem[k] = '\x81';  // ü
            // This byte differs from the other high ones, so a value with two characters swapped
            // or shifted would not compare equal. It may take the place of one of them.
            oem[at] = '\x94';     // ö
            std::string expected = oem;
            OemToAnsi(expected, OemCodePage::Cp850);
            PersonList plain;
            ASSERT_TRUE(read(oem + ",z\r\n", plain));
            // The second value "z" shows that the scan stopped exactly at the field delimiter and
            // went on right behind it.
            EXPECT_EQ(rowsOf(plain), (Rows{{expected, "z"}})) << "length " << length << " at " << at;

            // A doubled data delimiter at the same place of a quoted value.
            std::string quoted = oem;
            // One byte becomes two, so the raw text grows to length + 1 while the value read from
            // it keeps its length. With at = 0 the file starts with three quotes: the opening one
            // and the doubled one.
            quoted.replace(at, 1, "\"\"");
            std::string withQuote = expected;
            // The conversion maps byte for byte, so index at still means the same place in the
            // converted text.
            withQuote[at] = '"';
            PersonList q;
            ASSERT_TRUE(read("\"" + quoted + "\",z\r\n", q));
            EXPECT_EQ(rowsOf(q), (Rows{{withQuote, "z"}})) << "quoted, length " << length << " at " << at;
        }
    }
}

// Empty quoted values take up places like others do. After 31 values and one "" the limit of 32 is
// reached and "z" is dropped; after 30 empty ones there is room for "a" and "b" but not for "c".
TEST(SdfRead, ValueLimitCountsEmptyQuotedValues)
{
    struct Case {
        const char *name;
        std::string bytes;
        std::vector<std::string> expected;
    } cases[] = {
        {"33 values: the last dropped", join(33, "v") + "\r\n", std::vector<std::string>(32, "v")},
        {"31 values, an empty quoted one, one more", join(31, "v") + ",\"\",z\r\n",
         [] {
             std::vector<std::string> v(31, "v");
             v.push_back("");
             return v;
         }()},
        {"40 empty quoted values", join(40, "\"\"") + "\r\n", std::vector<std::string>(32, "")},
        {"32 empty quoted values, then text", join(32, "\"\"") + ",text\r\n", std::vector<std::string>(32, "")},
        {"30 empty quoted values, then a,b,c", join(30, "\"\"") + ",a,b,c\r\n",
         [] {
             std::vector<std::string> v(30, "");
             v.push_back("a");
             v.push_back("b");
             return v;
         }()},
    };
    for (const Case &c : cases) {
        PersonList db;
        ASSERT_TRUE(read(c.bytes, db)) << c.name;
        EXPECT_EQ(db.GetFieldCount(), MaxFields) << c.name;
        // The single expected row also checks that values past the limit do not start a second
        // record.
        EXPECT_EQ(rowsOf(db), Rows{c.expected}) << c.name;
    }
}

TEST(SdfRead, EmptyFileGivesOneRecordWithoutValues)
{
    PersonList db;
    ASSERT_TRUE(read("", db));
    EXPECT_EQ(db.GetFieldCount(), 0);
    // An ASSERT, since the next line looks at the head record and needs one to be there.
    ASSERT_EQ(db.GetRecordCount(), 1);
    EXPECT_EQ(db.GetAt(db.GetHeadPosition()).GetValueCount(), 0);
}

TEST(SdfRead, AtMostSixThousandRecords)
{
    std::string bytes;
    // 6005 lines are five more than are kept. The numbers start at 0, so the last record kept is
    // the one with "5999"; the surplus lines do not make the read fail.
    for (int r = 0; r < 6005; ++r)
        bytes += std::to_string(r) + ",x\r\n";
    PersonList db;
    ASSERT_TRUE(read(bytes, db));
    EXPECT_EQ(db.GetRecordCount(), MaxRecords);
    EXPECT_EQ(db.GetAt(db.GetTailPosition()).GetValue(0), "5999");
    // Every record read counts as one line, so the total equals the number of records.
    EXPECT_EQ(db.GetTotalLines(), MaxRecords);
}

TEST(SdfRead, RecordsCarryTheReadingTime)
{
    PersonList db;
    {
        // The fixed clock is in place only inside this block. The check after it runs without the
        // override, so 777 must have been stored in the records during the read.
        FixedClock clock(777);
        test::ScopedOverride<Clock> fixed(clock);
        ASSERT_TRUE(read("a\r\nb\r\n", db));
    }
    // GetNext returns the record at pos and moves pos on; the loop ends when pos no longer stands
    // for a record.
    for (RecordPosition pos = db.GetHeadPosition(); pos;)
        EXPECT_EQ(db.GetNext(pos).GetChangeTime(), 777);
}

TEST(SdfRead, ReadErrorFails)
{
    // A directory cannot be read: the error must not pass for an empty file.
    int fd = ::open(".", O_RDONLY | O_DIRECTORY);
    ASSERT_GE(fd, 0);
    PersonList db;
    // Starts at 0 so that the EISDIR checked below can only have come from ReadSdf.
    int err = 0;
    EXPECT_FALSE(ReadSdf(fd, db, OemCodePage::Cp850, &err));
    EXPECT_EQ(err, EISDIR);
    ::close(fd);
}

namespace {

PersonList &fill(PersonList &db, const Rows &values)
{
    // The first row gives the number of fields, so values must hold at least one row. The names
    // F0, F1 and so on go in before the records.
    for (size_t i = 0; i < values.front().size(); ++i)
        db.SetFieldName(static_cast<int>(i), "F" + std::to_string(i));
    for (const auto &v : values) {
        auto p = std::make_unique<Person>(static_cast<int>(v.size()));
        for (size_t i = 0; i < v.size(); ++i)
            p->SetValueKeepTime(static_cast<int>(i), v[i]);
        db.AppendRecord(std::move(p));
    }
    // Returning the database lets a caller set the delimiters in the same statement.
    return db;
}

// The writer is still alive when the contents are fetched, so WriteSdf itself must have passed all
// its bytes on to the descriptor; nothing may wait for the writer's destructor.
std::string write(const PersonList &db, OemCodePage cp = OemCodePage::Cp850)
{
    MemFile f;
    ByteWriter out(f.fd);
    EXPECT_TRUE(WriteSdf(out, db, cp));
    return f.contents();
}

}  // namespace

TEST(SdfWrite, ExactLines)
{
    // The last case shows how breaks are counted: CR LF gives one space, but two LFs in a row give
    // two. So the value of two LFs, a quoted x and a CR becomes two spaces, the x between doubled
    // quotes and one space.
    struct Case {
        const char *name;
        Rows values;
        char f, q;
        std::string expected;
    } cases[] = {
        {"quoted values, doubled delimiter",
         {{"Meier", "Hans", "5\"-Disk", ""}},
         ',',
         '"',
         "\"Meier\",\"Hans\",\"5\"\"-Disk\",\"\"\r\n"},
        {"the database's delimiters", {{"a;b", "c'd"}, {"", "x"}}, ';', '\'', "'a;b';'c''d'\r\n'';'x'\r\n"},
        {"OEM text", {{"M\xFCller", "\xD6l"}}, ',', '"', "\"M\x81ller\",\"\x99l\"\r\n"},
        {"no-break space as OEM 0xFF",
         {{"a\xA0"
           "b"}},
         ',',
         '"',
         "\"a\xFF"
         "b\"\r\n"},
        {"each line break becomes one space",
         {{"a\r\nb", "c\nd", "e\rf", "\n\n\"x\"\r"}},
         ',',
         '"',
         "\"a b\",\"c d\",\"e f\",\"  \"\"x\"\" \"\r\n"},
    };
    for (const Case &c : cases) {
        PersonList db;
        fill(db, c.values).SetDelimiters(c.f, c.q);
        EXPECT_EQ(write(db), c.expected) << c.name;
    }
}

TEST(SdfWrite, WithoutFieldsOrRecords)
{
    PersonList noFields;
    // A record without fields still writes its line end, so two of them give two bare CR LF pairs.
    noFields.AppendRecord(std::make_unique<Person>(0));
    noFields.AppendRecord(std::make_unique<Person>(0));
    EXPECT_EQ(write(noFields), "\r\n\r\n");
    PersonList noRecords;
    // The field name leaves no trace in the output: without records the file stays empty.
    noRecords.SetFieldName(0, "A");
    EXPECT_EQ(write(noRecords), "");
}

TEST(SdfWrite, ReadingTheWrittenFileGivesTheValuesBack)
{
    // These values come back unchanged because they keep within the reader's limits: 254 bytes is
    // the longest value it keeps, and none ends in spaces, which it would cut. The value of three
    // quotes is written as eight, six for the doubled quotes and two around them.
    const Rows values = {
        {"Meier", "a,b", "\"quoted\"", "", "\xC4rger \xDF"},
        {"", "", "", "", "x"},
        {"  lead", "\t", "''", "\"\"\"", std::string(254, 'w')},
    };
    for (OemCodePage cp : {OemCodePage::Cp850, OemCodePage::Cp437}) {
        PersonList db;
        fill(db, values);
        PersonList back;
        // Writing and reading must use the same code page, or the umlauts and the sharp s would
        // come back as other characters.
        ASSERT_TRUE(read(write(db, cp), back, ',', '"', cp));
        EXPECT_EQ(rowsOf(back), values) << static_cast<int>(cp);
    }
}

// Values that other files bring in (a no-break space, a line break from a
// dBASE memo) must not change how many records the file gives back.
TEST(SdfWrite, ReadingTheWrittenFileGivesEveryRecord)
{
    const Rows values = {
        {"M\xFCller\xA0"
         "GmbH",
         "Stra\xDF"
         "e 1"},
        {"zwei\r\nZeilen", "\xA0"},
        {"drei", "Ende\n"},
    };
    // Only the line breaks differ from what was written. "Ende\n" is written with a space at its
    // end, which the reader then cuts; the no-break space is not cut, even where it is the whole
    // value.
    const Rows expected = {
        {"M\xFCller\xA0"
         "GmbH",
         "Stra\xDF"
         "e 1"},
        {"zwei Zeilen", "\xA0"},
        {"drei", "Ende"},
    };
    for (OemCodePage cp : {OemCodePage::Cp850, OemCodePage::Cp437}) {
        PersonList db;
        fill(db, values);
        PersonList back;
        ASSERT_TRUE(read(write(db, cp), back, ',', '"', cp));
        EXPECT_EQ(rowsOf(back), expected) << static_cast<int>(cp);
    }
}

TEST(SdfWrite, AFullDiskFailsTheWrite)
{
    PersonList db;
    fill(db, {{"a"}});
    // Writes to /dev/full fail with ENOSPC, which gives a full disk without filling one.
    int fd = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    ByteWriter out(fd);
    // The output is one line of five bytes, which a buffer could easily hold back. The error must
    // still show in the result of WriteSdf and not only when the writer goes away.
    EXPECT_FALSE(WriteSdf(out, db, OemCodePage::Cp850));
    EXPECT_EQ(out.error(), ENOSPC);
    ::close(fd);
}

// The value conversion of both file types works on eight bytes at a time: every
// byte at every place of a run, in runs of every length up to three words, must
// come out as the single-character conversion gives it.
TEST(OemText, WholeValuesConvertLikeSingleBytes)
{
    for (OemCodePage cp : {OemCodePage::Cp850, OemCodePage::Cp437}) {
        const ByteTable table(cp, ByteTable::OemToAnsi);
        for (size_t length = 0; length <= 24; ++length) {
            // With length 0 the upper bound would be 0 and the empty run would be skipped; the max
            // lets it run once, with no byte placed.
            for (size_t at = 0; at < std::max<size_t>(length, 1); ++at) {
                // 0x7F and 0x80 lie on either side of the high bit, and 0xFF is the top end of the
                // table.
                for (int b : {0x41, 0x7F, 0x80, 0x81, 0x9B, 0xE1, 0xFF}) {
                    std::string raw(length, 'a');
                    if (at < length)
                        raw[at] = static_cast<char>(b);
                    if (length > 3)
                        raw[length - 1] = static_cast<char>(0x94);  // a second high byte
                    // Taken before the conversions below, because the second of them overwrites
                    // raw.
                    std::string expected = raw;
                    OemToAnsi(expected, cp);
                    // The output gets its full size first, since convert writes through a plain
                    // pointer and cannot make the string grow.
                    std::string out(length, '\0');
                    table.convert(reinterpret_cast<const unsigned char *>(raw.data()), length, out.data());
                    EXPECT_EQ(out, expected) << "length " << length << " at " << at << " byte " << b;
                    // Source and target are the same buffer here, so a block must be read before
                    // its result is stored over it. This comes last because raw is lost by it.
                    table.convert(reinterpret_cast<const unsigned char *>(raw.data()), length, raw.data());
                    EXPECT_EQ(raw, expected) << "in place, length " << length << " at " << at << " byte " << b;
                }
            }
        }
    }
}

TEST(OemText, TrailingSpacesOfEveryLength)
{
    // Text and spaces each run from 0 to 18, so their border falls on many different places. With
    // no text the value is all spaces and the length must come out as 0.
    for (size_t text = 0; text <= 18; ++text) {
        for (size_t spaces = 0; spaces <= 18; ++spaces) {
            std::string s(text, 'x');
            // From three characters on, index 1 has an x on both sides: "x x" must keep length 3,
            // so the count has to stop at the last character that is not a space.
            if (text > 2)
                s[1] = ' ';  // an inner space stays
            s += std::string(spaces, ' ');
            EXPECT_EQ(LengthWithoutTrailingSpaces(reinterpret_cast<const unsigned char *>(s.data()), s.size()), text)
                << text << " + " << spaces;
        }
    }
}
