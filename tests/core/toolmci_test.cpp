// tavir-tool mci: a scripted run against the simulated drive, line by line (the
// position after a pause is only known to the second, as real time passes
// between the strings), a real drive that is not there, and the usage errors.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "tests/core/toolRun.h"

using namespace tavir;

namespace {

// Splits text at the newlines. A newline at the end adds no empty line, so "a\nb\n" gives two
// entries, and empty text gives none. Empty lines in the middle are kept.
std::vector<std::string> lines(const std::string &text)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        out.push_back(line);
    return out;
}

// A config folder whose WIN.INI names the drive.
struct DriveConfig {
    // Declared as a member so that the folder exists before the constructor body writes into it
    // and lasts as long as the configuration is used.
    TestDir dir;
    explicit DriveConfig(const std::string &drive)
    {
        std::filesystem::create_directories(dir.path() + "/tavir");
        writeAll(dir.path() + "/tavir/WIN.INI", "[MCI]\ncdaudio=" + drive + "\n");
    }
    // Puts "mci" before the command strings and points XDG_CONFIG_HOME at the test folder, so the
    // tool finds the WIN.INI written above and not the one of the user running the tests.
    ToolRun run(const std::vector<std::string> &commands)
    {
        std::vector<std::string> args{"mci"};
        args.insert(args.end(), commands.begin(), commands.end());
        return runTool(args, dir, {{"XDG_CONFIG_HOME", dir.path()}});
    }
};

}  // namespace

TEST(ToolMci, ScriptedRunAgainstTheSimulatedDrive)
{
    DriveConfig config("simulated");
    // The lines build on each other: each answer depends on the state the earlier commands left,
    // so a line cannot be moved or dropped alone. An answer is a code, a tab and a text, and "0\t"
    // is success with nothing to report. After the switch to tmsf, a seek to 2:01:30 reads back as
    // 02:01:30:00, which is track, minute, second and frame. Track 9 gives 309 because the disc
    // has four tracks.
    struct Line {
        const char *command;
        const char *expected;  // a line ending in '*' is compared up to the '*'
    } script[] = {
        {"open cdaudio shareable", "0\t"},
        {"status cdaudio number of tracks", "0\t4"},
        {"status cdaudio length", "0\t15:24:00"},
        {"set cdaudio time format tmsf", "0\t"},
        {"play cdaudio", "0\t"},
        {"status cdaudio mode", "0\tplaying"},
        {"pause cdaudio", "0\t"},
        {"status cdaudio mode", "0\tpaused"},
        {"status cdaudio position", "0\t01:00:0*"},
        {"play cdaudio from 3", "0\t"},
        {"status cdaudio current track", "0\t3"},
        {"play cdaudio from 9", "309\tDer Titel oder die Position liegt außerhalb der CD."},
        {"stop cdaudio", "0\t"},
        {"status cdaudio mode", "0\tstopped"},
        {"seek cdaudio to 2:01:30", "0\t"},
        {"status cdaudio position", "0\t02:01:30:00"},
        {"set cdaudio door open", "0\t"},
        {"status cdaudio mode", "0\topen"},
        {"status cdaudio number of tracks", "310\tDas Gerät ist nicht bereit."},
        {"set cdaudio door closed", "0\t"},
        {"status cdaudio mode", "0\tnot ready"},
        {"jump cdaudio", "301\tUnbekannter Befehl."},
        {"close cdaudio", "0\t"},
        {"status cdaudio mode", "303\tDas Gerät ist nicht geöffnet."},
    };
    // All commands go to a single run of the tool, since the open drive and its state would not
    // outlast the process.
    std::vector<std::string> commands;
    for (const Line &l : script)
        commands.push_back(l.command);
    ToolRun r = config.run(commands);
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> out = lines(r.out);
    // Must hold before the loop, which uses one index for both the script and the output.
    ASSERT_EQ(out.size(), std::size(script)) << r.out;
    for (size_t i = 0; i < out.size(); ++i) {
        std::string expected = script[i].expected;
        std::string got = out[i];
        // For "0\t01:00:0*" the star is removed and nine characters remain. The answer is cut to
        // the same nine, so any position from 0 to 9 seconds into track 1 passes.
        if (expected.back() == '*') {
            expected.pop_back();
            got = got.substr(0, expected.size());
        }
        EXPECT_EQ(got, expected) << script[i].command;
    }
}

TEST(ToolMci, MissingDriveAnswersErrorCodesAndExitsZero)
{
    DriveConfig config("/nonexistent/cdrom");
    // The first command fails to open the drive, so the second finds nothing open. The third names
    // a sound file that does not exist.
    ToolRun r = config.run({"open cdaudio shareable", "status cdaudio mode", "open song.wav alias song"});
    EXPECT_EQ(r.status, 0) << r.err;
    // Failed commands are reported as codes on stdout and leave the exit status at 0. The whole
    // text is compared, so the order of the answers counts too.
    EXPECT_EQ(r.out, "304\tDas Gerät ist nicht installiert oder kann nicht geöffnet werden.\n"
                     "303\tDas Gerät ist nicht geöffnet.\n"
                     "312\tDie Datei wurde nicht gefunden.\n");
}

TEST(ToolMci, UsageErrors)
{
    // The drive is a working one, so exit 2 can come from nothing but the arguments.
    DriveConfig config("simulated");
    struct Case {
        const char *name;
        std::vector<std::string> args;
    } cases[] = {
        {"no command string", {}},
        {"an unknown option", {"--loud", "open cdaudio"}},
    };
    for (const Case &c : cases) {
        // The empty case runs the tool with the word "mci" and nothing after it.
        ToolRun r = config.run(c.args);
        EXPECT_EQ(r.status, 2) << c.name;
        EXPECT_EQ(r.out, "") << c.name;
        EXPECT_NE(r.err.find("tavir-tool mci COMMAND..."), std::string::npos) << c.name << ": " << r.err;
    }
}
