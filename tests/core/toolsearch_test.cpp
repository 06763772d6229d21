// tavir-tool search, replace and sort on a small native fixture: the visited
// record numbers under each option and combination, the replaced values and the
// visit count, the sorted order (also under a Swedish locale, which must not
// matter), and the usage and file errors of the three commands.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

#include "formats/byteio.h"
#include "formats/nativeFile.h"
#include "tests/core/toolRun.h"

using namespace tavir;

namespace {

// Eight records of a name and a town (Windows-1252).
void writeFixture(const std::string &path)
{
    PersonList db;
    db.SetFieldName(0, "&Name");
    db.SetFieldName(1, "Ort");
    // The towns hold kiel in four forms: alone, in lower case, before a hyphen and as the start of
    // a longer word. The search cases tell their options apart by these. One town is empty, and
    // Meier occurs in two spellings.
    const char *rows[][2] = {{"M\xFCller", "Kiel"}, {"meier", "Ulm"}, {"Zander", "Kiel-Nord"}, {"\xC4pfel", ""},
                             {"Meier", "kiel"},     {"10", "Bonn"},   {"9", "Kielce"},         {"Apfelsine", "Ulm"}};
    for (auto &row : rows) {
        auto p = std::make_unique<Person>(2);
        p->SetValueKeepTime(0, row[0]);
        p->SetValueKeepTime(1, row[1]);
        // All records share one fixed change time, so the file does not depend on the clock.
        p->SetChangeTime(900000000);
        db.AppendRecord(std::move(p));
    }
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ByteWriter w(fd);
    ASSERT_TRUE(WriteNative(w, db, PrintSettings{}));
    ::close(fd);
}

// One field of a native file in record order, joined by '|' (Windows-1252).
std::string columnOfFile(const std::string &path, int field)
{
    // Opening and reading can fail when the command under test wrote nothing usable. The function
    // then returns a marker text instead of stopping, so the comparison in the caller fails and
    // shows the reason.
    int fd = ::open(path.c_str(), O_RDONLY);
    if (fd < 0)
        return "<no file>";
    ByteReader in(fd);
    PersonList db;
    PrintSettings ps;
    NativeRead r = ReadNative(in, db, ps);
    ::close(fd);
    if (r != NativeRead::ReadOk)
        return "<unreadable>";
    std::string out;
    // GetNext returns the record at pos and moves pos on, and the loop ends when pos is empty. An
    // empty list gives an empty string.
    for (RecordPosition pos = db.GetHeadPosition(); pos;) {
        // Has to be tested before GetNext moves pos. The separator comes before every record but
        // the first, so an empty value keeps its place, as in "Kiel-Nord||Kiel".
        if (pos != db.GetHeadPosition())
            out += '|';
        out += db.GetNext(pos).GetValue(field);
    }
    return out;
}

}  // namespace

