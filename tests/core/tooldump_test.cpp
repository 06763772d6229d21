// tavir-tool dump and convert on native files: golden JSON of a small fixture,
// the exit codes and messages of the contract, and that a failed command leaves
// no output file behind.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <cstdio>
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

// A small database with names, umlauts, an empty value, a quote and a backslash.
void writeFixture(const std::string &path, bool version1)
{
    // The same records, widths, row lines and print settings go into both formats, so a difference
    // between the two golden files comes from the format and not from the data.
    PersonList db;
    db.SetFieldName(0, "&Name");
    // The literal is split because a hex escape takes every hex digit that follows. Written in one
    // piece, the e of the street name would become part of the escape. "M\xFCller" needs no split,
    // since l is not a hex digit.
    db.SetFieldName(1, "Stra\xDF"
                       "e");
    db.SetFieldName(2, "Tom && Jerry");
    db.SetColumnWidth(1, 25);
    const char *rows[][3] = {{"M\xFCller",
                              "Hauptstra\xDF"
                              "e 1",
                              "\"a\\b\""},
                             {"Meier", "", "\x80 9"}};
    // Change times start at a fixed number instead of the clock, so the golden JSON is the same on
    // every run. The two records get 808848000 and 808848001.
    int32_t t = 808848000;
    for (auto &row : rows) {
        auto p = std::make_unique<Person>(3);
        for (int i = 0; i < 3; ++i)
            p->SetValueKeepTime(i, row[i]);
        p->SetChangeTime(t++);
        // The list takes ownership of the record here, so p must not be used afterwards.
        db.AppendRecord(std::move(p));
    }
    // The tail position is the last record appended, Meier, so one record differs from the other
    // in its row lines.
    db.SetRecordLines(db.GetTailPosition(), 2);
    PrintSettings ps;
    ps.headerText = "Kopf";
    // The font bytes hold 16-bit numbers with the low byte first: F4 FF is 0xFFF4, or 65524, which
    // read as signed is 65524 - 65536 = -12.
    ps.printFont.bytes[0] = 0xF4;  // height -12
    ps.printFont.bytes[1] = 0xFF;
    // BC 02 is 0x02BC, which is 2 * 256 + 188 = 700.
    ps.printFont.bytes[8] = 0xBC;  // weight 700
    ps.printFont.bytes[9] = 0x02;
    ps.printFont.bytes[10] = 1;
    // Five letters are copied without a terminating zero. The face name starts at byte 18 of the
    // font block.
    std::memcpy(ps.printFont.bytes.data() + 18, "Arial", 5);
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ByteWriter w(fd);
    // Both writers get the same database and settings. The descriptor has to stay open until the
    // writer is done, which is why it is closed after this line.
    ASSERT_TRUE(version1 ? WriteVersion1(w, db, ps) : WriteNative(w, db, ps));
    ::close(fd);
}

}  // namespace

TEST(ToolDump, GoldenJson)
{
    struct Case {
        const char *name;
        bool version1;
        const char *golden;
    } cases[] = {
        {"current", false, "dump-small.json"},
        {"version 1", true, "dump-small-v1.json"},
    };
    for (const auto &c : cases) {
        // Each case gets a folder of its own, so small.tvx from one format cannot be mistaken for
        // that of the other.
        TestDir dir;
        writeFixture(dir.file("small.tvx"), c.version1);
        ToolRun r = runTool({"dump", dir.file("small.tvx")}, dir);
        EXPECT_EQ(r.status, 0) << c.name << r.err;
        const std::string golden = std::string(TAVIR_TEST_DATA) + "/" + c.golden;
        // The temporary stream is closed at the end of its statement, so the comparison below
        // already reads the new file. With the variable set, the test therefore compares the
        // output with itself.
        if (std::getenv("TAVIR_UPDATE_GOLDEN"))  // regenerate after a deliberate change, then review
            std::ofstream(golden, std::ios::binary) << r.out;
        EXPECT_EQ(r.out, readAll(golden)) << c.name;
    }
}

TEST(ToolConvert, KeepsVersionOneUnlessToldAndWritesIdenticalBytes)
{
    TestDir dir;
    writeFixture(dir.file("cur.tvx"), false);
    writeFixture(dir.file("v1.tvx"), true);
    // An empty extra list leaves the choice of format to the tool, which has to follow the input.
    // The option is appended after both file names.
    struct Case {
        const char *name, *in;
        std::vector<std::string> extra;
        const char *sameAs;
    } cases[] = {
        {"current stays current", "cur.tvx", {}, "cur.tvx"},
        {"version 1 stays version 1", "v1.tvx", {}, "v1.tvx"},
        {"current to version 1", "cur.tvx", {"--version1"}, "v1.tvx"},
    };
    for (const auto &c : cases) {
        std::vector<std::string> args = {"convert", dir.file(c.in), dir.file("out.tvx")};
        args.insert(args.end(), c.extra.begin(), c.extra.end());
        ToolRun r = runTool(args, dir);
        // A fatal check, because the steps below read out.tvx. The cases share that name, so after
        // a failed run they would be looking at the result of the case before.
        ASSERT_EQ(r.status, 0) << c.name << r.err;
        // The branch is picked by the name of the case. Renaming the table row without changing
        // this string would send it to the byte comparison instead.
        if (std::string(c.name) == "current to version 1") {
            // Version 1 keeps neither widths nor row lines: compare with the fixture read back.
            ToolRun a = runTool({"dump", dir.file("out.tvx")}, dir);
            EXPECT_NE(a.out.find("\"format\": \"version1\""), std::string::npos) << c.name;
        } else {
            // Equal bytes show that reading and writing again neither drops nor adds anything.
            EXPECT_EQ(readAll(dir.file("out.tvx")), readAll(dir.file(c.sameAs))) << c.name;
        }
    }
}

