// Profile (INI) files: any bytes are read without harm; a key written into
// them reads back as written, and writing it again changes no byte.
#include <cstddef>
#include <cstdint>
#include <string>
#include <unistd.h>

#include "fuzz/fuzzSupport.h"
#include "platform/profile.h"

using namespace tavir;
using namespace tavir::fuzz;

namespace {

// A name or value the file can hold: no line break, no blank at either end.
std::string clean(std::string s, const char *refused)
{
    std::string out;
    for (char c : s)
        if (c != '\r' && c != '\n' && std::string(refused).find(c) == std::string::npos)
            out += c;
    const size_t b = out.find_first_not_of(" \t");
    if (b == std::string::npos)
        return {};
    return out.substr(b, out.find_last_not_of(" \t") - b + 1);
}

std::string readFile(const std::string &path)
{
    std::string s;
    if (FILE *f = std::fopen(path.c_str(), "rb")) {
        char buf[4096];
        for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;)
            s.append(buf, n);
        std::fclose(f);
    }
    return s;
}

const std::string &path()
{
    static const std::string p = [] {
        char dir[] = "/tmp/tavir-fuzz-profile-XXXXXX";
        if (!::mkdtemp(dir))
            std::abort();
        return std::string(dir) + "/T.INI";
    }();
    return p;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // The input is "section\0key\0value\0file": the first three name what is
    // looked up and written, the rest is the file as it stands.
    const std::string all(reinterpret_cast<const char *>(data), size);
    size_t at = 0;
    auto part = [&] {
        const size_t end = std::min(all.find('\0', at), all.size());
        std::string s = all.substr(at, end - at);
        at = std::min(end + 1, all.size());
        return s;
    };
    const std::string section = clean(part(), "[]");
    const std::string key = clean(part(), "=;[");
    std::string value = clean(part(), "");
    const std::string file = all.substr(at);
    if (FILE *f = std::fopen(path().c_str(), "wb")) {
        std::fwrite(file.data(), 1, file.size(), f);
        std::fclose(f);
    }
    GetPrivateProfileString(section, key, "default", path());
    GetPrivateProfileInt(section, key, -1, path());
    if (section.empty() || key.empty())
        return 0;
    // A value enclosed in one kind of quote loses them on reading.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        value = "x" + value;
    Expect(WritePrivateProfileString(section, key, value, path()), "a key cannot be written");
    Expect(GetPrivateProfileString(section, key, "missing", path()) == value, "a written key reads back otherwise");
    const std::string once = readFile(path());
    Expect(WritePrivateProfileString(section, key, value, path()), "a key cannot be written again");
    Expect(readFile(path()) == once, "writing a key again changed the file");
    return 0;
}
