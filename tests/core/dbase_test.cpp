// dBASE files. Reading: values converted by type, field names and widths, the
// version byte, the record and field limits and damaged headers, each on a file
// built byte by byte from the published layout; dBASE II with its character
// substitution. Names: the rules for dBASE field names, alone and against the
// other fields. Writing: the exact bytes, the renaming and round trips.
#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <sys/mman.h>
#include <unistd.h>

#include "formats/dbase.h"
#include "platform/clock.h"
#include "tests/shared/scopedOverride.h"
#include "tests/core/storeRows.h"
#include "tests/core/testDir.h"

using namespace tavir;

namespace {

// Files are assembled in memory from field descriptions and rows, with single header parts
// overridden to make damaged ones, and passed through read() to ReadDbase, which fills a
// PersonList. The writing tests go the other way: they fill a list, let WriteDbase write it to a
// memory file and compare the bytes or read them back. Expected texts are in Windows-1252, raw
// file bytes in an OEM page. Writing also renames the fields of the list itself, so names are
// compared after the write.
struct Field {
    std::string name;
    char type;
    int width;
};

// Low byte first: 97 gives 0x61 0x00. The braces build a string of exactly two characters, so a
// zero byte is kept.
std::string le16(unsigned v)
{
    return {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8 & 0xFF)};
}
// The low half comes first: 6000 is 0x1770 and gives 70 17 00 00.
std::string le32(uint32_t v)
{
    return le16(v & 0xFFFF) + le16(v >> 16);
}

// A dBASE III file from the published layout. Each record is its values, each
// padded to its field's width by the caller or here with spaces.
struct Dbase3 {
    std::vector<Field> fields;
    // A row may be shorter than the field list; the missing values are written as spaces.
    std::vector<std::vector<std::string>> records;
    std::vector<char> flags;  // deletion flag per record (' ' when missing)
    uint8_t version = 3;
    // When set, this goes into the header in place of the real number of records, so that the two
    // can disagree.
    std::optional<uint32_t> count;
    std::optional<unsigned> headerLength;
    // When false, the 0x0D after the descriptors is left out, but the header length still counts
    // it unless headerLength is set too.
    bool terminator = true;

    // Lays out the 32-byte header, one 32-byte descriptor per field, the end byte, the records and
    // the final 0x1A. Nothing is checked, so inconsistent settings give an inconsistent file.
    std::string bytes() const
    {
        const unsigned n = static_cast<unsigned>(fields.size());
        // The count starts at 1 for the deletion flag in front of each record: widths 6 and 4 give
        // 11.
        unsigned recordLength = 1;
        for (const Field &f : fields)
            recordLength += static_cast<unsigned>(f.width);
        std::string b;
        b += static_cast<char>(version);
        b += std::string("\x7E\x08\x13", 3);  // 2026-08-19
        b += le32(count.value_or(static_cast<uint32_t>(records.size())));
        // 32 bytes of header, 32 for each descriptor and 1 for the end byte: two fields give 97.
        b += le16(headerLength.value_or(32 * n + 33));
        b += le16(recordLength);
        b += std::string(20, '\0');
        for (const Field &f : fields) {
            std::string d(32, '\0');
            // The name overwrites zero bytes in place, so d stays 32 bytes long and a name shorter
            // than 11 is followed by zeros.
            d.replace(0, std::min<size_t>(f.name.size(), 11), f.name.substr(0, 11));
            d[11] = f.type;
            d[16] = static_cast<char>(f.width);
            b += d;
        }
        if (terminator)
            b += '\x0D';
        for (size_t r = 0; r < records.size(); ++r) {
            b += r < flags.size() ? flags[r] : ' ';
            for (size_t i = 0; i < fields.size(); ++i) {
                std::string v = i < records[r].size() ? records[r][i] : std::string();
                // Resizing pads a short value and cuts one that is too long, so every record has
                // the length stated in the header.
                v.resize(static_cast<size_t>(fields[i].width), ' ');
                b += v;
            }
        }
        b += '\x1A';
        return b;
    }
};

