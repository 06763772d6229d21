#pragma once
// Shared parts of the fuzz targets: the input as a file in memory, a
// database's contents as plain values for comparing, and a stop that names
// what broke.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

#include "store/PersonList.h"

namespace tavir::fuzz {

// A file in memory holding the given bytes, read and written through its descriptor.
class MemFile {
public:
    explicit MemFile(const void *data = nullptr, size_t size = 0) : fd_(::memfd_create("tavir-fuzz", MFD_CLOEXEC))
    {
        if (fd_ < 0)
            std::abort();
        const char *p = static_cast<const char *>(data);
        for (size_t done = 0; done < size;) {
            const ssize_t n = ::write(fd_, p + done, size - done);
            if (n <= 0)
                std::abort();
            done += static_cast<size_t>(n);
        }
        ::lseek(fd_, 0, SEEK_SET);
    }
    ~MemFile() { ::close(fd_); }
    MemFile(const MemFile &) = delete;
    MemFile &operator=(const MemFile &) = delete;
    int fd() const { return fd_; }
    // The descriptor moved back to the start, for reading what was written.
    int rewound() const
    {
        ::lseek(fd_, 0, SEEK_SET);
        return fd_;
    }
    std::string contents() const
    {
        const off_t size = ::lseek(fd_, 0, SEEK_END);
        std::string s(static_cast<size_t>(size > 0 ? size : 0), '\0');
        const ssize_t n = ::pread(fd_, s.data(), s.size(), 0);
        s.resize(n > 0 ? static_cast<size_t>(n) : 0);
        ::lseek(fd_, 0, SEEK_SET);
        return s;
    }

private:
    int fd_;
};

// Every record's values, each record filled up to the field count with empty
// values (a record may hold fewer than the database has fields).
inline std::vector<std::vector<std::string>> Values(const PersonList &db)
{
    std::vector<std::vector<std::string>> out;
    for (RecordPosition pos = db.GetHeadPosition(); pos;) {
        const Person &p = db.GetNext(pos);
        std::vector<std::string> row;
        for (int i = 0; i < p.GetValueCount(); ++i)
            row.emplace_back(p.Value(i));
        if (static_cast<int>(row.size()) < db.GetFieldCount())
            row.resize(static_cast<size_t>(db.GetFieldCount()));
        out.push_back(std::move(row));
    }
    return out;
}

inline std::vector<std::string> FieldNames(const PersonList &db)
{
    std::vector<std::string> out;
    for (int i = 0; i < db.GetFieldCount(); ++i)
        out.push_back(db.FieldName(i));
    return out;
}

// Ends the run as a finding: the fuzzer keeps the input that led here.
[[noreturn]] inline void Broken(const char *what)
{
    std::fprintf(stderr, "round trip broken: %s\n", what);
    std::abort();
}

inline void Expect(bool ok, const char *what)
{
    if (!ok)
        Broken(what);
}

}  // namespace tavir::fuzz
