#include "formats/atomicFile.h"

#include "platform/threadPlacement.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <condition_variable>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <new>
#include <random>
#include <sys/stat.h>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <vector>

namespace tavir {
namespace {

constexpr size_t kWritebackChunk = size_t(1) << 20;
// The temporary name is short whatever the target's, so that a target name of
// the longest legal length still leaves room for it.
constexpr const char *kTempPrefix = ".tavir-";

// The path with symbolic links at its end followed (a dangling link gives the
// path it names, so that saving creates that file).
std::string followLinks(std::string path)
{
    for (int depth = 0; depth < 40; ++depth) {
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            return path;
        std::vector<char> buf(PATH_MAX);
        ssize_t n = ::readlink(path.c_str(), buf.data(), buf.size() - 1);
        if (n <= 0)
            return path;
        std::string link(buf.data(), static_cast<size_t>(n));
        if (link.front() == '/') {
            path = link;
        } else {
            size_t slash = path.find_last_of('/');
            path = (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) + link;
        }
    }
    return path;
}

// The folder part of a path, with its slash ("" for the current folder).
std::string folderOf(const std::string &path)
{
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Makes the entries of a folder durable; a failure here is not the save's (the
// file itself is on disk already).
void syncFolder(const std::string &dir)
{
    int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// Gives the file the owner and group, else at least the group; when neither is
// allowed it keeps the saver's.
void keepOwner(int fd, uid_t uid, gid_t gid)
{
    if (::fchown(fd, uid, gid) == 0)
        return;
    if (::fchown(fd, static_cast<uid_t>(-1), gid) == 0)
        return;
}

mode_t currentUmask()
{
    mode_t m = ::umask(0);
    ::umask(m);
    return m;
}

bool makeFolders(const std::string &path)
{
    for (size_t pos = path.find('/', 1); pos != std::string::npos; pos = path.find('/', pos + 1))
        if (::mkdir(path.substr(0, pos).c_str(), 0700) != 0 && errno != EEXIST)
            return false;
    return ::mkdir(path.c_str(), 0700) == 0 || errno == EEXIST;
}

// Copies all of from (from its start) to the start of to and cuts to there.
// Uses only calls that a signal handler may make.
bool copyAll(int from, int to)
{
    if (::lseek(from, 0, SEEK_SET) < 0 || ::lseek(to, 0, SEEK_SET) < 0 || ::ftruncate(to, 0) != 0)
        return false;
    char buf[16384];
    for (;;) {
        const ssize_t n = ::read(from, buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            return true;
        for (ssize_t done = 0; done < n;) {
            const ssize_t k = ::write(to, buf + done, static_cast<size_t>(n - done));
            if (k < 0 && errno == EINTR)
                continue;
            if (k <= 0)
                return false;
            done += k;
        }
    }
}

AtomicWriterOps &systemOps()
{
    static AtomicWriterOps ops;
    return ops;
}

AtomicWriterOps *&installedOps()
{
    static AtomicWriterOps *ops = nullptr;
    return ops;
}

// --- what a signal that ends the program must still clean up ---------------------
//
// While a save runs, SIGTERM, SIGHUP, SIGINT and SIGQUIT first remove the named
// temporary file (or put the old content of a file saved in place back) and
// then take their previous course; SIGXFSZ is ignored, so that a file size
// limit fails the write (and is reported as a full disk) instead of ending the
// program. Only one save runs at a time in a process.
constexpr int kCleanupSignals[] = {SIGTERM, SIGHUP, SIGINT, SIGQUIT};
struct sigaction previousAction[std::size(kCleanupSignals)];
struct sigaction previousXfsz;
char pendingTemp[PATH_MAX];
char pendingBackup[PATH_MAX];
std::atomic<int> pendingTarget{-1};  // in place: the target being written
std::atomic<int> pendingBackupFd{-1};
std::atomic<bool> pendingTempSet{false};

void onSignal(int sig)
{
    if (pendingTempSet.load())
        ::unlink(pendingTemp);
    const int target = pendingTarget.load();
    const int backup = pendingBackupFd.load();
    if (target >= 0 && backup >= 0 && copyAll(backup, target) && ::fdatasync(target) == 0)
        ::unlink(pendingBackup);
    for (size_t i = 0; i < std::size(kCleanupSignals); ++i)
        if (kCleanupSignals[i] == sig)
            ::sigaction(sig, &previousAction[i], nullptr);
    // Delivered with its previous action once this handler returns.
    ::raise(sig);
}

void installGuard()
{
    struct sigaction action {};
    action.sa_handler = onSignal;
    ::sigemptyset(&action.sa_mask);
    for (int sig : kCleanupSignals)
        ::sigaddset(&action.sa_mask, sig);
    for (size_t i = 0; i < std::size(kCleanupSignals); ++i) {
        ::sigaction(kCleanupSignals[i], nullptr, &previousAction[i]);
        // A signal the program ignores stays ignored.
        if (previousAction[i].sa_handler != SIG_IGN)
            ::sigaction(kCleanupSignals[i], &action, nullptr);
    }
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    ::sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGXFSZ, &ignore, &previousXfsz);
}

void removeGuard()
{
    pendingTempSet.store(false);
    pendingTarget.store(-1);
    pendingBackupFd.store(-1);
    for (size_t i = 0; i < std::size(kCleanupSignals); ++i)
        ::sigaction(kCleanupSignals[i], &previousAction[i], nullptr);
    ::sigaction(SIGXFSZ, &previousXfsz, nullptr);
}

void setPendingTemp(const std::string &path)
{
    pendingTempSet.store(false);
    if (path.size() < sizeof pendingTemp) {
        std::memcpy(pendingTemp, path.c_str(), path.size() + 1);
        pendingTempSet.store(true);
    }
}

// A fresh short name in dir for linking an unnamed file.
std::string randomTempName(const std::string &dir)
{
    static std::minstd_rand random(static_cast<unsigned>(::getpid()) ^ static_cast<unsigned>(::time(nullptr)));
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::string name = dir + kTempPrefix;
    for (int i = 0; i < 6; ++i)
        name += letters[random() % (sizeof letters - 1)];
    return name;
}

// Gives the unnamed file open on fd the name path.
int linkUnnamed(int fd, const std::string &path)
{
    if (::linkat(fd, "", AT_FDCWD, path.c_str(), AT_EMPTY_PATH) == 0)
        return 0;
    const std::string proc = "/proc/self/fd/" + std::to_string(fd);
    return ::linkat(AT_FDCWD, proc.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW);
}

// Closes fd (the last reference to a replaced file) on a thread of its own, so
// that freeing the file's blocks does not hold up the caller.
void releaseLater(int fd)
{
    if (fd < 0)
        return;
    try {
        std::thread([fd] { ::close(fd); }).detach();
    } catch (const std::system_error &) {
        ::close(fd);
    }
}

}  // namespace

// Starts the writeback of a file's dirty pages on a thread of its own whenever
// asked, so that the writer goes on while the pages are handed to the disk.
class AtomicFile::Writeback {
public:
    explicit Writeback(int fd) : fd_(fd) {}
    ~Writeback()
    {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stop_ = true;
        }
        wake_.notify_one();
    }
    bool Start()
    {
        thread_ = StartBeside([this] { run(); });
        return thread_.joinable();
    }
    void Ask()
    {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            asked_ = true;
        }
        wake_.notify_one();
    }

private:
    void run()
    {
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            wake_.wait(lock, [this] { return asked_ || stop_; });
            if (!asked_)
                return;
            asked_ = false;
            lock.unlock();
            ::sync_file_range(fd_, 0, 0, SYNC_FILE_RANGE_WRITE);
            lock.lock();
        }
    }