// Returns what ReadDbase reports. Callers pass a fresh list each time, so that the rows and names
// found afterwards come from this file alone.
bool read(const std::string &bytes, PersonList &db, OemCodePage cp = OemCodePage::Cp850)
{
    MemFile f(bytes);
    ByteReader in(f.fd);
    return ReadDbase(in, db, cp);
}

}  // namespace

TEST(DbaseRead, ConvertsEachValueByItsType)
{
    // In the short date the file gives only six of the eight digits, so the day stays blank. The
    // byte after them is the closing 0x1A, which would show up in the day if the reader took eight
    // bytes regardless of the width.
    struct Case {
        const char *name;
        char type;
        int width;
        std::string raw;
        std::string expected;
    } cases[] = {
        {"character, trailing spaces cut", 'C', 10, "Meier", "Meier"},
        {"character keeps leading spaces", 'C', 8, "  Bonn", "  Bonn"},
        {"character in OEM", 'C', 8, "M\x81ller", "M\xFCller"},
        {"date", 'D', 8, "19950819", "19.08.1995"},
        {"empty date", 'D', 8, "        ", ""},
        {"short date reads no further than its width", 'D', 6, "199508", "  .08.1995"},
        {"numeric loses leading spaces", 'N', 8, "   42.50", "42.50"},
        {"blank numeric", 'N', 5, "     ", ""},
        {"logical like character", 'L', 1, "T", "T"},
        {"full width", 'C', 255, std::string(255, 'z'), std::string(255, 'z')},
    };
    for (const Case &c : cases) {
        Dbase3 f;
        f.fields = {{"F", c.type, c.width}};
        f.records = {{c.raw}};
        PersonList db;
        ASSERT_TRUE(read(f.bytes(), db)) << c.name;
        EXPECT_EQ(rowsOf(db), (std::vector<std::vector<std::string>>{{c.expected}})) << c.name;
    }
}

TEST(DbaseRead, NamesWidthsTotalsAndTimes)
{
    FixedClock clock(1234567);
    // The override sits in an optional so that it can be ended in the middle of the test.
    std::optional<test::ScopedOverride<Clock>> fixed(std::in_place, clock);
    Dbase3 f;
    f.fields = {{"NAME", 'C', 30},
                {"STRA\xE1"
                 "ENR",
                 'C', 3},
                {"GEBURT", 'D', 8},
                {"BETRAG", 'N', 10}};
    f.records = {{"Meier", "12", "19700101", "1"}, {"Schulz", "3", "", ""}};
    f.flags = {' ', '*'};  // a record marked as deleted is read like the others
    PersonList db;
    ASSERT_TRUE(read(f.bytes(), db));
    // The records got their change time while being read, so the fixed clock is no longer needed;
    // the check at the end still expects its value.
    fixed.reset();
    EXPECT_EQ(namesOf(db), (std::vector<std::string>{"NAME",
                                                     "STRA\xDF"
                                                     "ENR",
                                                     "GEBURT", "BETRAG"}));
    // Character fields: the larger of name length and width; other types 18.
    const int widths[] = {30, 8, 18, 18};
    // The second name has 8 characters and its field is 3 wide, so 8 wins; the first has 4 and is
    // 30 wide, so 30 wins.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(db.GetColumnWidth(i), widths[i]) << i;
    EXPECT_EQ(db.GetTotalWidth(), 30 + 8 + 18 + 18);
    EXPECT_EQ(db.GetTotalLines(), 2);
    EXPECT_EQ(rowsOf(db),
              (std::vector<std::vector<std::string>>{{"Meier", "12", "01.01.1970", "1"}, {"Schulz", "3", "", ""}}));
    EXPECT_EQ(db.GetAt(db.GetHeadPosition()).GetChangeTime(), 1234567);
}

TEST(DbaseRead, TheCodePageDecidesTheLetters)
{
    // 0x9B is a position where the two pages differ, so a reader that ignored its page argument
    // would fail one of the two checks.
    Dbase3 f;
    f.fields = {{"A", 'C', 2}};
    f.records = {{"\x9B"}};
    PersonList in850, in437;
    ASSERT_TRUE(read(f.bytes(), in850, OemCodePage::Cp850));
    ASSERT_TRUE(read(f.bytes(), in437, OemCodePage::Cp437));
    EXPECT_EQ(rowsOf(in850)[0][0], "\xF8");  // ø
    EXPECT_EQ(rowsOf(in437)[0][0], "\xA2");  // ¢
}

