#pragma once
// A file written beside its target and renamed over it only when complete, so
// that a failed save leaves the previous file exactly as it was.
#include <string>

namespace tavir {

// True when path exists and may be written; false with errno in *err. A file
// without any write permission bit counts as read-only for every user.
bool IsWritableFile(const std::string &path, int *err);

class AtomicFile {
public:
    AtomicFile() = default;
    ~AtomicFile();  // an uncommitted file is removed
    AtomicFile(const AtomicFile &) = delete;
    AtomicFile &operator=(const AtomicFile &) = delete;

    // Creates the temporary file in the target's directory (a symbolic link is
    // followed to its target). Fails with errno in *err when the target exists
    // and may not be written, or the directory refuses the file. A target that
    // exists and is not a regular file (a device, a pipe) is opened and written
    // in place instead: it cannot keep a previous version.
    bool Create(const std::string &target, int *err);
    int fd() const { return fd_; }
    // Flushes to disk, gives the file the target's owner and group (as far as
    // this process may) and permissions (new files: 0666 less the umask) and
    // renames it over the target.
    bool Commit(int *err);
    // Removes the temporary file.
    void Abort();

    // Tests: while set, every file created writes to this device instead (for
    // example one that fails each write with ENOSPC); empty turns it off.
    static void SetWriteDeviceForTesting(const std::string &device);

private:
    std::string target_;
    std::string temp_;
    int fd_ = -1;
    bool targetExisted_ = false;
    unsigned targetMode_ = 0;
    unsigned targetUid_ = 0;
    unsigned targetGid_ = 0;
    bool onTestDevice_ = false;
    bool direct_ = false;  // the target is not a regular file: written in place
};

}  // namespace tavir
