#pragma once
// Test helpers: a private temporary folder, removed afterwards, an environment
// variable set for one scope, files in memory, whole files read and written as
// bytes, and a folder's entries.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

#include "tests/shared/scopedEnv.h"

namespace tavir {

class TestDir {
public:
    TestDir()
    {
        std::string tmpl = (std::filesystem::temp_directory_path() / "tavir-test-XXXXXX").string();
        path_ = ::mkdtemp(tmpl.data()) ? tmpl : std::string();
    }
    ~TestDir()
    {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TestDir(const TestDir &) = delete;
    TestDir &operator=(const TestDir &) = delete;
    const std::string &path() const { return path_; }
    std::string file(const std::string &name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

// A file in memory that the readers and writers can use through its descriptor.
// Failures to fill it show up as the reader's own errors.
struct MemFile {
    int fd = ::memfd_create("tavir-test", 0);
    explicit MemFile(const std::string &bytes = {})
    {
        size_t done = 0;
        while (done < bytes.size()) {
            ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
            if (n <= 0)
                break;
            done += static_cast<size_t>(n);
        }
        ::lseek(fd, 0, SEEK_SET);
    }
    ~MemFile() { ::close(fd); }
    MemFile(const MemFile &) = delete;
    MemFile &operator=(const MemFile &) = delete;
    std::string contents() const
    {
        std::string s(static_cast<size_t>(::lseek(fd, 0, SEEK_END)), '\0');
        const ssize_t n = ::pread(fd, s.data(), s.size(), 0);
        s.resize(n > 0 ? static_cast<size_t>(n) : 0);
        return s;
    }
};

inline std::string readAll(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

inline void writeAll(const std::string &path, const std::string &bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

// The names of a folder's entries, sorted.
inline std::vector<std::string> filesIn(const std::string &dir)
{
    std::vector<std::string> out;
    for (const auto &e : std::filesystem::directory_iterator(dir))
        out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace tavir