TEST(DbaseRead, OnlyVersionsTwoAndThreeAreRead)
{
    // 0x83 has the same low bits as 3, so the whole byte has to be compared. Version 2 has a
    // layout of its own and is covered by the dBASE II tests.
    const struct {
        uint8_t version;
        bool ok;
    } cases[] = {{3, true}, {0x83, false}, {0x30, false}, {0x8B, false}, {4, false}, {0, false}};
    for (const auto &c : cases) {
        Dbase3 f;
        f.fields = {{"A", 'C', 4}};
        f.records = {{"x"}};
        f.version = c.version;
        PersonList db;
        EXPECT_EQ(read(f.bytes(), db), c.ok) << int(c.version);
    }
}

TEST(DbaseRead, RecordLimit)
{
    // The expectation follows MaxRecords, so the two counts test the limit only while they lie on
    // either side of it.
    for (int count : {6000, 6001}) {
        Dbase3 f;
        f.fields = {{"A", 'C', 1}};
        f.records.assign(static_cast<size_t>(count), {"x"});
        PersonList db;
        EXPECT_EQ(read(f.bytes(), db), count <= MaxRecords) << count;
        if (count <= MaxRecords) {
            EXPECT_EQ(db.GetRecordCount(), count);
        }
    }
}

TEST(DbaseRead, FieldsBeyondThirtyTwoAreSkipped)
{
    Dbase3 f;
    std::vector<std::string> row;
    for (int i = 0; i < 40; ++i) {
        // Widths alternate between 3 and 4, so the eight fields beyond the limit take 4 * 3 + 4 *
        // 4 = 28 bytes in each record. A reader that forgot them would start the second record 28
        // bytes too early.
        f.fields.push_back({"F" + std::to_string(i), 'C', 3 + i % 2});
        row.push_back("v" + std::to_string(i));
    }
    f.records = {row, row};
    PersonList db;
    ASSERT_TRUE(read(f.bytes(), db));
    ASSERT_EQ(db.GetFieldCount(), MaxFields);
    EXPECT_EQ(db.FieldName(31), "F31");
    row.resize(MaxFields);
    // The second record starts where it should: the skipped values were passed over.
    EXPECT_EQ(rowsOf(db), (std::vector<std::vector<std::string>>{row, row}));
}

TEST(DbaseRead, DamagedFilesFail)
{
    Dbase3 good;
    good.fields = {{"NAME", 'C', 6}, {"ORT", 'C', 4}};
    good.records = {{"Meier", "Kiel"}, {"Lang", "Ulm"}};
    const std::string bytes = good.bytes();
    // Header, two descriptors, end byte, two records of 1 + 6 + 4 bytes and the final 0x1A make
    // 120. The cuts below are counted from these sizes, so a change to the fields must be carried
    // over to them.
    ASSERT_EQ(bytes.size(), 32u + 64 + 1 + 2 * 11 + 1);

    Dbase3 noEnd = good;
    noEnd.terminator = false;
    Dbase3 noEndAtAll;  // descriptors run to the end of the file
    noEndAtAll.fields = {{"A", 'C', 1}, {"B", 'C', 1}};
    noEndAtAll.terminator = false;
    // With the largest header length the stated size cannot stop the search for the end byte; only
    // the end of the file can.
    noEndAtAll.headerLength = 0xFFFF;
    Dbase3 tooMany = good;
    // After the two real records a single byte is left, where a third would need 11.
    tooMany.count = 3;  // one record more than the file holds

    struct Case {
        const char *name;
        std::string bytes;
    } cases[] = {
        {"empty file", ""},
        {"header cut", bytes.substr(0, 20)},
        {"descriptor cut", bytes.substr(0, 32 + 40)},
        {"no end byte within the header length", noEnd.bytes()},
        {"no end byte before the end of the file", noEndAtAll.bytes().substr(0, 32 + 64)},
        {"last record cut", bytes.substr(0, bytes.size() - 5)},
        {"count above the records", tooMany.bytes()},
    };
    for (const Case &c : cases) {
        PersonList db;
        EXPECT_FALSE(read(c.bytes, db)) << c.name;
    }
    // Without the final 0x1A the file is still whole.
    PersonList db;
    // This counterpart shows that the cut cases fail for the missing record bytes and not for the
    // missing last byte.
    EXPECT_TRUE(read(bytes.substr(0, bytes.size() - 1), db));
}