TEST(ToolSearch, PrintsTheVisitedRecordNumbers)
{
    TestDir dir;
    const std::string db = dir.file("db.tvx");
    writeFixture(db);
    // The options are bits that add up: 24 is 16 for begins with plus 8 for whole word. With 24,
    // "me" finds nothing, because meier begins with it but is a longer word. With 8, kiel finds
    // records 1, 3 and 5: the hyphen in Kiel-Nord ends the word, while Kielce is not a match.
    struct Case {
        const char *name;
        // Field numbers count from 0. Cut to 16 bits, 65536 and -65536 would both become 0, and
        // the text M would then find names. The empty result shows that such numbers are treated
        // as a field the database lacks. Likewise 65537 must not become field 1, or the or-search
        // would also print record 8 for its Ulm.
        std::vector<std::string> args;
        // Record numbers count from 1, one to a line. In the or case, record 2 matches both
        // criteria and is printed once. In the and case, kiel gives 1, 3, 5, 7 and meier gives 2,
        // 5, which leaves 5.
        std::string expected;
    } cases[] = {
        {"case folded", {"--field", "1", "--text", "KIEL"}, "1\n3\n5\n7\n"},
        {"match case", {"--field", "1", "--text", "Kiel", "--options", "1"}, "1\n3\n7\n"},
        {"whole word", {"--field", "1", "--text", "kiel", "--options", "8"}, "1\n3\n5\n"},
        {"negative", {"--field", "1", "--text", "kiel", "--options", "2"}, "2\n4\n6\n8\n"},
        {"begins with whole word", {"--field", "0", "--text", "me", "--options", "24"}, ""},
        {"begins with", {"--field", "0", "--text", "me", "--options", "16"}, "2\n5\n"},
        {"UTF-8 text with umlaut", {"--field", "0", "--text", "\xC3\xA4pfel"}, "4\n"},
        {"and", {"--field", "1", "--text", "kiel", "--combine", "and", "--field2", "0", "--text2", "meier"}, "5\n"},
        {"or", {"--field", "0", "--text", "meier", "--combine", "or", "--field2", "1", "--text2", "ulm"}, "2\n5\n8\n"},
        {"none ignores the second", {"--field", "0", "--text", "9", "--combine", "none"}, "7\n"},
        {"empty text", {"--field", "0", "--text", "", "--options", "2"}, ""},
        {"field the database lacks", {"--field", "5", "--text", "a"}, ""},
        {"field -1", {"--field", "-1", "--text", "a"}, ""},
        {"field beyond 16 bits", {"--field", "65536", "--text", "M"}, ""},
        {"field beyond every integer", {"--field", "99999999999999999999", "--text", "M"}, ""},
        {"field below 16 bits", {"--field", "-65536", "--text", "M"}, ""},
        {"second field beyond 16 bits",
         {"--field", "0", "--text", "meier", "--combine", "or", "--field2", "65537", "--text2", "ulm"},
         "2\n5\n"},
    };
    for (const auto &c : cases) {
        std::vector<std::string> args = {"search", db};
        args.insert(args.end(), c.args.begin(), c.args.end());
        ToolRun r = runTool(args, dir);
        // A search that finds nothing still succeeds, as does one on a field that does not exist.
        EXPECT_EQ(r.status, 0) << c.name << ": " << r.err;
        EXPECT_EQ(r.out, c.expected) << c.name;
    }
}

TEST(ToolReplace, ReplacesPrintsTheVisitCountAndWrites)
{
    TestDir dir;
    const std::string db = dir.file("db.tvx"), out = dir.file("out.tvx");
    // Written once for all cases. Each expected column starts from these values, so replace has to
    // leave its input file alone.
    writeFixture(db);
    // In the first case kiel is found in records 1, 3, 5 and 7, and the text goes in as typed, so
    // kiel becomes Kiel and Kielce keeps its ending. In the negative case Ulm, the empty town,
    // Bonn and Ulm contain no e. That makes four visits, and each of these values is replaced as a
    // whole.
    struct Case {
        const char *name;
        std::vector<std::string> args;
        // What the command prints on stdout, with its newline.
        std::string count;
        // The field read back from the output file for the comparison with column.
        int field;
        std::string column;
    } cases[] = {
        {"folded find, inserted as typed",
         {"--field", "1", "--text", "kiel", "--replacement", "Kiel"},
         "4\n",
         1,
         "Kiel|Ulm|Kiel-Nord||Kiel|Bonn|Kielce|Ulm"},
        {"UTF-8 replacement",
         {"--field", "1", "--text", "bonn", "--replacement",
          "L\xC3\xBC"
          "beck"},
         "1\n",
         1,
         "Kiel|Ulm|Kiel-Nord||kiel|L\xFC"
         "beck|Kielce|Ulm"},
        {"negative fills the empty value",
         {"--field", "1", "--text", "e", "--replacement", "-", "--options", "2"},
         "4\n",
         1,
         "Kiel|-|Kiel-Nord|-|kiel|-|Kielce|-"},
        {"nothing found still writes",
         {"--field", "0", "--text", "zz", "--replacement", "x"},
         "0\n",
         0,
         "M\xFCller|meier|Zander|\xC4pfel|Meier|10|9|Apfelsine"},
    };
    for (const auto &c : cases) {
        // Removes the result of the case before, so a run that writes nothing shows up as "<no
        // file>". Removing a file that is not there is no error.
        std::filesystem::remove(out);
        std::vector<std::string> args = {"replace", db, out};
        args.insert(args.end(), c.args.begin(), c.args.end());
        ToolRun r = runTool(args, dir);
        EXPECT_EQ(r.status, 0) << c.name << ": " << r.err;
        EXPECT_EQ(r.out, c.count) << c.name;
        // Reads the written file, so this also holds the case with no match to producing a
        // complete copy.
        EXPECT_EQ(columnOfFile(out, c.field), c.column) << c.name;
    }
}

