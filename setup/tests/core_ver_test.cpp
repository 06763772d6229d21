// The version library: where a file goes (own and shared files, an existing
// shared copy, a file in use), and how it gets there (fresh install, version
// mismatch left as a temporary file and forced, failures).
#include "peFixture.h"
#include "testSupport.h"
#include "ver.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>

// Runs VerFindFile and VerInstallFile on real files in temporary folders and compares the returned
// flags, the reported folders and the file contents. A Machine supplies the folder tree and points
// HOME into it, so the shared folder .local/lib lies inside the test's own root. The find tests
// look at where a file is now and where it should go; the install tests then move files from dist
// to app or shared. In the mismatch test order counts: the forced install takes the temporary name
// that the refused one left in tmp.
extern char **environ;

namespace setup {
namespace {

using test::BuildPe;
using test::PeVersion;
using test::ReadBytes;
using test::ScopedEnv;
using test::TempDir;
using test::WriteBytes;
namespace fs = std::filesystem;

// A home folder with an application and a distribution folder.
struct Machine {
    // Must stay the first member, because the initialisers below call root.file and members are
    // initialised in order of declaration.
    TempDir root;
    ScopedEnv home{"HOME", root.file("home")};
    // Keeps the library path of the calling shell out of the search for shared copies.
    ScopedEnv libraryPath{"LD_LIBRARY_PATH", std::nullopt};
    std::string app = root.file("app");
    std::string dist = root.file("dist");
    std::string shared = root.file("home/.local/lib");
    Machine()
    {
        fs::create_directories(app);
        fs::create_directories(dist);
        fs::create_directories(shared);
    }
    // Lists bare names directly inside dir, without descending. Directory order is unspecified,
    // which does not matter here because the callers expect no name or exactly one.
    std::vector<std::string> temporaries(const std::string &dir) const
    {
        std::vector<std::string> names;
        for (const auto &e : fs::directory_iterator(dir))
            if (e.path().extension() == ".TMP")
                names.push_back(e.path().filename().string());
        return names;
    }
};

TEST(VerFindFile, Destinations)
{
    Machine m;
    TempDir libs;
    WriteBytes(libs.file("OLD.SO"), "old shared copy");
    WriteBytes(m.app + "/PRIVATE.SO", "copy beside the program");
    // Replaces the setting made by Machine for this test. The first folder does not exist, so
    // OLD.SO is found only if the search goes on to the second entry.
    ScopedEnv path("LD_LIBRARY_PATH", m.root.file("none") + ":" + libs.path());
    struct Case {
        const char *name;
        unsigned flags;
        std::string cur, dest;
        unsigned result;
    } cases[] = {
        {"PROG", 0, m.app, m.app, 0},
        {"NEW.SO", VffIsSharedFile, m.shared, m.shared, 0},
        {"OLD.SO", VffIsSharedFile, libs.path(), libs.path(), 0},
        {"PRIVATE.SO", VffIsSharedFile, m.app, m.shared, VffCurrentNotInDest},
    };
    for (const Case &c : cases) {
        std::string cur, dest;
        EXPECT_EQ(VerFindFile(c.flags, c.name, m.app, cur, dest), c.result) << c.name;
        EXPECT_EQ(cur, c.cur) << c.name;
        EXPECT_EQ(dest, c.dest) << c.name;
    }
}

TEST(VerFindFile, RunningProgramIsInUse)
{
    Machine m;
    // A copy is run, so that the file in use is the one in app.
    fs::copy_file(SETUP_SLEEP_PROGRAM, m.app + "/PROG");
    const std::string prog = m.app + "/PROG";
    char *argv[] = {const_cast<char *>(prog.c_str()), const_cast<char *>("30"), nullptr};
    pid_t pid = 0;
    // Has to end the test on failure: pid could still be 0, and kill with pid 0 signals the whole
    // process group of the test.
    ASSERT_EQ(::posix_spawn(&pid, prog.c_str(), nullptr, nullptr, argv, environ), 0);
    std::string cur, dest;
    unsigned result = 0;
    // Asks up to 100 times, 20 ms apart, so about two seconds at most. The program is started with
    // the argument 30 to outlast that.
    for (int i = 0; i < 100 && result != VffFileInUse; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        result = VerFindFile(0, "PROG", m.app, cur, dest);
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    EXPECT_EQ(result, VffFileInUse);
    // Holds only once the process has really ended, which is why waitpid comes before it; kill
    // alone does not wait.
    EXPECT_EQ(VerFindFile(0, "PROG", m.app, cur, dest), 0u);
}

// Passes app as both destination and current folder, so an installed copy is replaced in place.
// Tests with differing folders call VerInstallFile directly.
unsigned Install(const Machine &m, unsigned flags, const std::string &src, const std::string &dest, std::string &tmp)
{
    return VerInstallFile(flags, src, dest, m.dist, m.app, m.app, tmp);
}

TEST(VerInstallFile, FreshFilesAreInstalledWithTheirMode)
{
    Machine m;
    fs::copy_file(SETUP_SLEEP_PROGRAM, m.dist + "/PROG_");
    WriteBytes(m.dist + "/RUN_", "#!/bin/sh\necho hi\n");
    WriteBytes(m.dist + "/TEXT_", "text");
    const std::pair<const char *, bool> cases[] = {{"PROG", true}, {"RUN", true}, {"TEXT", false}};
    for (const auto &[name, executable] : cases) {
        std::string tmp;
        ASSERT_EQ(Install(m, ViffDontDeleteOld, std::string(name) + "_", name, tmp), 0u) << name;
        EXPECT_TRUE(tmp.empty()) << name;
        // ReadBytes returns an optional, so two unreadable files would also compare equal; the
        // stat below proves that the installed file exists.
        EXPECT_EQ(ReadBytes(m.app + "/" + name), ReadBytes(m.dist + "/" + name + "_")) << name;
        struct stat st {};
        ASSERT_EQ(::stat((m.app + "/" + name).c_str(), &st), 0);
        EXPECT_EQ((st.st_mode & S_IXUSR) != 0, executable) << name;
    }
    EXPECT_TRUE(m.temporaries(m.app).empty());
}

TEST(VerInstallFile, VersionMismatchLeavesTemporaryUntilForced)
{
    // The fifth value is the language. english has the same number as newer, so that case differs
    // by language alone and must not report VifSourceOlder.
    const PeVersion older{1, 0, 0, 0}, newer{2, 0, 0, 0}, english{2, 0, 0, 0, 0x0409}, newest{3, 0, 0, 0};
    struct Case {
        const char *name;
        const PeVersion *installed, *incoming;
        unsigned result;
    } cases[] = {
        {"older over newer", &newer, &older, VifTempFileLeft | VifMismatch | VifSourceOlder},
        {"other language", &newer, &english, VifTempFileLeft | VifMismatch | VifDifferentLanguage},
        {"newer over older", &newer, &newest, 0},
        {"same version", &newer, &newer, 0},
        {"installed without version", nullptr, &older, 0},
    };
    for (const Case &c : cases) {
        // A new tree for each case, so no temporary file of an earlier case can be counted.
        Machine m;
        WriteBytes(m.app + "/PROG.EXE", BuildPe(c.installed));
        WriteBytes(m.dist + "/PROG.EX_", BuildPe(c.incoming));
        std::string tmp;
        ASSERT_EQ(Install(m, ViffDontDeleteOld, "PROG.EX_", "PROG.EXE", tmp), c.result) << c.name;
        if (c.result == 0) {
            EXPECT_EQ(ReadBytes(m.app + "/PROG.EXE"), BuildPe(c.incoming)) << c.name;
            continue;
        }
        EXPECT_EQ(ReadBytes(m.app + "/PROG.EXE"), BuildPe(c.installed)) << c.name;
        EXPECT_EQ(m.temporaries(m.app), std::vector<std::string>{tmp}) << c.name;
        EXPECT_EQ(ReadBytes(m.app + "/" + tmp), BuildPe(c.incoming)) << c.name;
        // tmp still names the file left by the refused call. After the forced call the new
        // contents are in place and that file is gone.
        ASSERT_EQ(Install(m, ViffForceInstall, "PROG.EX_", "PROG.EXE", tmp), 0u) << c.name;
        EXPECT_EQ(ReadBytes(m.app + "/PROG.EXE"), BuildPe(c.incoming)) << c.name;
        EXPECT_TRUE(m.temporaries(m.app).empty()) << c.name;
    }
}

TEST(VerInstallFile, CurrentCopyOutsideTheDestination)
{
    for (const unsigned flags : {0u, ViffDontDeleteOld}) {
        Machine m;
        WriteBytes(m.app + "/LIB.SO", "private copy");
        WriteBytes(m.dist + "/LIB.SO", "shared copy");
        std::string tmp;
        ASSERT_EQ(VerInstallFile(flags, "LIB.SO", "LIB.SO", m.dist, m.shared, m.app, tmp), 0u);
        EXPECT_EQ(ReadBytes(m.shared + "/LIB.SO"), "shared copy");
        // Without ViffDontDeleteOld the copy in app is removed once the shared one is installed;
        // with the flag it stays.
        EXPECT_EQ(ReadBytes(m.app + "/LIB.SO").has_value(), flags == ViffDontDeleteOld) << flags;
    }
}

TEST(VerInstallFile, Failures)
{
    Machine m;
    WriteBytes(m.dist + "/PROG", "program");
    std::string tmp;
    EXPECT_EQ(Install(m, 0, "MISSING", "PROG", tmp), VifCannotReadSource);
    EXPECT_TRUE(m.temporaries(m.app).empty());
    EXPECT_EQ(VerInstallFile(0, "PROG", "PROG", m.dist, m.root.file("gone"), m.root.file("gone"), tmp),
              VifCannotCreate);
    fs::create_directory(m.app + "/DIR");
    // The file makes the directory non-empty, so neither a rename onto it nor a plain remove can
    // clear the name.
    WriteBytes(m.app + "/DIR/x", "a directory in the way");
    EXPECT_EQ(Install(m, 0, "PROG", "DIR", tmp), VifCannotRename);
    EXPECT_TRUE(m.temporaries(m.app).empty());
}

}  // namespace
}  // namespace setup