namespace {

// A dBASE II file: descriptors of 16 bytes from offset 8, records from 521.
std::string dbase2(const std::vector<Field> &fields, const std::vector<std::vector<std::string>> &records,
                   std::optional<unsigned> count = {}, bool terminator = true)
{
    // 521 is 8 + 32 * 16 + 1: room for 32 descriptors, with the end byte at offset 520 at the
    // latest. The area keeps this size for fewer fields, so the first record is always at 521
    // unless a 33rd descriptor is given.
    std::string b(521, '\0');
    b[0] = 2;
    b.replace(1, 2, le16(count.value_or(static_cast<unsigned>(records.size()))));
    size_t at = 8;
    for (const Field &f : fields) {
        std::string d(16, '\0');
        d.replace(0, std::min<size_t>(f.name.size(), 11), f.name.substr(0, 11));
        d[11] = f.type;
        d[12] = static_cast<char>(f.width);
        // A 33rd descriptor starts at 520, where only one byte is left to replace; the string then
        // grows to 536 bytes, and the caller cuts it back to 521.
        b.replace(at, 16, d);
        at += 16;
    }
    // After 33 descriptors the next position is the end of the string, so the bound keeps the
    // write inside it.
    if (terminator && at < b.size())
        b[at] = '\x0D';
    for (const auto &r : records) {
        b += ' ';
        for (size_t i = 0; i < fields.size(); ++i) {
            std::string v = i < r.size() ? r[i] : std::string();
            v.resize(static_cast<size_t>(fields[i].width), ' ');
            b += v;
        }
    }
    return b;
}

}  // namespace

TEST(DbaseRead, DbaseTwoRestoresGermanLettersInTextOnly)
{
    // 0xD4 0xE4 0xD1 0xF9 stand for ä ö ü ß; 0x81 is an ordinary OEM ü.
    std::vector<Field> fields = {{"STR\xD4SSE", 'C', 14}, {"DATUM", 'D', 8}, {"ZAHL", 'N', 6}};
    // The number holds 0xE4 as well, the byte that becomes an o umlaut in the text beside it, to
    // show that the substitution depends on the field type. The second row covers the three
    // capital umlauts.
    std::vector<std::vector<std::string>> records = {{"K\xE4ln \xD1"
                                                      "ber \xF9 \x81",
                                                      "19991231",
                                                      "  \xE4"
                                                      "1"},
                                                     {"\xDE\xE9\xEA", "", ""}};
    PersonList db;
    ASSERT_TRUE(read(dbase2(fields, records), db));
    EXPECT_EQ(namesOf(db), (std::vector<std::string>{"STR\xE4SSE", "DATUM", "ZAHL"}));
    // Unlike dBASE III, a character field also gets 18 here, although its name and its width of 14
    // are known.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(db.GetColumnWidth(i), 18) << i;
    // Numeric and date values go through the OEM conversion alone (0xE4 is OEM õ).
    EXPECT_EQ(rowsOf(db), (std::vector<std::vector<std::string>>{{"K\xF6ln \xFC"
                                                                  "ber \xDF \xFC",
                                                                  "31.12.1999",
                                                                  "\xF5"
                                                                  "1"},
                                                                 {"\xC4\xD6\xDC", "", ""}}));
}

