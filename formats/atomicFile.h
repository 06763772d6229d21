#pragma once
// A save that never risks the previous file: the new content is written into
// a file without a name in the target's folder and given the target's name only
// when it is complete and on the disk. Where the folder refuses new files, or
// the target has more than one name, the file is written in place behind a
// synced copy of its old content, which is put back when the write fails.
#include <cstddef>
#include <memory>
#include <string>
#include <sys/types.h>

#include "formats/byteio.h"

namespace tavir {

// True when path exists and may be written; false with errno in *err. A file
// without any write permission bit counts as read-only for every user.
bool IsWritableFile(const std::string &path, int *err);

// The system calls by which a save reaches the disk, one interface so that a
// test can make any of them fail. Each returns what the system call returns
// (-1 with errno set on failure).
class AtomicWriterOps {
public:
    virtual ~AtomicWriterOps() = default;
    // A new file without a name in folder dir (O_TMPFILE), open for writing.
    virtual int OpenUnnamed(const std::string &dir);
    // A new file named from the template (mkstemp: the path ends in XXXXXX,
    // which is replaced by the name made).
    virtual int OpenNamed(std::string &pathTemplate);
    virtual ssize_t Write(int fd, const void *data, size_t n);
    virtual int Sync(int fd);  // fdatasync
    virtual int Rename(const std::string &from, const std::string &to);
};

// The operations every save uses: the system's, unless a test put others in
// place with SetAtomicWriterOps (nullptr puts the system's back). Returns the
// ones that were in place.
AtomicWriterOps &CurrentAtomicWriterOps();
AtomicWriterOps *SetAtomicWriterOps(AtomicWriterOps *ops);

class AtomicFile : public ByteSink {
public:
    AtomicFile();
    ~AtomicFile() override;  // an uncommitted file is removed, an in-place save undone
    AtomicFile(const AtomicFile &) = delete;
    AtomicFile &operator=(const AtomicFile &) = delete;

    // Prepares the save of target (a symbolic link is followed to its target).
    // Fails with errno in *err when the target is a folder, a FIFO or a socket,
    // exists and may not be written, or its folder takes no new file. A device
    // (such as /dev/null) is written directly: it cannot keep a previous version.
    bool Create(const std::string &target, int *err);
    int fd() const { return fd_; }
    // Whether the target is written in place (its folder takes no new file, or
    // it has more than one name).
    bool InPlace() const { return mode_ == Mode::InPlace; }
    // ByteSink: writes through the operations and starts the writeback of
    // every written megabyte, so that the final sync waits for little.
    bool Send(const char *data, size_t n, int *err) override;
    // Syncs the content to the disk, gives the file the target's owner and group
    // (as far as this process may) and permissions (new files: 0666 less the
    // umask) and puts it in the target's place.
    bool Commit(int *err);
    // Undoes the save: a new file is removed, an in-place save gets the old
    // content back.
    void Abort();

    // Where the copies of files saved in place are kept while they are written:
    // $XDG_CACHE_HOME/tavir, else ~/.cache/tavir.
    static std::string BackupFolder();

private:
    enum class Mode { None, Unnamed, Named, InPlace, Direct };
    bool createInPlace(int *err);
    bool restoreInPlace();
    void finish();
    // Waits for the writeback thread to end (before the file is synced or closed).
    void stopWriteback();

    std::string target_;
    std::string dir_;
    std::string temp_;    // the named temporary file (Named, or Unnamed once linked)
    std::string backup_;  // InPlace: the synced copy of the old content
    int fd_ = -1;
    int backupFd_ = -1;
    Mode mode_ = Mode::None;
    bool targetExisted_ = false;
    unsigned targetMode_ = 0;
    unsigned targetUid_ = 0;
    unsigned targetGid_ = 0;
    size_t unflushed_ = 0;  // bytes written since the last writeback was started
    bool guarded_ = false;  // the signal guard is in place
    class Writeback;
    std::unique_ptr<Writeback> writeback_;  // started by the first megabyte
};

}  // namespace tavir
