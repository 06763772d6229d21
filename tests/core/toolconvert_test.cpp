// tavir-tool convert between every file type and merge: the values survive
// every pair of types, the common options reach the readers and writers, the
// failures exit 1 with the program's message and leave OUT as it was, also
// when the disk fills up during the save.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

#include "formats/CTavirDoc.h"
#include "resources/strings/stringTable.h"
#include "tests/core/storeRows.h"
#include "tests/core/toolRun.h"

using namespace tavir;

namespace {

// Values every type can hold: umlauts, both delimiters, leading blanks.
const Rows kValues = {
    {"M\xFCller",
     "Stra\xDF"
     "e 1, Hinterhaus",
     "\"Chef\"", "19.08.1995"},
    {"",
     "  einger\xFC"
     "ckt",
     "", "x"},
    {"\xC4rger & Co", "", "a\"\"b", std::string(200, 'l')},
};

// The function returns void because ASSERT_TRUE leaves it with a plain return. That ends only this
// helper: the calling test goes on even when the fixture wasn't saved.
void writeFixture(const std::string &path, int format = FormatCurrent)
{
    CTavirDoc doc;
    // The literal is split after \xDF because a hex escape takes in all hex digits that follow it,
    // and the e is one.
    const char *names[] = {"&Name",
                           "Stra\xDF"
                           "e",
                           "Notiz", "Datum"};
    for (int i = 0; i < 4; ++i)
        doc.Database().SetFieldName(i, names[i]);
    for (const auto &v : kValues) {
        auto p = std::make_unique<Person>(4);
        for (int i = 0; i < 4; ++i)
            p->SetValueKeepTime(i, v[static_cast<size_t>(i)]);
        doc.Database().AppendRecord(std::move(p));
    }
    doc.printSettings.headerText = "Kopf";
    ASSERT_TRUE(doc.SaveByType(path, format)) << doc.LastError();
}

struct Read {
    Rows rows;
    std::vector<std::string> names;
    int fileFormat = 0;
    std::string header;
};

Read readBack(const std::string &path)
{
    CTavirDoc doc;
    // The code page and the delimiters are set before opening, since the values are decoded while
    // the file is read.
    doc.SetOemCodePage(OemCodePage::Cp850);
    doc.SetSdfDelimiters({});
    Read r;
    // A failed open is recorded without stopping, as a fatal assertion can't be used in a function
    // that returns a value. The caller then compares whatever was read.
    EXPECT_TRUE(doc.OnOpenDocument(path)) << path << ": " << doc.LastError();
    r.rows = rowsOf(doc.Database());
    r.names = namesOf(doc.Database());
    r.fileFormat = doc.fileFormat;
    r.header = doc.printSettings.headerText;
    return r;
}

}  // namespace

TEST(ToolConvertTypes, ValuesSurviveEveryPairOfTypes)
{
    TestDir dir;
    writeFixture(dir.file("fixture.tvx"));
    // Two entries share the extension tvx and differ only in the --version1 flag, so the extension
    // alone doesn't identify a type.
    struct Type {
        const char *name;
        const char *ext;
        bool version1;
    } types[] = {{"current", "tvx", false}, {"version 1", "tvx", true}, {"dBASE", "dbf", false}, {"SDF", "sdf", false}};
    for (const Type &a : types) {
        for (const Type &b : types) {
            // The stems a and b keep input and output apart when both types have the same
            // extension.
            const std::string in = dir.file(std::string("a.") + a.ext), out = dir.file(std::string("b.") + b.ext);
            std::vector<std::string> first = {"convert", dir.file("fixture.tvx"), in};
            if (a.version1)
                first.push_back("--version1");
            ToolRun r1 = runTool(first, dir);
            ASSERT_EQ(r1.status, 0) << a.name << r1.err;
            std::vector<std::string> second = {"convert", in, out};
            if (b.version1)
                second.push_back("--version1");
            ToolRun r2 = runTool(second, dir);
            ASSERT_EQ(r2.status, 0) << a.name << " to " << b.name << r2.err;
            const Read back = readBack(out);
            EXPECT_EQ(back.rows, kValues) << a.name << " to " << b.name;
            // A version 1 file stays version 1 when converted to tvx without the flag. The format
            // is lost on the way through dBASE or SDF, so from there only the flag of the second
            // run brings it back.
            const bool nowVersion1 = b.version1 || (a.version1 && std::string(b.ext) == "tvx");
            if (std::string(b.ext) == "tvx") {
                EXPECT_EQ(back.fileFormat, nowVersion1 ? FormatVersion1 : FormatCurrent) << a.name << " to " << b.name;
            }
            // Both names are used again by later pairs, and a file left behind could pass for the
            // result of a conversion that wrote nothing.
            std::filesystem::remove(in);
            std::filesystem::remove(out);
        }
    }
}