TEST(ToolSort, SortsByTheKeysWhateverTheLocale)
{
    TestDir dir;
    const std::string db = dir.file("db.tvx"), out = dir.file("out.tvx");
    writeFixture(db);
    // Swedish order puts \xC4 after Z. The expected names have \xC4pfel before Apfelsine under
    // both settings.
    const std::vector<std::pair<std::string, std::string>> swedish = {{"LC_ALL", "sv_SE.UTF-8"},
                                                                      {"LANG", "sv_SE.UTF-8"}};
    // Values compare as text, so 10 comes before 9. Spellings that differ in case are not equal:
    // kiel comes before Kiel. That is why descending towns put M\xFCller, from Kiel, before Meier,
    // from kiel, although the second key alone would place Meier first.
    struct Case {
        const char *name;
        // A key on a missing field leaves the records in file order. If 65536 were cut to 16 bits,
        // it would become field 0 and turn the names around.
        std::vector<std::string> keys;
        bool swedishLocale;
        std::string names;
    } cases[] = {
        {"one key", {"--key", "0"}, false, "10|9|\xC4pfel|Apfelsine|meier|Meier|M\xFCller|Zander"},
        {"one key, Swedish locale", {"--key", "0"}, true, "10|9|\xC4pfel|Apfelsine|meier|Meier|M\xFCller|Zander"},
        {"descending then ascending",
         {"--key", "1:desc", "--key", "0"},
         false,
         "Apfelsine|meier|9|Zander|M\xFCller|Meier|10|\xC4pfel"},
        {"three keys",
         {"--key", "1", "--key", "0:desc", "--key", "0"},
         false,
         "\xC4pfel|10|Meier|M\xFCller|Zander|9|meier|Apfelsine"},
        {"key on a field the database lacks",
         {"--key", "4"},
         false,
         "M\xFCller|meier|Zander|\xC4pfel|Meier|10|9|Apfelsine"},
        {"key beyond 16 bits", {"--key", "65536:desc"}, false, "M\xFCller|meier|Zander|\xC4pfel|Meier|10|9|Apfelsine"},
    };
    for (const auto &c : cases) {
        std::filesystem::remove(out);
        std::vector<std::string> args = {"sort", db, out};
        args.insert(args.end(), c.keys.begin(), c.keys.end());
        // The other branch is an empty list of the same type, so those cases run without extra
        // environment variables.
        ToolRun r = runTool(args, dir, c.swedishLocale ? swedish : decltype(swedish){});
        EXPECT_EQ(r.status, 0) << c.name << ": " << r.err;
        // Sort has no result to report and stays silent on success.
        EXPECT_EQ(r.out, "") << c.name;
        EXPECT_EQ(columnOfFile(out, 0), c.names) << c.name;
    }
}

TEST(ToolSearchErrors, UsageAndFileErrors)
{
    TestDir dir;
    const std::string db = dir.file("db.tvx"), out = dir.file("out.tvx");
    writeFixture(db);
    struct Case {
        const char *name;
        std::vector<std::string> args;
        // A command line that cannot be accepted gives 2, a file that cannot be read or written
        // gives 1. Numbers are checked to their last character even when out of range, as 70000x
        // shows, and also when the option would not be used, as with --options2 and no
        // combination. Three sort keys are the limit.
        int status;
    } cases[] = {
        {"search without text", {"search", db, "--field", "0"}, 2},
        {"search without field", {"search", db, "--text", "a"}, 2},
        {"search field not a number", {"search", db, "--field", "x", "--text", "a"}, 2},
        {"search field a lone minus", {"search", db, "--field", "-", "--text", "a"}, 2},
        {"sort key beyond 16 bits not a number", {"sort", db, out, "--key", "70000x"}, 2},
        {"search options not a number", {"search", db, "--field", "0", "--text", "a", "--options", "-1"}, 2},
        {"unknown combination", {"search", db, "--field", "0", "--text", "a", "--combine", "xor"}, 2},
        {"and without a second text",
         {"search", db, "--field", "0", "--text", "a", "--combine", "and", "--field2", "1"},
         2},
        {"second options not a number without a combination",
         {"search", db, "--field", "0", "--text", "a", "--options2", "x"},
         2},
        {"search extra argument", {"search", db, "x", "--field", "0", "--text", "a"}, 2},
        {"replace without replacement", {"replace", db, out, "--field", "0", "--text", "a"}, 2},
        {"replace without OUT", {"replace", db, "--field", "0", "--text", "a", "--replacement", "b"}, 2},
        {"sort without key", {"sort", db, out}, 2},
        {"sort with four keys", {"sort", db, out, "--key", "0", "--key", "1", "--key", "0", "--key", "1"}, 2},
        {"sort key with a bad direction", {"sort", db, out, "--key", "0:asc"}, 2},
        {"sort key not a number", {"sort", db, out, "--key", "a:desc"}, 2},
        {"search missing file", {"search", dir.file("none.tvx"), "--field", "0", "--text", "a"}, 1},
        {"replace missing file",
         {"replace", dir.file("none.tvx"), out, "--field", "0", "--text", "a", "--replacement", "b"},
         1},
        {"sort into a missing folder", {"sort", db, dir.file("no/out.tvx"), "--key", "0"}, 1},
        {"replace into a folder", {"replace", db, dir.path(), "--field", "0", "--text", "a", "--replacement", "b"}, 1},
    };
    for (const auto &c : cases) {
        ToolRun r = runTool(c.args, dir);
        EXPECT_EQ(r.status, c.status) << c.name << ": " << r.err;
        if (c.status == 2) {
            EXPECT_NE(r.err.find("usage"), std::string::npos) << c.name;
        } else {
            // For exit 1 the wording is left open here, as long as something is reported.
            EXPECT_FALSE(r.err.empty()) << c.name;
        }
        // No case in this table may succeed, so out.tvx must not exist after any of them.
        EXPECT_FALSE(std::filesystem::exists(out)) << c.name;
    }
    // The last case named the folder itself as its output. It must still be a folder and not have
    // been replaced by a file.
    EXPECT_TRUE(std::filesystem::is_directory(dir.path()));
}