TEST(DbaseRead, DbaseTwoLimits)
{
    std::vector<Field> one = {{"A", 'C', 1}};
    std::vector<Field> full(32, Field{"A", 'C', 1});
    std::vector<Field> tooMany(33, Field{"A", 'C', 1});
    struct Case {
        const char *name;
        std::string bytes;
        bool ok;
    } cases[] = {
        {"6000 records", dbase2(one, std::vector<std::vector<std::string>>(6000, {"x"})), true},
        {"6001 records", dbase2(one, std::vector<std::vector<std::string>>(6001, {"x"})), false},
        {"32 descriptors, end byte at 520", dbase2(full, {{"x"}}), true},
        {"no end byte by offset 520", dbase2(tooMany, {}, 0, false).substr(0, 521) + std::string(40, 'A'), false},
        {"records cut", dbase2(one, {{"x"}, {"y"}}).substr(0, 522), false},
    };
    for (const Case &c : cases) {
        PersonList db;
        EXPECT_EQ(read(c.bytes, db), c.ok) << c.name;
    }
}

TEST(DbaseNames, OneFieldAtATime)
{
    // The first character is judged by its neighbour in the text as given: in "2tel" a letter
    // follows and the digit goes, in "1. Anruf" a point follows, so the digit becomes X before
    // point and space are removed. The cut to ten comes after the removal: "Telefon privat" loses
    // its space first and keeps PRI.
    struct Case {
        const char *name;
        std::string field;
        std::string expected;  // OEM bytes
    } cases[] = {
        {"spaces, '&' and '.' removed",
         "Stra\xDF"
         "e & Nr.",
         "STRA\xE1"
         "ENR"},
        {"first character replaced by X", "1. Anruf", "XANRUF"},
        {"first character dropped before a letter", ".Ort", "ORT"},
        {"cut to ten characters", "Telefon privat", "TELEFONPRI"},
        {"umlaut cut to ten",
         "Telefon gesch\xE4"
         "ftlich",
         "TELEFONGES"},
        {"digits stay", "Feld 10", "FELD10"},
        {"accelerator ampersand dropped", "&Name", "NAME"},
        {"umlauts upper-cased to OEM letters",
         "\xE4"
         "pfel \xF6l \xFC"
         "ber",
         "\x8EPFEL\x99L\x9A"
         "BE"},
        {"underscore stays", "kunden_nr", "KUNDEN_NR"},
        {"a single non-letter becomes X", "\xE9", "X"},
        {"nothing left", "", "F01"},
        {"only signs", "!", "X"},
        {"leading digit before a letter", "2tel", "TEL"},
    };
    for (const Case &c : cases) {
        PersonList db;
        db.SetFieldName(0, c.field);
        EXPECT_EQ(DbaseFieldName(db, 0, OemCodePage::Cp850), c.expected) << c.name;
    }
}

TEST(DbaseNames, WritingRenamesFieldsWithoutDuplicates)
{
    // Which field gives way depends on the names as they stand: "Telefon!" clashes only once it is
    // converted, so the later field changes, while NAME already has its final form and the earlier
    // field must yield. The number in F02 is the field's position counted from 1.
    struct Case {
        const char *name;
        std::vector<std::string> fields;
        std::vector<std::string> expected;  // in the Windows code page
    } cases[] = {
        {"later duplicate becomes F and its number", {"Telefon", "Telefon!"}, {"TELEFON", "F02"}},
        {"earlier name clashing with a later one", {"Name", "NAME"}, {"F01", "NAME"}},
        {"umlaut names compared in one code page",
         {"Stra\xDF"
          "e & Nr.",
          "Stra\xDF"
          "e Nr"},
         {"STRA\xDF"
          "ENR",
          "F02"}},
        {"F fallback taken: lowest free F number", {"Telefon", "Telefon!", "F02"}, {"TELEFON", "F01", "F02"}},
        {"plain names kept", {"Name", "Ort", "PLZ"}, {"NAME", "ORT", "PLZ"}},
    };
    for (const Case &c : cases) {
        PersonList db;
        for (size_t i = 0; i < c.fields.size(); ++i)
            db.SetFieldName(static_cast<int>(i), c.fields[i]);
        MemFile f;
        ByteWriter out(f.fd);
        ASSERT_TRUE(WriteDbase(out, db, OemCodePage::Cp850)) << c.name;
        // WriteDbase changes the names in the list it is given, so the list and the file must
        // agree afterwards.
        EXPECT_EQ(namesOf(db), c.expected) << c.name;
        const std::string bytes = f.contents();
        for (size_t i = 0; i < c.expected.size(); ++i) {
            std::string stored = bytes.substr(32 + 32 * i, 11);
            // A name has at most ten characters, so its eleven bytes contain a zero to cut at.
            stored.resize(stored.find('\0'));
            std::string oem = c.expected[i];
            AnsiToOem(oem, OemCodePage::Cp850);
            EXPECT_EQ(stored, oem) << c.name << " field " << i;
        }
    }
}