TEST(ToolConvertTypes, NamesFollowTheTargetType)
{
    TestDir dir;
    writeFixture(dir.file("f.tvx"));
    ASSERT_EQ(runTool({"convert", dir.file("f.tvx"), dir.file("f.dbf")}, dir).status, 0);
    EXPECT_EQ(readBack(dir.file("f.dbf")).names, (std::vector<std::string>{"NAME",
                                                                           "STRA\xDF"
                                                                           "E",
                                                                           "NOTIZ", "DATUM"}));
    // The field names don't survive in SDF, so reading it back gives numbered ones, even though
    // the dBASE source had names.
    ASSERT_EQ(runTool({"convert", dir.file("f.dbf"), dir.file("f.sdf")}, dir).status, 0);
    EXPECT_EQ(readBack(dir.file("f.sdf")).names, (std::vector<std::string>{"1.", "2.", "3.", "4."}));
    ASSERT_EQ(runTool({"convert", dir.file("f.tvx"), dir.file("f.txt")}, dir).status, 0);
    const std::string merge = readAll(dir.file("f.txt"));
    // The merge file starts with a line of names, in which the sharp s is written as ss. With one
    // line for each of the three records that makes four line ends.
    EXPECT_EQ(merge.substr(0, merge.find("\r\n")), "Name;Strasse;Notiz;Datum");
    EXPECT_EQ(std::count(merge.begin(), merge.end(), '\n'), 4);
}

TEST(ToolConvertTypes, CommonOptionsReachReadersAndWriters)
{
    TestDir dir;
    {
        CTavirDoc doc;
        doc.Database().SetFieldName(0, "A");
        auto p = std::make_unique<Person>(1);
        p->SetValueKeepTime(0, "\xF8");  // ø: 0x9B in 850; 437 has none and writes o
        doc.Database().AppendRecord(std::move(p));
        ASSERT_TRUE(doc.SaveByType(dir.file("o.tvx"), 0));
    }
    const struct {
        const char *oem;
        char expected;
    } cases[] = {{"850", '\x9B'}, {"437", 'o'}};
    for (const auto &c : cases) {
        ASSERT_EQ(runTool({"convert", dir.file("o.tvx"), dir.file("o.sdf"), "--oem", c.oem}, dir).status, 0) << c.oem;
        EXPECT_EQ(readAll(dir.file("o.sdf")), std::string("\"") + c.expected + "\"\r\n") << c.oem;
    }
    // Code 59 is the semicolon and 39 the apostrophe, so the quoted semicolon belongs to the value
    // and only the second one separates fields. The second line has one value, and its missing
    // field is dumped as an empty string.
    std::ofstream(dir.file("d.sdf"), std::ios::binary) << "'a;b';c\r\n\x9B\r\n";
    ToolRun r =
        runTool({"dump", dir.file("d.sdf"), "--field-delimiter", "59", "--data-delimiter", "39", "--oem", "437"}, dir);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("\"values\": [\"a;b\", \"c\"]"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\"values\": [\"\xC2\xA2\", \"\"]"), std::string::npos) << r.out;  // ¢ in 437
}