// Output to a full disk: every command that prints fails with exit 1 and the
// disk-full message, whether the loss shows in the write itself (a long output)
// or only when the buffer is flushed (a short one), and leaves no OUT behind.
TEST(ToolOutput, UnwritableStdoutFailsTheCommand)
{
    // The device accepts being opened but answers every write with a disk-full error. Systems
    // without it skip the test.
    if (::access("/dev/full", W_OK) != 0)
        GTEST_SKIP() << "no /dev/full";
    TestDir dir;
    const std::string small = dir.file("small.tvx"), large = dir.file("large.tvx"), out = dir.file("out.tvx");
    writeFixture(small);
    {
        PersonList db;
        db.SetFieldName(0, "Name");
        // The long cases need many records. A search that finds all 3000 prints the numbers 1 to
        // 3000, which with their newlines come to 18 + 270 + 3600 + 10005 = 13893 bytes. The short
        // search finds Zander alone and prints "3\n".
        for (int i = 0; i < 3000; ++i) {
            auto p = std::make_unique<Person>(1);
            p->SetValueKeepTime(0, "Meier");
            db.AppendRecord(std::move(p));
        }
        int fd = ::open(large.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ByteWriter w(fd);
        ASSERT_TRUE(WriteNative(w, db, PrintSettings{}));
        ::close(fd);
    }
    struct Case {
        const char *name;
        // Replace and merge also write a file. Their output on stdout is small, so the loss can
        // show up late, when the file is already prepared, and out.tvx must still not be there.
        std::vector<std::string> args;
    } cases[] = {
        {"long dump", {"dump", large}},
        {"short dump", {"dump", small}},
        {"long search", {"search", large, "--field", "0", "--text", "meier"}},
        {"short search", {"search", small, "--field", "0", "--text", "zander"}},
        {"replace", {"replace", small, out, "--field", "0", "--text", "a", "--replacement", "b"}},
        {"merge", {"merge", small, large, out}},
    };
    for (const auto &c : cases) {
        // Calls the runner directly in order to pass the device as the target for stdout. The
        // environment list stays empty.
        ToolRun r = runProgram(TAVIR_TOOL_PATH, c.args, dir, {}, "/dev/full");
        EXPECT_EQ(r.status, 1) << c.name << ": " << r.err;
        const std::string full = "Ziellaufwerk ist voll.\n";
        // Tests whether stderr ends with the message. The size comparison comes first and keeps
        // the unsigned subtraction from wrapping.
        EXPECT_TRUE(r.err.size() >= full.size() && r.err.compare(r.err.size() - full.size(), full.size(), full) == 0)
            << c.name << ": " << r.err;
        EXPECT_FALSE(std::filesystem::exists(out)) << c.name;
    }
}