TEST(DbaseWrite, ExactBytesOfThePublishedLayout)
{
    // The header holds a calendar date, which depends on the time zone: at twelve hours ahead of
    // UTC the fixed time would already fall on the 7th. tzset makes the C library take up the
    // changed variable.
    ScopedEnv tz("TZ", "UTC");
    ::tzset();
    FixedClock clock(1786017600);  // 2026-08-06 12:00 UTC
    std::optional<test::ScopedOverride<Clock>> fixed(std::in_place, clock);
    PersonList db;
    db.SetFieldName(0, "&Name");
    db.SetFieldName(1, "Ort");
    const char *values[][2] = {{"M\xFCller", "K\xF6ln"}, {"Li", ""}};
    for (auto &v : values) {
        auto p = std::make_unique<Person>(2);
        p->SetValueKeepTime(0, v[0]);
        p->SetValueKeepTime(1, v[1]);
        db.AppendRecord(std::move(p));
    }
    MemFile f;
    ByteWriter out(f.fd);
    ASSERT_TRUE(WriteDbase(out, db, OemCodePage::Cp850));
    fixed.reset();

    std::string expected;
    expected += std::string("\x03\x7E\x08\x06", 4);             // version, 2026-08-06
    // The longest values have 6 and 4 characters, giving widths 8 and 6; with the flag byte a
    // record is 15 long.
    expected += le32(2) + le16(32 * 2 + 33) + le16(1 + 8 + 6);  // widths: longest + 2
    expected += std::string(20, '\0');
    // The explicit length 18 is needed because the literal would otherwise end at its first zero.
    // It covers 11 bytes of name, the type, four zeros, the width at offset 16 and the decimals;
    // 14 more zeros complete the 32.
    expected += std::string("NAME\0\0\0\0\0\0\0C\0\0\0\0\x08\0", 18) + std::string(14, '\0');
    expected += std::string("ORT\0\0\0\0\0\0\0\0C\0\0\0\0\x06\0", 18) + std::string(14, '\0');
    expected += '\x0D';
    // One flag byte, then each value padded to its width: 1 + 8 + 6 = 15.
    expected += " M\x81ller  K\x94ln  ";
    expected += " Li            ";
    expected += '\x1A';
    EXPECT_EQ(f.contents(), expected);

    // Read back by the same published layout.
    PersonList back;
    // The hand-made bytes are read, not the writer's output, so a writing error does not hide how
    // the reader behaves.
    ASSERT_TRUE(read(expected, back));
    EXPECT_EQ(namesOf(back), (std::vector<std::string>{"NAME", "ORT"}));
    EXPECT_EQ(rowsOf(back), (std::vector<std::vector<std::string>>{{"M\xFCller", "K\xF6ln"}, {"Li", ""}}));
}

TEST(DbaseWrite, WithoutRecordsOnlyHeaderDescriptorsAndEnds)
{
    PersonList db;
    db.SetFieldName(0, "A");
    MemFile f;
    ByteWriter out(f.fd);
    ASSERT_TRUE(WriteDbase(out, db, OemCodePage::Cp850));
    const std::string b = f.contents();
    // Header, one descriptor, the end byte and the final 0x1A: 66 bytes, and the last two directly
    // follow the descriptor at offset 64.
    ASSERT_EQ(b.size(), 32u + 32 + 1 + 1);
    EXPECT_EQ(b.substr(4, 4), le32(0));
    EXPECT_EQ(static_cast<unsigned char>(b[32 + 16]), 2u);  // an all-empty field is 2 wide
    EXPECT_EQ(b.substr(64), "\x0D\x1A");
}