TEST(ToolMerge, AppendsByLabelAndKeepsTheDestinationsFormat)
{
    TestDir dir;
    writeFixture(dir.file("dest.tvx"), FormatVersion1);
    {
        CTavirDoc src;
        // "NOTIZ" has to find the destination's "Notiz" despite the different case. "fremd" has no
        // counterpart there, so its "f" values must not appear in the result.
        src.Database().SetFieldName(0, "NOTIZ");
        src.Database().SetFieldName(1, "fremd");
        for (const char *v : {"n1", "n2"}) {
            auto p = std::make_unique<Person>(2);
            p->SetValueKeepTime(0, v);
            p->SetValueKeepTime(1, "f");
            src.Database().AppendRecord(std::move(p));
        }
        ASSERT_TRUE(src.SaveByType(dir.file("src.dbf"), 0));
    }
    ToolRun r = runTool({"merge", dir.file("dest.tvx"), dir.file("src.dbf"), dir.file("out.tvx")}, dir);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "2\n");
    const Read out = readBack(dir.file("out.tvx"));
    EXPECT_EQ(out.fileFormat, FormatVersion1);
    Rows expected = kValues;
    // The merged value lands in the third column, where the destination keeps "Notiz", and the
    // fields without a source stay empty.
    expected.push_back({"", "", "n1", ""});
    expected.push_back({"", "", "n2", ""});
    EXPECT_EQ(out.rows, expected);

    // No matching field: nothing inserted, OUT still written.
    std::ofstream(dir.file("other.sdf"), std::ios::binary) << "a,b\r\n";  // fields "1." and "2."
    ToolRun none = runTool({"merge", dir.file("dest.tvx"), dir.file("other.sdf"), dir.file("out.dbf")}, dir);
    ASSERT_EQ(none.status, 0) << none.err;
    EXPECT_EQ(none.out, "0\n");
    EXPECT_EQ(readBack(dir.file("out.dbf")).rows, kValues);
}

TEST(ToolConvertErrors, FailuresLeaveOutputAsItWas)
{
    TestDir dir;
    writeFixture(dir.file("good.tvx"));
    // The length of 10 is passed explicitly because the literal contains zero bytes, at the first
    // of which a plain C string would end.
    std::ofstream(dir.file("bad.dbf"), std::ios::binary)
        << std::string("\x03\x10\x01\x01\x05\0\0\0\x41\0", 10) + std::string(40, 'x');
    std::ofstream(dir.file("keep.dbf"), std::ios::binary) << "old contents";
    std::ofstream(dir.file("adressen.txt"), std::ios::binary) << "Name;Ort\r\n";
    // Only the end of the error output is compared, so text before the message doesn't matter. An
    // empty errTail matches anything, which leaves the exit code as the check, and a null absent
    // skips the file check.
    struct Case {
        const char *name;
        std::vector<std::string> args;
        int status;
        std::string errTail;
        const char *absent;
    } cases[] = {
        {"damaged dBASE", {"convert", dir.file("bad.dbf"), dir.file("new.sdf")}, 1, "Lesefehler!\n", "new.sdf"},
        {"damaged input keeps output",
         {"convert", dir.file("bad.dbf"), dir.file("keep.dbf")},
         1,
         "Lesefehler!\n",
         nullptr},
        {"merge data is not read",
         {"convert", dir.file("adressen.txt"), dir.file("new.tvx")},
         1,
         "Unerwartetes Dateiformat.\n",
         "new.tvx"},
        {"missing source of merge",
         {"merge", dir.file("good.tvx"), dir.file("none.sdf"), dir.file("m.tvx")},
         1,
         FormatString1(61729, dir.file("none.sdf")) + "\n",
         "m.tvx"},
        {"output folder missing",
         {"convert", dir.file("good.tvx"), dir.file("no/x.dbf")},
         1,
         FormatString1(61729, dir.file("no/x.dbf")) + "\n",
         nullptr},
        {"merge takes three files", {"merge", dir.file("good.tvx"), dir.file("good.tvx")}, 2, "", nullptr},
    };
    for (const auto &c : cases) {
        ToolRun r = runTool(c.args, dir);
        EXPECT_EQ(r.status, c.status) << c.name << ": " << r.err;
        // This must be fatal: with a shorter output the unsigned subtraction below would wrap, and
        // substr would throw.
        ASSERT_GE(r.err.size(), c.errTail.size()) << c.name;
        EXPECT_EQ(r.err.substr(r.err.size() - c.errTail.size()), c.errTail) << c.name;
        if (c.absent) {
            EXPECT_FALSE(std::filesystem::exists(dir.file(c.absent))) << c.name;
        }
    }
    EXPECT_EQ(readAll(dir.file("keep.dbf")), "old contents");
}