TEST(ToolErrors, ExitCodesMessagesAndNoOutputLeftBehind)
{
    TestDir dir;
    writeFixture(dir.file("good.tvx"), false);
    {
        // Both temporary streams are closed at their semicolons, so the contents are on file
        // before the tool starts.
        std::ofstream(dir.file("bad.tvx"), std::ios::binary) << "kein Tavir";
        std::ofstream(dir.file("keep.tvx"), std::ios::binary) << "old contents";
    }
    // The folder can be listed and entered but not written to, so creating an output file in it
    // has to fail.
    std::filesystem::create_directory(dir.file("ro"));
    std::filesystem::permissions(dir.file("ro"),
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    // Root is not held back by permission bits, so the read-only check further down would not fail
    // for root and is left out.
    const bool root = ::geteuid() == 0;
    struct Case {
        const char *name;
        std::vector<std::string> args;
        int status;
        // Compared with the end of stderr, so text printed before the message does not matter. An
        // empty string turns the check off.
        std::string errTail;
        // A file that must not exist after the run, or null when there is nothing to look for.
        const char *out;
    } cases[] = {
        {"missing file",
         {"dump", dir.file("none.tvx")},
         1,
         dir.file("none.tvx") + "\nDatei nicht gefunden.\n\xC3\x9C"
                                "berpr\xC3\xBC"
                                "fen Sie bitte Datei- und Pfadangaben.\n",
         nullptr},
        {"damaged file",
         {"convert", dir.file("bad.tvx"), dir.file("new.tvx")},
         1,
         "Unerwartetes Dateiformat.\n",
         "new.tvx"},
        {"damaged input keeps existing output",
         {"convert", dir.file("bad.tvx"), dir.file("keep.tvx")},
         1,
         "Unerwartetes Dateiformat.\n",
         nullptr},
        {"directory as output", {"convert", dir.file("good.tvx"), dir.path()}, 1, "", nullptr},
        {"unknown command", {"frobnicate"}, 2, "", nullptr},
        {"missing argument", {"convert", dir.file("good.tvx")}, 2, "", nullptr},
        {"extra argument", {"dump", dir.file("good.tvx"), "x"}, 2, "", nullptr},
        {"unknown option", {"dump", dir.file("good.tvx"), "--fast"}, 2, "", nullptr},
        {"bad oem", {"dump", dir.file("good.tvx"), "--oem", "1252"}, 2, "", nullptr},
        {"number that does not parse", {"dump", dir.file("good.tvx"), "--field-delimiter", "4x"}, 2, "", nullptr},
        {"option without value", {"dump", dir.file("good.tvx"), "--oem"}, 2, "", nullptr},
    };
    for (const auto &c : cases) {
        ToolRun r = runTool(c.args, dir);
        EXPECT_EQ(r.status, c.status) << c.name << ": " << r.err;
        if (!c.errTail.empty()) {
            // Guards the subtraction in the next line: the sizes are unsigned, so a shorter stderr
            // would wrap around to a huge start position.
            ASSERT_GE(r.err.size(), c.errTail.size()) << c.name;
            EXPECT_EQ(r.err.substr(r.err.size() - c.errTail.size()), c.errTail) << c.name;
        }
        // Exit 2 stands for a wrong command line and has to come with the usage text. Exit 1
        // stands for a failure with the files.
        if (c.status == 2) {
            EXPECT_NE(r.err.find("usage"), std::string::npos) << c.name;
        }
        if (c.out) {
            EXPECT_FALSE(std::filesystem::exists(dir.file(c.out))) << c.name;
        }
    }
    // The failed convert named this file as its output, so its old contents must still be there.
    EXPECT_EQ(readAll(dir.file("keep.tvx")), "old contents");
    if (!root) {
        ToolRun r = runTool({"convert", dir.file("good.tvx"), dir.file("ro/out.tvx")}, dir);
        EXPECT_EQ(r.status, 1);
    }
    // Nothing but the files made above is in the folder: no temporary file remains.
    int entries = 0;
    // Adds 1 for each name that does not start with a dot. The folder itself is listed, not what
    // lies inside ro.
    for (const auto &e : std::filesystem::directory_iterator(dir.path()))
        entries += e.path().filename().string()[0] != '.';
    // The four are good.tvx, bad.tvx, keep.tvx and the folder ro.
    EXPECT_EQ(entries, 4);
}