TEST(DbaseWrite, LongestValuesFitTheOneByteWidth)
{
    // 253 + 2 = 255 fits; 254 and 255 need more and are given 255, which holds them whole.
    for (size_t length : {253u, 254u, 255u}) {
        PersonList db;
        db.SetFieldName(0, "A");
        // The second field, 1 + 2 = 3 wide, follows the long one directly; its value comes back
        // right only if exactly 255 bytes were written before it.
        db.SetFieldName(1, "B");
        auto p = std::make_unique<Person>(2);
        p->SetValueKeepTime(0, std::string(length, 'a'));
        p->SetValueKeepTime(1, "b");
        db.AppendRecord(std::move(p));
        MemFile f;
        ByteWriter out(f.fd);
        ASSERT_TRUE(WriteDbase(out, db, OemCodePage::Cp850)) << length;
        const std::string b = f.contents();
        // The cast matters where char is signed: the byte 0xFF would otherwise be read as -1 and
        // not equal 255.
        EXPECT_EQ(static_cast<unsigned char>(b[32 + 16]), 255u) << length;
        EXPECT_EQ(b.size(), 32u + 64 + 1 + (1 + 255 + 3) + 1) << length;
        PersonList back;
        ASSERT_TRUE(read(b, back)) << length;
        EXPECT_EQ(rowsOf(back), (std::vector<std::vector<std::string>>{{std::string(length, 'a'), "b"}})) << length;
    }
}

TEST(DbaseWrite, RoundTripKeepsValuesAndRenamedFields)
{
    PersonList db;
    const char *fieldNames[] = {"&Name",
                                "Stra\xDF"
                                "e",
                                "Notiz", "Leer"};
    for (int i = 0; i < 4; ++i)
        db.SetFieldName(i, fieldNames[i]);
    // Leading spaces must survive while the padding at the end is cut, and a column without any
    // value must come back empty.
    const std::vector<std::vector<std::string>> values = {
        {"\xC4rger",
         "Hauptstra\xDF"
         "e 1",
         "  einger\xFC"
         "ckt",
         ""},
        {"", "x", std::string(200, 'n'), ""},
        {"Z", "", "", ""},
    };
    for (const auto &v : values) {
        auto p = std::make_unique<Person>(4);
        for (int i = 0; i < 4; ++i)
            p->SetValueKeepTime(i, v[static_cast<size_t>(i)]);
        db.AppendRecord(std::move(p));
    }
    // The same list is written twice. The first write has already given it dBASE names, so the
    // second also shows that such names pass through unchanged.
    for (OemCodePage cp : {OemCodePage::Cp850, OemCodePage::Cp437}) {
        MemFile f;
        ByteWriter out(f.fd);
        ASSERT_TRUE(WriteDbase(out, db, cp));
        PersonList back;
        ASSERT_TRUE(read(f.contents(), back, cp));
        EXPECT_EQ(namesOf(back), namesOf(db));
        EXPECT_EQ(namesOf(db), (std::vector<std::string>{"NAME",
                                                         "STRA\xDF"
                                                         "E",
                                                         "NOTIZ", "LEER"}));
        EXPECT_EQ(rowsOf(back), values);
    }
}

TEST(DbaseWrite, AFullDiskFailsTheWrite)
{
    PersonList db;
    db.SetFieldName(0, "A");
    db.AppendRecord(std::make_unique<Person>(1));
    // On Linux this device opens normally and refuses every write for lack of space. The few bytes
    // of this file fit in the writer's buffer, so the error appears only when the buffer is
    // flushed, and WriteDbase has to include that in its result.
    int fd = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    ByteWriter out(fd);
    EXPECT_FALSE(WriteDbase(out, db, OemCodePage::Cp850));
    // The writer keeps the system's error number, so a caller can tell a full disk from other
    // failures.
    EXPECT_EQ(out.error(), ENOSPC);
    ::close(fd);
}
