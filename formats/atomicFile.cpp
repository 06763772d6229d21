#include "formats/atomicFile.h"

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace tavir {
namespace {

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

std::string &writeDeviceForTesting()
{
    static std::string device;
    return device;
}

// Makes the directory entry of a rename durable; a failure here is not the
// save's (the file itself is on disk already).
void syncDirectory(const std::string &file)
{
    size_t slash = file.find_last_of('/');
    std::string dir = slash == std::string::npos ? std::string(".") : file.substr(0, slash + 1);
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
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

}  // namespace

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

AtomicFile::~AtomicFile()
{
    Abort();
}

bool AtomicFile::Create(const std::string &target, int *err)
{
    target_ = followLinks(target);
    struct stat st {};
    if (::stat(target_.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) {
            *err = EISDIR;
            return false;
        }
        if (!IsWritableFile(target_, err))
            return false;
        if (!S_ISREG(st.st_mode)) {
            // A device or pipe cannot be replaced by a renamed file (and must not
            // be): it is written directly.
            fd_ = ::open(target_.c_str(), O_WRONLY | O_CLOEXEC);
            if (fd_ < 0) {
                *err = errno;
                return false;
            }
            direct_ = true;
            return true;
        }
        targetExisted_ = true;
        targetMode_ = st.st_mode & 07777;
        targetUid_ = st.st_uid;
        targetGid_ = st.st_gid;
    } else if (errno != ENOENT) {
        *err = errno;
        return false;
    }
    size_t slash = target_.find_last_of('/');
    std::string dir = slash == std::string::npos ? std::string() : target_.substr(0, slash + 1);
    std::string name = slash == std::string::npos ? target_ : target_.substr(slash + 1);
    temp_ = dir + "." + name + ".XXXXXX";
    std::vector<char> buf(temp_.begin(), temp_.end());
    buf.push_back('\0');
    fd_ = ::mkstemp(buf.data());
    if (fd_ < 0) {
        *err = errno;
        temp_.clear();
        return false;
    }
    temp_.assign(buf.data());
    if (!writeDeviceForTesting().empty()) {
        int dev = ::open(writeDeviceForTesting().c_str(), O_WRONLY | O_CLOEXEC);
        if (dev >= 0) {
            ::dup2(dev, fd_);
            ::close(dev);
            onTestDevice_ = true;
        }
    }
    return true;
}

void AtomicFile::SetWriteDeviceForTesting(const std::string &device)
{
    writeDeviceForTesting() = device;
}

bool AtomicFile::Commit(int *err)
{
    if (direct_) {
        const int fd = fd_;
        fd_ = -1;
        if (::close(fd) != 0) {
            *err = errno;
            return false;
        }
        return true;
    }
    mode_t mode = targetExisted_ ? targetMode_ : (0666 & ~currentUmask());
    if (targetExisted_ && !onTestDevice_) {
        // The replaced file keeps its owner and group where this process may give
        // them (the superuser saving a user's file); otherwise the saver's stay.
        // Before the mode, since a change of owner clears the set-id bits.
        keepOwner(fd_, targetUid_, targetGid_);
    }
    // On a test device the mode goes to the temporary file by name, never to the device.
    const int modeSet = onTestDevice_ ? ::chmod(temp_.c_str(), mode) : ::fchmod(fd_, mode);
    if (modeSet != 0 || ::fdatasync(fd_) != 0) {
        *err = errno;
        Abort();
        return false;
    }
    int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0 || ::rename(temp_.c_str(), target_.c_str()) != 0) {
        *err = errno;
        ::unlink(temp_.c_str());
        temp_.clear();
        return false;
    }
    temp_.clear();
    syncDirectory(target_);
    return true;
}

void AtomicFile::Abort()
{
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (!temp_.empty()) {
        ::unlink(temp_.c_str());
        temp_.clear();
    }
}

}  // namespace tavir
