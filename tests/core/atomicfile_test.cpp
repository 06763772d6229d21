// Saving without risk to the previous file: failures at each step of the
// commit (write, sync, rename), file systems without unnamed files, targets
// that are hard-linked or in a folder that takes no new file (written in place
// behind a synced copy), long names, special files, and the signals that end a
// save half-way. After each the folder holds the old or the new file, complete,
// and nothing else.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <random>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include "formats/CTavirDoc.h"
#include "formats/atomicFile.h"
#include "resources/strings/stringTable.h"
#include "tests/core/storeRows.h"
#include "tests/core/messageCountingUi.h"
#include "tests/core/testDir.h"
#include "tests/core/writerOps.h"

using namespace tavir;

namespace {

void fill(CTavirDoc &doc, int records, const std::string &tag = "neu")
{
    PersonList &db = doc.Database();
    db.SetFieldName(0, "Name");
    db.SetFieldName(1, "Ort");
    for (int r = 0; r < records; ++r) {
        auto p = std::make_unique<Person>(2);
        p->SetValueKeepTime(0, tag + " " + std::to_string(r));
        p->SetValueKeepTime(1, std::string(200, 'o'));
        p->SetChangeTime(900000000 + r);  // the same bytes in every save
        db.AppendRecord(std::move(p));
    }
    doc.SetModifiedFlag(true);
}

ino_t inodeOf(const std::string &path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

class AtomicSave : public ::testing::Test {
protected:
    TestDir dir;
    TestDir cache;
    ScopedEnv cacheHome{"XDG_CACHE_HOME", cache.path()};
    ScopedEnv configHome{"XDG_CONFIG_HOME", cache.path()};
    MessageCountingUi ui;
    const std::string old = "the previous contents, which must survive";

    // Saves a document of records as path with the given double in place.
    bool save(const std::string &path, AtomicWriterOps &ops, int records = 50)
    {
        CTavirDoc doc;
        doc.SetUi(&ui);
        fill(doc, records);
        ScopedWriterOps scope(ops);
        return doc.SaveByType(path, 0);
    }
    std::vector<std::string> backups() const
    {
        const std::string folder = cache.file("tavir");
        return std::filesystem::exists(folder) ? filesIn(folder) : std::vector<std::string>{};
    }
};

}  // namespace

// A failure at each step of the commit: the save fails with the disk's message,
// the old file is unchanged and no temporary file remains.
TEST_F(AtomicSave, EachFailingStepKeepsTheOldFileAndLeavesNothing)
{
    const struct {
        const char *name;
        FailingWriterOps ops;
        unsigned message;
    } cases[] = {
        {"write fails",
         [] {
             FailingWriterOps o;
             o.writeError = ENOSPC;
             o.writeAfter = 1000;
             return o;
         }(),
         ids::SaveFailed},
        {"sync fails",
         [] {
             FailingWriterOps o;
             o.syncError = EIO;
             return o;
         }(),
         ids::SaveIoError},
        {"rename fails",
         [] {
             FailingWriterOps o;
             o.renameError = EACCES;
             return o;
         }(),
         ids::SaveAccessDenied},
        {"sync fails, named fallback",
         [] {
             FailingWriterOps o;
             o.unnamedError = EOPNOTSUPP;
             o.syncError = EIO;
             return o;
         }(),
         ids::SaveIoError},
        {"rename fails, named fallback",
         [] {
             FailingWriterOps o;
             o.unnamedError = EOPNOTSUPP;
             o.renameError = EXDEV;
             return o;
         }(),
         ids::SaveFailed},
    };
    for (auto c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.file("kunden.tvx");
        writeAll(path, old);
        ui.messages.clear();
        EXPECT_FALSE(save(path, c.ops));
        EXPECT_EQ(ui.messages, std::vector<unsigned>{c.message});
        EXPECT_EQ(readAll(path), old);
        EXPECT_EQ(filesIn(dir.path()), std::vector<std::string>{"kunden.tvx"});
    }
}

// A save of more than a megabyte hands its pages to the disk on a second thread
// while it writes: whether it succeeds, fails half-way or at the sync, new or
// in place behind a hard link, the folder then holds the new file complete or
// the old one unchanged, and nothing else.
TEST_F(AtomicSave, LargeSavesEndWithTheOldOrTheWholeNewFile)
{
    constexpr int records = MaxRecords;  // 1.3 MB
    const struct {
        const char *name;
        int writeError;
        int syncError;
        bool hardLinked;
    } cases[] = {
        {"saved", 0, 0, false},
        {"write fails after 1.2 MB", ENOSPC, 0, false},
        {"sync fails", 0, EIO, false},
        {"saved in place", 0, 0, true},
        {"write in place fails after 1.2 MB", ENOSPC, 0, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TestDir folder;
        const std::string path = folder.file("kunden.tvx");
        writeAll(path, old);
        if (c.hardLinked) {
            ASSERT_EQ(::link(path.c_str(), folder.file("auch.tvx").c_str()), 0);
        }
        FailingWriterOps ops;
        ops.writeError = c.writeError;
        ops.writeAfter = (size_t(12) << 20) / 10;
        ops.syncError = c.syncError;
        const bool saved = save(path, ops, records);
        EXPECT_EQ(saved, c.writeError == 0 && c.syncError == 0);
        if (saved) {
            CTavirDoc back;
            ASSERT_TRUE(back.OnOpenDocument(path));
            EXPECT_EQ(back.Database().GetRecordCount(), records);
            EXPECT_EQ(back.Database().GetAt(back.Database().GetTailPosition()).GetValue(0),
                      "neu " + std::to_string(records - 1));
        } else {
            EXPECT_EQ(readAll(path), old);
        }
        const std::vector<std::string> expected =
            c.hardLinked ? std::vector<std::string>{"auch.tvx", "kunden.tvx"} : std::vector<std::string>{"kunden.tvx"};
        EXPECT_EQ(filesIn(folder.path()), expected);
        EXPECT_TRUE(backups().empty());
    }
}

// A successful save syncs the file before it takes the target's place.
TEST_F(AtomicSave, TheNewFileIsSyncedBeforeItIsRenamed)
{
    for (int unnamed : {0, EOPNOTSUPP}) {
        SCOPED_TRACE(unnamed ? "named" : "unnamed");
        const std::string path = dir.file("kunden.tvx");
        writeAll(path, old);
        FailingWriterOps ops;
        ops.unnamedError = unnamed;
        ASSERT_TRUE(save(path, ops, 3));
        EXPECT_EQ(ops.syncs, 1);
        CTavirDoc back;
        ASSERT_TRUE(back.OnOpenDocument(path));
        EXPECT_EQ(back.Database().GetRecordCount(), 3);
        EXPECT_EQ(filesIn(dir.path()), std::vector<std::string>{"kunden.tvx"});
    }
}

// The target turned into a folder with a file in it while the save was being
// written: the rename fails, nothing of the save is left.
TEST_F(AtomicSave, TargetThatBecameAFolderFailsTheCommit)
{
    for (int unnamed : {0, EOPNOTSUPP}) {
        SCOPED_TRACE(unnamed ? "named" : "unnamed");
        const std::string path = dir.file("ziel.tvx");
        writeAll(path, old);
        FailingWriterOps ops;
        ops.unnamedError = unnamed;
        ScopedWriterOps scope(ops);
        AtomicFile file;
        int err = 0;
        ASSERT_TRUE(file.Create(path, &err)) << err;
        ASSERT_TRUE(file.Send("new", 3, &err));
        std::filesystem::remove(path);
        std::filesystem::create_directory(path);
        writeAll(path + "/inside", "x");
        EXPECT_FALSE(file.Commit(&err));
        EXPECT_TRUE(err == EISDIR || err == ENOTEMPTY || err == EEXIST) << err;
        EXPECT_EQ(filesIn(dir.path()), std::vector<std::string>{"ziel.tvx"});
        EXPECT_EQ(readAll(path + "/inside"), "x");
        std::filesystem::remove_all(path);
    }
}

// A name of the longest legal length saves: the temporary name does not grow with it.
TEST_F(AtomicSave, LongestFileNameSaves)
{
    const std::string name = std::string(251, 'n') + ".tvx";
    ASSERT_EQ(name.size(), 255u);
    for (int unnamed : {0, EOPNOTSUPP}) {
        const std::string path = dir.file(name);
        FailingWriterOps ops;
        ops.unnamedError = unnamed;
        EXPECT_TRUE(save(path, ops, 2)) << unnamed;
        EXPECT_TRUE(ui.messages.empty());
        ASSERT_TRUE(save(path, ops, 3)) << unnamed;  // over the existing file
        EXPECT_EQ(filesIn(dir.path()), std::vector<std::string>{name});
        std::filesystem::remove(path);
    }
}

// A target with more than one name, and a writable target in a folder that takes
// no new file, are written in place: every name sees the new content, the file
// keeps its inode, and the copy of the old content is gone afterwards.
TEST_F(AtomicSave, HardLinkedTargetAndClosedFolderAreWrittenInPlace)
{
    const std::string path = dir.file("kunden.tvx");
    const std::string other = dir.file("auch.tvx");
    writeAll(path, old);
    ASSERT_EQ(::link(path.c_str(), other.c_str()), 0);
    const ino_t inode = inodeOf(path);
    AtomicWriterOps real;
    ASSERT_TRUE(save(path, real, 4));
    EXPECT_EQ(inodeOf(path), inode);
    EXPECT_EQ(readAll(other), readAll(path));
    CTavirDoc back;
    ASSERT_TRUE(back.OnOpenDocument(other));
    EXPECT_EQ(back.Database().GetRecordCount(), 4);
    EXPECT_TRUE(backups().empty());
    EXPECT_EQ(filesIn(dir.path()), (std::vector<std::string>{"auch.tvx", "kunden.tvx"}));

    // The folder refuses new files (as a folder without write permission does).
    std::filesystem::remove(other);
    FailingWriterOps closed;
    closed.unnamedError = EACCES;
    ASSERT_TRUE(save(path, closed, 5));
    EXPECT_EQ(inodeOf(path), inode);
    CTavirDoc back2;
    ASSERT_TRUE(back2.OnOpenDocument(path));
    EXPECT_EQ(back2.Database().GetRecordCount(), 5);
    EXPECT_TRUE(backups().empty());
    // A new file in such a folder cannot be made at all.
    EXPECT_FALSE(save(dir.file("neu.tvx"), closed, 1));
    EXPECT_EQ(ui.messages, std::vector<unsigned>{ids::SaveAccessDenied});
}

// A real folder without write permission (only meaningful without the
// superuser's rights, which pass every permission check).
TEST_F(AtomicSave, WritableFileInAReadOnlyFolderIsSaved)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "the superuser may write into every folder";
    const std::string sub = dir.file("ro");
    std::filesystem::create_directory(sub);
    const std::string path = sub + "/kunden.tvx";
    writeAll(path, old);
    ::chmod(sub.c_str(), 0555);
    AtomicWriterOps real;
    const bool saved = save(path, real, 3);
    ::chmod(sub.c_str(), 0755);
    ASSERT_TRUE(saved);
    EXPECT_NE(readAll(path), old);
    EXPECT_TRUE(backups().empty());
}

// A failed in-place write puts the old content back from the copy and
// reports the disk's own error; so does a failed sync.
TEST_F(AtomicSave, FailedInPlaceWritePutsTheOldContentBack)
{
    const struct {
        const char *name;
        int writeError, syncError;
        unsigned message;
    } cases[] = {
        {"disk full", ENOSPC, 0, ids::DiskFull},
        {"sync fails", 0, EIO, ids::SaveIoError},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.file("kunden.tvx");
        const std::string other = dir.file("auch.tvx");
        writeAll(path, old);
        ASSERT_EQ(::link(path.c_str(), other.c_str()), 0);
        FailingWriterOps ops;
        ops.writeError = c.writeError;
        ops.writeAfter = 5;
        // The copy of the old content must reach the disk: only the target's sync fails.
        struct SecondSyncFails : FailingWriterOps {
            int failing = 0;
            int Sync(int fd) override { return ++syncs == 2 && failing ? (errno = failing, -1) : ::fdatasync(fd); }
        } syncs;
        syncs.failing = c.syncError;
        AtomicWriterOps &use = c.syncError ? static_cast<AtomicWriterOps &>(syncs) : ops;
        ui.messages.clear();
        EXPECT_FALSE(save(path, use, 300));
        EXPECT_EQ(ui.messages, std::vector<unsigned>{c.message});
        EXPECT_EQ(readAll(path), old);
        EXPECT_EQ(readAll(other), old);
        EXPECT_TRUE(backups().empty());
        EXPECT_EQ(filesIn(dir.path()), (std::vector<std::string>{"auch.tvx", "kunden.tvx"}));
        std::filesystem::remove(other);
    }
}

// A FIFO or a socket is refused at once (opening a FIFO would wait for a
// reader); a device such as /dev/null can still be written.
TEST_F(AtomicSave, FifoAndSocketAreRefused)
{
    const std::string fifo = dir.file("pipe.tvx");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string sock = dir.file("sock.tvx");
    const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    ASSERT_LT(sock.size(), sizeof addr.sun_path);
    std::copy(sock.begin(), sock.end(), addr.sun_path);
    ASSERT_EQ(::bind(s, reinterpret_cast<sockaddr *>(&addr), sizeof addr), 0);
    AtomicWriterOps real;
    for (const std::string &path : {fifo, sock}) {
        ui.messages.clear();
        EXPECT_FALSE(save(path, real, 2)) << path;
        EXPECT_EQ(ui.messages, std::vector<unsigned>{ids::SaveIoError}) << path;
    }
    ::close(s);
    EXPECT_TRUE(save("/dev/null", real, 2));
    EXPECT_EQ(filesIn(dir.path()), (std::vector<std::string>{"pipe.tvx", "sock.tvx"}));
}

namespace {

// A write double that sends the process a signal once enough bytes went through.
struct SignalingOps : FailingWriterOps {
    int signal = SIGTERM;
    size_t after = 0;
    ssize_t Write(int fd, const void *data, size_t n) override
    {
        if (written >= after)
            ::raise(signal);
        return FailingWriterOps::Write(fd, data, n);
    }
};

// Runs a save in a child process that signal ends half-way; returns the
// child's wait status.
int saveInChild(const std::string &path, SignalingOps ops, int records)
{
    const pid_t pid = ::fork();
    if (pid == 0) {
        // A background job may start with some of them ignored.
        for (int sig : {SIGTERM, SIGHUP, SIGINT})
            ::signal(sig, SIG_DFL);
        CTavirDoc doc;
        fill(doc, records);
        ScopedWriterOps scope(ops);
        const bool saved = doc.SaveByType(path, 0);
        ::_exit(saved ? 0 : 1);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return status;
}

}  // namespace

// The signals that can be caught end the save without litter: a named
// temporary file is removed, a file written in place gets its old content
// back; the signal still ends the program.
TEST_F(AtomicSave, CaughtSignalsLeaveTheOldFileAndNothingElse)
{
    for (int sig : {SIGTERM, SIGHUP, SIGINT}) {
        for (const char *how : {"unnamed", "named", "in place"}) {
            SCOPED_TRACE(std::string(how) + " " + std::to_string(sig));
            const std::string path = dir.file("kunden.tvx");
            writeAll(path, old);
            if (std::string(how) == "in place") {
                ASSERT_EQ(::link(path.c_str(), dir.file("auch.tvx").c_str()), 0);
            }
            SignalingOps ops;
            ops.signal = sig;
            ops.after = 70000;
            if (std::string(how) == "named")
                ops.unnamedError = EOPNOTSUPP;
            const int status = saveInChild(path, ops, 2000);
            EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << status;
            EXPECT_EQ(readAll(path), old);
            const std::vector<std::string> expected = std::string(how) == "in place"
                                                          ? std::vector<std::string>{"auch.tvx", "kunden.tvx"}
                                                          : std::vector<std::string>{"kunden.tvx"};
            EXPECT_EQ(filesIn(dir.path()), expected);
            EXPECT_TRUE(backups().empty());
            std::filesystem::remove(dir.file("auch.tvx"));
        }
    }
}

// A file size limit fails the save with the message of a full disk instead of
// ending the program, and the old file stays.
TEST_F(AtomicSave, FileSizeLimitIsADiskFullMessage)
{
    const std::string path = dir.file("kunden.tvx");
    writeAll(path, old);
    const pid_t pid = ::fork();
    if (pid == 0) {
        const struct rlimit limit = {200000, 200000};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        CTavirDoc doc;
        MessageCountingUi childUi;
        doc.SetUi(&childUi);
        fill(doc, 3000);
        const bool saved = doc.SaveByType(path, 0);
        ::_exit(saved ? 0 : childUi.messages == std::vector<unsigned>{ids::SaveFailed} ? 3 : 4);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 3);
    EXPECT_EQ(readAll(path), old);
    EXPECT_EQ(filesIn(dir.path()), std::vector<std::string>{"kunden.tvx"});
}

// A save killed (SIGKILL, which nothing can catch) at a random moment leaves
// the old file or the new one, complete, and nothing else in the folder but,
// rarely, a complete copy of the new file when the kill falls between its
// naming and the rename.
TEST_F(AtomicSave, SaveKilledAtRandomMomentsLeavesOldOrNewFile)
{
    const std::string path = dir.file("kunden.tvx");
    {
        CTavirDoc first;
        fill(first, 1500, "alt");
        ASSERT_TRUE(first.SaveByType(path, 0));
    }
    const std::string oldBytes = readAll(path);
    std::string newBytes;
    {
        CTavirDoc second;
        fill(second, 1500, "neu");
        ASSERT_TRUE(second.SaveByType(dir.file("neu.tvx"), 0));
        newBytes = readAll(dir.file("neu.tvx"));
        std::filesystem::remove(dir.file("neu.tvx"));
    }
    // How long one save takes here (the filling left out), so that the kills
    // fall across all of it. Timing differs from machine to machine and from
    // run to run, so the span is also narrowed or widened while the test runs
    // whenever ten kills in a row fell on the same side of the rename.
    long span = 0;
    {
        CTavirDoc probe;
        fill(probe, 1500, "neu");
        const auto began = std::chrono::steady_clock::now();
        ASSERT_TRUE(probe.SaveByType(dir.file("probe.tvx"), 0));
        span =
            2 * std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - began).count();
        std::filesystem::remove(dir.file("probe.tvx"));
    }
    span = std::max<long>(span, 20);
    std::mt19937 random(12345);
    int runs = 0, sawOld = 0, sawNew = 0, betweenNameAndRename = 0;
    int recentOld = 0, recentNew = 0;
    while (runs < 600 && (runs < 40 || sawOld < 3 || sawNew < 3)) {
        ++runs;
        writeAll(path, oldBytes);
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        const pid_t pid = ::fork();
        if (pid == 0) {
            CTavirDoc doc;
            fill(doc, 1500, "neu");
            ::write(ready[1], "r", 1);
            doc.SaveByType(path, 0);
            ::_exit(0);
        }
        char c;
        ASSERT_EQ(::read(ready[0], &c, 1), 1);
        ::close(ready[0]);
        ::close(ready[1]);
        ::usleep(static_cast<useconds_t>(random() % static_cast<unsigned long>(span)));
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        const std::string now = readAll(path);
        ASSERT_TRUE(now == oldBytes || now == newBytes) << "run " << runs << ": " << now.size() << " bytes";
        if (now == oldBytes) {
            ++sawOld;
            ++recentOld;
        } else {
            ++sawNew;
            ++recentNew;
        }
        std::vector<std::string> files = filesIn(dir.path());
        // The one moment a kill can leave something behind: the new file was
        // named and not yet renamed over the old one (two system calls).
        if (files.size() == 2 && files[0].rfind(".tavir-", 0) == 0 && files[0].size() == 13 &&
            readAll(dir.file(files[0])) == newBytes && now == oldBytes) {
            ++betweenNameAndRename;
            std::filesystem::remove(dir.file(files[0]));
            files.erase(files.begin());
        }
        ASSERT_EQ(files, std::vector<std::string>{"kunden.tvx"}) << "run " << runs;
        if (recentOld + recentNew == 10) {
            if (recentOld == 0)
                span = std::max<long>(span / 2, 20);
            else if (recentNew == 0)
                span *= 2;
            recentOld = recentNew = 0;
        }
    }
    // The kills fell before and after the rename.
    EXPECT_GE(sawOld, 3) << runs << " runs, last span " << span << " us";
    EXPECT_GE(sawNew, 3) << runs << " runs, last span " << span << " us";
    // Only a small part of the save lies between naming the new file and
    // renaming it over the old one.
    EXPECT_LE(betweenNameAndRename, std::max(2, runs / 10));
}