TEST(ToolConvertErrors, FullDiskKeepsThePreviousFile)
{
    // A real small file system: a tmpfs of 64 KiB in a private mount namespace.
    TestDir dir;
    {
        // 400 records of 8 values with 60 bytes each hold 192000 bytes of text, almost three times
        // the 65536 bytes of the small file system.
        CTavirDoc big;
        for (int i = 0; i < 8; ++i)
            big.Database().SetFieldName(i, "F" + std::to_string(i));
        for (int r = 0; r < 400; ++r) {
            auto p = std::make_unique<Person>(8);
            for (int i = 0; i < 8; ++i)
                p->SetValueKeepTime(i, std::string(60, static_cast<char>('a' + i)));
            big.Database().AppendRecord(std::move(p));
        }
        ASSERT_TRUE(big.SaveByType(dir.file("big.tvx"), 0));
    }
    writeFixture(dir.file("small.tvx"));
    // Tries the same unshare options with a harmless command first. Where the system forbids such
    // namespaces the test is skipped instead of failing.
    ToolRun probe = runProgram("unshare", {"-rm", "true"}, dir);
    if (probe.status != 0)
        GTEST_SKIP() << "no private mount namespace here: " << probe.err;
    std::filesystem::create_directory(dir.file("mnt"));
    // The conversion stands in an if because set -e would otherwise end the script at the expected
    // failure. $6 is unquoted so that an empty flag vanishes instead of arriving as an empty
    // argument. ls -A also lists hidden names, which reveals a temporary file left behind.
    const std::string script = "set -e; mount -t tmpfs -o size=64k tmpfs \"$1\"; cp \"$2\" \"$1/out$4\"; "
                               "if \"$5\" convert \"$3\" \"$1/out$4\" $6; then echo saved; fi; "
                               "cmp \"$2\" \"$1/out$4\" && echo intact; ls -A \"$1\"";
    const struct {
        const char *ext;
        const char *flag;
        const char *message;
    } cases[] = {
        {".tvx", "", "Datei konnte nicht gespeichert werden."},
        {".tvx", "--version1", "Ziellaufwerk ist voll."},
        {".dbf", "", "Datei konnte nicht gespeichert werden."},
        {".sdf", "", "Datei konnte nicht gespeichert werden."},
    };
    for (const auto &c : cases) {
        // The second "sh" only fills $0, so the mount folder becomes $1 and the flag $6. Each run
        // has its own mount namespace, and the tmpfs disappears with it, so every case starts on
        // an empty disk.
        ToolRun r = runProgram("unshare",
                               {"-rm", "sh", "-c", script, "sh", dir.file("mnt"), dir.file("small.tvx"),
                                dir.file("big.tvx"), c.ext, TAVIR_TOOL_PATH, c.flag},
                               dir);
        EXPECT_EQ(r.status, 0) << c.ext << c.flag << r.err;
        // The exact match proves three things at once: "saved" was not printed, the old bytes are
        // unchanged, and the output is the only file in the folder. The exit code above is that of
        // ls, not of the conversion.
        EXPECT_EQ(r.out, std::string("intact\nout") + c.ext + "\n") << c.ext << c.flag;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.ext << c.flag << r.err;
    }
}