    const int fd_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool asked_ = false;
    bool stop_ = false;
    std::jthread thread_;  // last: joined first
};

void AtomicFile::stopWriteback()
{
    writeback_.reset();
}

int AtomicWriterOps::OpenUnnamed(const std::string &dir)
{
    return ::open(dir.empty() ? "." : dir.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
}

int AtomicWriterOps::OpenNamed(std::string &pathTemplate)
{
    return ::mkostemp(pathTemplate.data(), O_CLOEXEC);
}

ssize_t AtomicWriterOps::Write(int fd, const void *data, size_t n)
{
    return ::write(fd, data, n);
}

int AtomicWriterOps::Sync(int fd)
{
    return ::fdatasync(fd);
}

int AtomicWriterOps::Rename(const std::string &from, const std::string &to)
{
    return ::rename(from.c_str(), to.c_str());
}

AtomicWriterOps &CurrentAtomicWriterOps()
{
    return installedOps() ? *installedOps() : systemOps();
}

AtomicWriterOps *SetAtomicWriterOps(AtomicWriterOps *ops)
{
    AtomicWriterOps *was = installedOps();
    installedOps() = ops;
    return was;
}

bool IsWritableFile(const std::string &path, int *err)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || ::access(path.c_str(), W_OK) != 0) {
        *err = errno;
        return false;
    }
    // A file without any write permission is read-only for everyone, the
    // superuser included (whom access() lets through).
    if ((st.st_mode & 0222) == 0) {
        *err = EACCES;
        return false;
    }
    return true;
}

