#pragma once
// Test doubles of the atomic writer's system calls: each call can be made to
// fail with a chosen errno, and ScopedWriterOps puts a double in place for one
// scope (restored when the scope ends, also by a failed assertion).
#include <cerrno>
#include <string>

#include "formats/atomicFile.h"

namespace tavir {

struct FailingWriterOps : AtomicWriterOps {
    int unnamedError = 0;  // OpenUnnamed fails with it (EOPNOTSUPP: a file system without unnamed files)
    int namedError = 0;    // OpenNamed fails with it
    int writeError = 0;    // Write fails with it once writeAfter bytes went through
    size_t writeAfter = 0;
    int syncError = 0;    // Sync fails with it
    int renameError = 0;  // Rename fails with it
    size_t written = 0;
    int syncs = 0;

    int OpenUnnamed(const std::string &dir) override
    {
        if (unnamedError != 0)
            return errno = unnamedError, -1;
        return AtomicWriterOps::OpenUnnamed(dir);
    }
    int OpenNamed(std::string &pathTemplate) override
    {
        if (namedError != 0)
            return errno = namedError, -1;
        return AtomicWriterOps::OpenNamed(pathTemplate);
    }
    ssize_t Write(int fd, const void *data, size_t n) override
    {
        if (writeError != 0 && written + n > writeAfter) {
            if (written < writeAfter) {
                const ssize_t k = AtomicWriterOps::Write(fd, data, writeAfter - written);
                if (k > 0)
                    written += static_cast<size_t>(k);
                return k;
            }
            return errno = writeError, -1;
        }
        const ssize_t k = AtomicWriterOps::Write(fd, data, n);
        if (k > 0)
            written += static_cast<size_t>(k);
        return k;
    }
    int Sync(int fd) override
    {
        ++syncs;
        if (syncError != 0)
            return errno = syncError, -1;
        return AtomicWriterOps::Sync(fd);
    }
    int Rename(const std::string &from, const std::string &to) override
    {
        if (renameError != 0)
            return errno = renameError, -1;
        return AtomicWriterOps::Rename(from, to);
    }
};

class ScopedWriterOps {
public:
    explicit ScopedWriterOps(AtomicWriterOps &ops) : previous_(SetAtomicWriterOps(&ops)) {}
    ~ScopedWriterOps() { SetAtomicWriterOps(previous_); }
    ScopedWriterOps(const ScopedWriterOps &) = delete;
    ScopedWriterOps &operator=(const ScopedWriterOps &) = delete;

private:
    AtomicWriterOps *previous_;
};

}  // namespace tavir
