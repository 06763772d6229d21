/*
 * Gathers memory, disk and version facts from the system, leaving a field at its default when its
 * source fails. ReadSystemFacts makes the system calls and hands the texts to two parsers, which
 * depend on nothing but their argument. Both parsers read digits through numberAt, which moves a
 * shared position along the text.
 */
#include "platform/systemFacts.h"

#include <fstream>
#include <sstream>
#include <sys/statvfs.h>
#include <sys/utsname.h>

#if defined(__GLIBC__)
#include <gnu/libc-version.h>
#endif

namespace tavir {
namespace {

// The decimal number at text[pos], moving pos past it; nothing without digits.
std::optional<uint64_t> numberAt(const std::string &text, size_t &pos)
{
    const size_t start = pos;
    uint64_t n = 0;
    // The bound is tested before each step, so n * 10 + 9 still fits in 64 bits. On a longer
    // number the loop stops early, with pos at the first digit not used.
    while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9' && n < (UINT64_MAX - 9) / 10)
        n = n * 10 + uint64_t(text[pos++] - '0');
    if (pos == start)
        return std::nullopt;
    return n;
}

}  // namespace

std::optional<uint64_t> ParseMemAvailable(const std::string &meminfo)
{
    std::istringstream in(meminfo);
    std::string line;
    const std::string key = "MemAvailable:";
    while (std::getline(in, line)) {
        // compare shortens the range for a line shorter than the key, so such lines simply do not
        // match.
        if (line.compare(0, key.size(), key) != 0)
            continue;
        size_t pos = line.find_first_not_of(' ', key.size());
        if (pos == std::string::npos)
            return std::nullopt;
        std::optional<uint64_t> kb = numberAt(line, pos);
        if (!kb)
            return std::nullopt;
        return *kb * 1024;
    }
    return std::nullopt;
}

VersionPair ParseVersionPair(const std::string &text)
{
    VersionPair v;
    size_t pos = 0;
    std::optional<uint64_t> major = numberAt(text, pos);
    if (!major)
        return v;
    // Limited before the conversion, so that a huge number still fits an int.
    v.major = int(*major > 9999 ? 9999 : *major);
    // For "6.1.0-18-amd64" pos is now 1, at the first dot; the minor number is read from 2 and
    // ends at the second dot.
    if (pos < text.size() && text[pos] == '.') {
        ++pos;
        if (std::optional<uint64_t> minor = numberAt(text, pos))
            v.minor = int(*minor > 9999 ? 9999 : *minor);
    }
    return v;
}

SystemFacts ReadSystemFacts()
{
    SystemFacts f;
    std::ifstream meminfo("/proc/meminfo");
    if (meminfo) {
        std::stringstream text;
        text << meminfo.rdbuf();
        f.freeMemoryBytes = ParseMemAvailable(text.str());
    }
    struct statvfs fs {};
    // f_bavail counts the blocks open to unprivileged users, in units of f_frsize. Both are
    // widened first so that the product is taken in 64 bits.
    if (::statvfs(".", &fs) == 0)
        f.freeDiskBytes = uint64_t(fs.f_bavail) * uint64_t(fs.f_frsize);
    struct utsname name {};
    if (::uname(&name) == 0)
        f.kernel = ParseVersionPair(name.release);
#if defined(__GLIBC__)
    f.cLibrary = ParseVersionPair(gnu_get_libc_version());
#endif
    return f;
}

}  // namespace tavir