std::string AtomicFile::BackupFolder()
{
    const char *xdg = std::getenv("XDG_CACHE_HOME");
    if (xdg && *xdg == '/')
        return std::string(xdg) + "/tavir";
    const char *home = std::getenv("HOME");
    return std::string(home && *home ? home : ".") + "/.cache/tavir";
}

AtomicFile::AtomicFile() = default;

AtomicFile::~AtomicFile()
{
    Abort();
}

bool AtomicFile::Create(const std::string &target, int *err)
{
    target_ = followLinks(target);
    dir_ = folderOf(target_);
    bool manyNames = false;
    struct stat st {};
    if (::stat(target_.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) {
            *err = EISDIR;
            return false;
        }
        if (S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode)) {
            // Opening a FIFO would wait for a reader; neither can hold a database.
            *err = ESPIPE;
            return false;
        }
        if (!IsWritableFile(target_, err))
            return false;
        if (!S_ISREG(st.st_mode)) {
            // A device cannot be replaced by a renamed file (and must not be): it
            // is written directly. Without waiting, in case it changed into a FIFO.
            fd_ = ::open(target_.c_str(), O_WRONLY | O_CLOEXEC | O_NONBLOCK);
            struct stat now {};
            if (fd_ >= 0 && (::fstat(fd_, &now) != 0 || S_ISFIFO(now.st_mode) || S_ISSOCK(now.st_mode))) {
                ::close(fd_);
                fd_ = -1;
                errno = ESPIPE;
            }
            if (fd_ < 0 || ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) & ~O_NONBLOCK) != 0) {
                *err = errno;
                return false;
            }
            mode_ = Mode::Direct;
            return true;
        }
        targetExisted_ = true;
        targetMode_ = st.st_mode & 07777;
        targetUid_ = st.st_uid;
        targetGid_ = st.st_gid;
        manyNames = st.st_nlink > 1;
    } else if (errno != ENOENT) {
        *err = errno;
        return false;
    }
    // Every name of a hard-linked file must see the new content: it is written
    // in place, as is a file whose folder takes no new file.
    if (manyNames)
        return createInPlace(err);
    AtomicWriterOps &ops = CurrentAtomicWriterOps();
    installGuard();
    guarded_ = true;
    fd_ = ops.OpenUnnamed(dir_);
    if (fd_ >= 0) {
        mode_ = Mode::Unnamed;
        return true;
    }
    // A file system without unnamed files gets a named one, removed again by the
    // signals that can be caught.
    int openError = errno;
    if (openError == EOPNOTSUPP || openError == EISDIR || openError == EINVAL) {
        std::string name = dir_ + kTempPrefix + "XXXXXX";
        fd_ = ops.OpenNamed(name);
        if (fd_ >= 0) {
            temp_ = name;
            setPendingTemp(temp_);
            mode_ = Mode::Named;
            return true;
        }
        openError = errno;
    }
    if (targetExisted_ && (openError == EACCES || openError == EPERM)) {
        removeGuard();
        guarded_ = false;
        return createInPlace(err);
    }
    *err = openError;
    finish();
    return false;
}

