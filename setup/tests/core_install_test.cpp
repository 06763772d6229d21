// The installation steps with a recording user interface: progress figures,
// messages for missing sources, unsafe target names and files in use, the
// overwrite question answered both ways, shared files, cancel and quit.
#include "installFiles.h"
#include "peFixture.h"
#include "setupStrings.h"
#include "testSupport.h"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>

namespace setup {
namespace {

using test::BuildPe;
using test::PeVersion;
using test::ReadBytes;
using test::ScopedEnv;
using test::TempDir;
using test::WriteBytes;
namespace fs = std::filesystem;

// Records what InstallFiles reports and answers its questions from overwrite, quit and
// cancelAfter, which a test sets before the call.
struct RecordingUi : InstallUi {
    std::vector<int> percents;
    std::vector<std::pair<int, std::string>> messages;
    std::vector<std::pair<std::string, std::string>> questions;
    std::vector<std::string> destinations;
    bool overwrite = false;
    bool quit = false;
    // The argument is the number of progress figures shown so far, so a test can cancel after a
    // certain file. The default never cancels.
    std::function<bool(int)> cancelAfter = [](int) { return false; };

    bool PumpEvents() override { return !quit; }
    bool CancelRequested() const override { return cancelAfter(static_cast<int>(percents.size())); }
    void ShowProgress(int percent) override { percents.push_back(percent); }
    void ShowFiles(const std::string &, const std::string &destination) override
    {
        destinations.push_back(destination);
    }
    bool AskOverwrite(const std::string &installed, const std::string &incoming) override
    {
        questions.emplace_back(installed, incoming);
        // The incoming file must already be on the disk while the question is open. Checking after
        // the run would be too late, since by then it has been moved or removed.
        EXPECT_TRUE(fs::exists(incoming)) << incoming;
        return overwrite;
    }
    void Message(int id, const std::string &name) override { messages.emplace_back(id, name); }
};

// A folder tree of its own for each run. root must stay the first member: the initialisers below
// it build their paths from it, and as members are destroyed in reverse order it outlives them.
struct Disk {
    TempDir root;
    ScopedEnv home{"HOME", root.file("home")};
    ScopedEnv libraryPath{"LD_LIBRARY_PATH", std::nullopt};
    std::string dist = root.file("dist");
    std::string target = root.file("target");
    Disk()
    {
        fs::create_directories(dist);
        fs::create_directories(target);
    }
    // Writes the sources and returns their entries, none of them shared. Entry 0 has the source
    // F0_ with the text "content F0" and the target F0. The texts are plain despite the
    // underscore, so installing amounts to a copy.
    std::vector<FileEntry> files(int count)
    {
        std::vector<FileEntry> list;
        for (int i = 0; i < count; ++i) {
            const std::string n = "F" + std::to_string(i);
            WriteBytes(dist + "/" + n + "_", "content " + n);
            list.push_back({n + "_", n, false});
        }
        return list;
    }
    // Searches the whole tree, not just the target, so a temporary file left in the source or home
    // folder is found too. The extension is compared in capitals.
    bool leftTemporaries() const
    {
        for (const auto &e : fs::recursive_directory_iterator(root.path()))
            if (e.path().extension() == ".TMP")
                return true;
        return false;
    }
};

// The step is 100 divided by the number of files, rounded down before it is multiplied. Three
// files give 33, 66 and 99, not 100, and 32 files have a step of 3 and end at 96. For 32 the
// table's list stays empty, as just the count and both ends are compared.
TEST(InstallFiles, ProgressFigures)
{
    const std::pair<int, std::vector<int>> cases[] = {
        {3, {33, 66, 99}},
        {1, {100}},
        {32, {}},
    };
    for (const auto &[count, expected] : cases) {
        Disk d;
        RecordingUi ui;
        ASSERT_TRUE(InstallFiles(d.files(count), d.dist, d.target, ui)) << count;
        if (count == 32) {
            ASSERT_EQ(ui.percents.size(), 32u);
            EXPECT_EQ(ui.percents.front(), 3);
            EXPECT_EQ(ui.percents.back(), 96);
        } else {
            EXPECT_EQ(ui.percents, expected) << count;
        }
        EXPECT_EQ(ReadBytes(d.target + "/F0"), "content F0");
        EXPECT_TRUE(ui.messages.empty());
    }
}

// A failed entry costs one message, which carries the source name, and InstallFiles still returns
// true. The absent source and seven unsafe target names make the eight messages.
TEST(InstallFiles, FailedEntriesAreReportedAndTheRestInstalled)
{
    Disk d;
    std::vector<FileEntry> files = d.files(2);
    // Placed between two good entries, so that F1 in the target proves the run went on after the
    // failure.
    files.insert(files.begin() + 1, {"MISSING_", "MISSING", false});
    for (const char *unsafe : {"../ESCAPE", "/tmp/ABSOLUTE", "SUB/FILE", "..", ".", "", "BACK\\SLASH"})
        files.push_back({"F0_", unsafe, false});
    RecordingUi ui;
    ASSERT_TRUE(InstallFiles(files, d.dist, d.target, ui));
    ASSERT_EQ(ui.messages.size(), 8u);
    EXPECT_EQ(ui.messages[0], (std::pair<int, std::string>{IdsCannotInstall, "MISSING_"}));
    // The messages lag two behind the entries, because F0 and F1 cause none: message 1 belongs to
    // files[3], "../ESCAPE".
    for (std::size_t i = 1; i < ui.messages.size(); ++i)
        EXPECT_EQ(ui.messages[i], (std::pair<int, std::string>{IdsCannotInstall, "F0_"})) << files[i + 2].targetName;
    EXPECT_EQ(ReadBytes(d.target + "/F1"), "content F1");
    EXPECT_FALSE(fs::exists(d.root.file("ESCAPE")));
    EXPECT_FALSE(fs::exists("/tmp/ABSOLUTE"));
    std::vector<std::string> installed;
    // The exact listing also catches names such as BACK\SLASH, which a POSIX file system would
    // accept as one file name. A directory is read in no fixed order, hence the sort.
    for (const auto &e : fs::directory_iterator(d.target))
        installed.push_back(e.path().filename().string());
    std::sort(installed.begin(), installed.end());
    EXPECT_EQ(installed, (std::vector<std::string>{"F0", "F1"}));
    EXPECT_FALSE(d.leftTemporaries());
}

// Version 2.0 is installed and 1.5 comes in, so exactly one question is due. The incoming file
// must lie in the target folder while the user decides. Whichever way the answer goes, no
// temporary file may remain, and a refusal is not reported as a failure.
TEST(InstallFiles, HigherInstalledVersionAsks)
{
    const PeVersion installed{2, 0, 0, 0}, incoming{1, 5, 0, 0};
    for (const bool overwrite : {false, true}) {
        Disk d;
        WriteBytes(d.target + "/PROG.EXE", BuildPe(&installed));
        WriteBytes(d.dist + "/PROG.EX_", BuildPe(&incoming));
        RecordingUi ui;
        ui.overwrite = overwrite;
        ASSERT_TRUE(InstallFiles({{"PROG.EX_", "PROG.EXE", false}}, d.dist, d.target, ui));
        ASSERT_EQ(ui.questions.size(), 1u);
        EXPECT_EQ(ui.questions[0].first, d.target + "/PROG.EXE");
        EXPECT_EQ(fs::path(ui.questions[0].second).parent_path(), fs::path(d.target));
        EXPECT_EQ(ReadBytes(d.target + "/PROG.EXE"), BuildPe(overwrite ? &incoming : &installed)) << overwrite;
        EXPECT_FALSE(d.leftTemporaries()) << overwrite;
        EXPECT_TRUE(ui.messages.empty()) << overwrite;
    }
}

// Disk creates just the source and target folders, so the installation has to make home/.local/lib
// itself. The user interface must be told this real destination and not the target folder.
TEST(InstallFiles, SharedFileGoesToTheSharedFolder)
{
    Disk d;
    WriteBytes(d.dist + "/LIBRARY.DL_", "library");
    RecordingUi ui;
    ASSERT_TRUE(InstallFiles({{"LIBRARY.DL_", "LIBRARY.DLL", true}}, d.dist, d.target, ui));
    EXPECT_EQ(ReadBytes(d.root.file("home/.local/lib/LIBRARY.DLL")), "library");
    EXPECT_FALSE(fs::exists(d.target + "/LIBRARY.DLL"));
    EXPECT_EQ(ui.destinations, std::vector<std::string>{d.root.file("home/.local/lib/LIBRARY.DLL")});
}

TEST(InstallFiles, CancelStopsBeforeTheNextFileAndQuitStopsAtOnce)
{
    Disk d;
    RecordingUi ui;
    // Nothing is handled before the first file, so it goes ahead. After it one figure is recorded,
    // and the next check cancels: F0 stays installed, F1 is never written and the result is false.
    ui.cancelAfter = [](int handled) { return handled >= 1; };
    EXPECT_FALSE(InstallFiles(d.files(3), d.dist, d.target, ui));
    EXPECT_EQ(ui.percents, std::vector<int>{33});
    EXPECT_TRUE(fs::exists(d.target + "/F0"));
    EXPECT_FALSE(fs::exists(d.target + "/F1"));

    Disk d2;
    RecordingUi quitting;
    // PumpEvents returns false from the very first call, so not even one file may be installed.
    quitting.quit = true;
    EXPECT_FALSE(InstallFiles(d2.files(2), d2.dist, d2.target, quitting));
    EXPECT_FALSE(fs::exists(d2.target + "/F0"));
}

}  // namespace
}  // namespace setup
