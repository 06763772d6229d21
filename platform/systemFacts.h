#pragma once
// Facts about the machine the program runs on, as the About box shows them: the
// memory available for new programs, the free space of the current directory's
// file system, and the versions of the kernel and of the C library.
#include <cstdint>
#include <optional>
#include <string>

namespace tavir {

struct VersionPair {
    int major = 0;
    int minor = 0;
    bool operator==(const VersionPair &) const = default;
};

struct SystemFacts {
    std::optional<uint64_t> freeMemoryBytes;  // nothing when it cannot be asked
    std::optional<uint64_t> freeDiskBytes;    // of the current directory's file system
    VersionPair kernel;                       // "6.1.0-18-amd64" is 6.1
    VersionPair cLibrary;                     // glibc "2.36" is 2.36
};

// The facts of this machine now: /proc/meminfo's MemAvailable, statvfs of ".",
// uname's release and the C library's version.
SystemFacts ReadSystemFacts();

// The MemAvailable line of /proc/meminfo's text in bytes (it counts kB); nothing
// when the line is missing or has no number.
std::optional<uint64_t> ParseMemAvailable(const std::string &meminfo);
// The first two numbers of a version text ("6.1.0-18-amd64" is 6.1, "2.36" 2.36,
// "5" 5.0); 0.0 when it starts with no digit.
VersionPair ParseVersionPair(const std::string &text);

}  // namespace tavir