// The old content first goes to a synced copy in the backup folder; only then
// is the target emptied for the new content.
bool AtomicFile::createInPlace(int *err)
{
    AtomicWriterOps &ops = CurrentAtomicWriterOps();
    const std::string folder = BackupFolder();
    std::string name = folder + "/save-XXXXXX";
    int old = -1;
    // Before the target is touched a failure only removes the copy.
    auto fail = [&](int e) {
        *err = e;
        if (old >= 0)
            ::close(old);
        if (!backup_.empty())
            ::unlink(backup_.c_str());
        backup_.clear();
        finish();
        return false;
    };
    if (!makeFolders(folder))
        return fail(errno);
    old = ::open(target_.c_str(), O_RDONLY | O_CLOEXEC);
    if (old < 0)
        return fail(errno);
    backupFd_ = ops.OpenNamed(name);
    if (backupFd_ < 0)
        return fail(errno);
    backup_ = name;
    if (!copyAll(old, backupFd_))
        return fail(errno != 0 ? errno : EIO);
    if (ops.Sync(backupFd_) != 0)
        return fail(errno);
    syncFolder(folder);
    ::close(old);
    old = -1;
    fd_ = ::open(target_.c_str(), O_RDWR | O_CLOEXEC);
    if (fd_ < 0)
        return fail(errno);
    mode_ = Mode::InPlace;
    if (backup_.size() < sizeof pendingBackup)
        std::memcpy(pendingBackup, backup_.c_str(), backup_.size() + 1);
    installGuard();
    guarded_ = true;
    pendingBackupFd.store(backupFd_);
    pendingTarget.store(fd_);
    if (::ftruncate(fd_, 0) != 0) {
        const int e = errno;
        Abort();
        *err = e;
        return false;
    }
    return true;
}

bool AtomicFile::Send(const char *data, size_t n, int *err)
{
    AtomicWriterOps &ops = CurrentAtomicWriterOps();
    for (size_t done = 0; done < n;) {
        const ssize_t k = ops.Write(fd_, data + done, n - done);
        if (k < 0 && errno == EINTR)
            continue;
        if (k <= 0) {
            *err = k < 0 ? errno : EIO;
            return false;
        }
        done += static_cast<size_t>(k);
    }
    unflushed_ += n;
    if (unflushed_ >= kWritebackChunk && mode_ != Mode::Direct) {
        // Starts writing the dirty pages out now, without waiting for them
        // (handing them to the disk took a tenth of the save on this thread).
        if (!writeback_) {
            try {
                writeback_ = std::make_unique<Writeback>(fd_);
                if (!writeback_->Start())
                    writeback_.reset();
            } catch (const std::bad_alloc &) {}
        }
        if (writeback_)
            writeback_->Ask();
        else
            ::sync_file_range(fd_, 0, 0, SYNC_FILE_RANGE_WRITE);
        unflushed_ = 0;
    }
    return true;
}

bool AtomicFile::Commit(int *err)
{
    stopWriteback();
    AtomicWriterOps &ops = CurrentAtomicWriterOps();
    if (mode_ == Mode::Direct) {
        const int fd = fd_;
        fd_ = -1;
        mode_ = Mode::None;
        if (::close(fd) != 0) {
            *err = errno;
            return false;
        }
        return true;
    }
    auto fail = [&](int e) {
        *err = e;
        Abort();
        return false;
    };
    if (mode_ == Mode::InPlace) {
        if (ops.Sync(fd_) != 0)
            return fail(errno);
        const int fd = fd_;
        fd_ = -1;
        if (::close(fd) != 0) {
            // The content is synced; a late error still puts the old one back.
            const int e = errno;
            fd_ = ::open(target_.c_str(), O_RDWR | O_CLOEXEC);
            return fail(e);
        }
        ::unlink(backup_.c_str());
        ::close(backupFd_);
        backupFd_ = -1;
        backup_.clear();
        finish();
        return true;
    }
    const mode_t mode = targetExisted_ ? targetMode_ : (0666 & ~currentUmask());
    if (targetExisted_) {
        // The replaced file keeps its owner and group where this process may give
        // them (the superuser saving a user's file); otherwise the saver's stay.
        // Before the mode, since a change of owner clears the set-id bits.
        keepOwner(fd_, targetUid_, targetGid_);
    }
    if (::fchmod(fd_, mode) != 0 || ops.Sync(fd_) != 0)
        return fail(errno);
    // The replaced file's blocks are freed when its last reference goes: held
    // open here, that happens after the save instead of inside the rename,
    // where it costs as much as a large part of the save (more with discard).
    int replaced = -1;
    if (targetExisted_) {
        replaced = ::open(target_.c_str(), O_RDONLY | O_CLOEXEC | O_NOATIME);
        if (replaced < 0 && errno == EPERM)  // not the owner's file
            replaced = ::open(target_.c_str(), O_RDONLY | O_CLOEXEC);
    }
    auto failKeeping = [&](int e) {
        if (replaced >= 0)
            ::close(replaced);
        return fail(e);
    };
    if (mode_ == Mode::Unnamed) {
        // A new target gets its name at once. Otherwise the file is named just
        // before the rename, with nothing in between: only a kill that nothing
        // can catch, between these two calls, leaves the named copy behind.
        if (targetExisted_ || linkUnnamed(fd_, target_) != 0) {
            for (int attempt = 0;; ++attempt) {
                const std::string name = randomTempName(dir_);
                if (linkUnnamed(fd_, name) == 0) {
                    temp_ = name;
                    break;
                }
                if (errno != EEXIST || attempt == 100)
                    return failKeeping(errno);
            }
            if (ops.Rename(temp_, target_) != 0)
                return failKeeping(errno);
            temp_.clear();
        }
        ::close(fd_);  // synced already: nothing can fail here any more
        fd_ = -1;
    } else {
        const int fd = fd_;
        fd_ = -1;
        if (::close(fd) != 0)
            return failKeeping(errno);
        if (ops.Rename(temp_, target_) != 0)
            return failKeeping(errno);
        temp_.clear();
    }
    syncFolder(dir_);
    finish();
    releaseLater(replaced);
    return true;
}

bool AtomicFile::restoreInPlace()
{
    if (fd_ < 0)
        fd_ = ::open(target_.c_str(), O_RDWR | O_CLOEXEC);
    return fd_ >= 0 && backupFd_ >= 0 && copyAll(backupFd_, fd_) && ::fdatasync(fd_) == 0;
}

void AtomicFile::Abort()
{
    stopWriteback();
    if (mode_ == Mode::InPlace) {
        // The copy stays where it is when the old content cannot be put back.
        if (restoreInPlace() && !backup_.empty())
            ::unlink(backup_.c_str());
        backup_.clear();
    }
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (!temp_.empty()) {
        ::unlink(temp_.c_str());
        temp_.clear();
    }
    finish();
}

void AtomicFile::finish()
{
    if (guarded_) {
        removeGuard();
        guarded_ = false;
    }
    if (backupFd_ >= 0) {
        ::close(backupFd_);
        backupFd_ = -1;
    }
    mode_ = Mode::None;
}

}  // namespace tavir
