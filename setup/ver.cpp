/*
 * Works out the directories for a file and replaces the installed copy by way of a temporary file,
 * so that the target name changes in a single rename. The directories VerFindFile reports are what
 * VerInstallFile takes as destDir and curDir. VerInstallFile then runs MakeTemporary, Compare and
 * the rename in that order, and removes a copy elsewhere only at the end. Between a refused call
 * and a forced one, the only state is the temporary file on disk and its name in the caller's
 * tmpFile.
 */
#include "ver.h"

#include "expand.h"
#include "versionInfo.h"

#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <pwd.h>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace setup {
namespace {

// lstat does not follow links, so a symbolic link counts as existing even when its target is gone.
bool Exists(const std::string &path)
{
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

// Keeps the order of the variable and drops empty entries: "/a::/b" gives "/a" and "/b".
std::vector<std::string> LibraryPath()
{
    std::vector<std::string> dirs;
    const char *value = std::getenv("LD_LIBRARY_PATH");
    std::stringstream in(value ? value : "");
    std::string dir;
    while (std::getline(in, dir, ':'))
        if (!dir.empty())
            dirs.push_back(dir);
    return dirs;
}

// Resolves links and relative parts so that the result can be compared with the paths in /proc. An
// empty string means the path could not be resolved, for example because the file does not exist.
std::string Canonical(const std::string &path)
{
    std::error_code ec;
    const fs::path p = fs::canonical(path, ec);
    return ec ? std::string() : p.string();
}

// The space required before the path stops a match on a mere tail: "/lib/a.so" must not match a
// line ending in "/opt/lib/a.so". A maps file that cannot be opened yields no lines and so false.
bool MapsMention(const std::string &mapsFile, const std::string &path)
{
    std::ifstream in(mapsFile);
    std::string line;
    while (std::getline(in, line)) {
        // A mapping line ends with the mapped file's path.
        if (line.size() >= path.size() && line.compare(line.size() - path.size(), path.size(), path) == 0 &&
            line.size() > path.size() && line[line.size() - path.size() - 1] == ' ')
            return true;
    }
    return false;
}

// Chooses the mode from the file's first bytes, less the umask: with umask 022 an ELF file or
// script gets 0755 and other content 0644.
int ModeFor(const std::string &path)
{
    char head[4] = {};
    std::ifstream in(path, std::ios::binary);
    in.read(head, sizeof head);
    static constexpr char ElfMagic[4] = {0x7F, 'E', 'L', 'F'};
    const bool elf = in.gcount() == 4 && std::memcmp(head, ElfMagic, 4) == 0;
    const bool script = in.gcount() >= 2 && head[0] == '#' && head[1] == '!';
    // umask can only be read by setting it, so the old mask is put back at once.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return (elf || script ? 0777 : 0666) & ~mask;
}

void CopyTime(const std::string &from, const std::string &to)
{
    struct stat st {};
    if (::stat(from.c_str(), &st) != 0)
        return;
    const timespec times[2] = {st.st_atim, st.st_mtim};
    ::utimensat(AT_FDCWD, to.c_str(), times, 0);
}

// Expands the source into a fresh temporary file in dir; its name in tmpName.
unsigned MakeTemporary(const std::string &source, const std::string &dir, std::string &tmpName)
{
    // The 4 passed to mkstemps is the length of ".TMP", which has to stay behind the X's being
    // replaced.
    std::string pattern = dir + "/SETUPXXXXXX.TMP";
    const int fd = ::mkstemps(pattern.data(), 4);
    if (fd < 0)
        return VifCannotCreate;
    ::close(fd);
    switch (ExpandFile(source, pattern)) {
    case ExpandResult::Ok: break;
    case ExpandResult::CannotReadSource: ::unlink(pattern.c_str()); return VifCannotReadSource;
    case ExpandResult::CannotWriteTarget: ::unlink(pattern.c_str()); return VifCannotCreate;
    }
    ::chmod(pattern.c_str(), static_cast<mode_t>(ModeFor(pattern)));
    // The time is copied after the content is written, since writing would set a new modification
    // time.
    CopyTime(source, pattern);
    tmpName = fs::path(pattern).filename().string();
    return 0;
}

// Returns 0 when the install may go on, which includes the case where either file has no readable
// version. An older source in the same language gives 0x4 | 0x2 = 0x6; VerInstallFile adds 0x1 for
// the file left behind.
unsigned Compare(const std::string &incoming, const std::string &current)
{
    const auto n = ReadFileVersion(incoming);
    const auto c = ReadFileVersion(current);
    if (!n || !c)
        return 0;
    unsigned bits = 0;
    if (n->number() < c->number())
        bits |= VifSourceOlder;
    if (n->language != c->language)
        bits |= VifDifferentLanguage;
    return bits ? bits | VifMismatch : 0;
}

}  // namespace

std::string SharedFilesDirectory()
{
    const char *home = std::getenv("HOME");
    std::string base = home && *home ? home : "";
    if (base.empty())
        if (const passwd *pw = ::getpwuid(::getuid()))
            base = pw->pw_dir;
    return base + "/.local/lib";
}

bool IsFileInUse(const std::string &path)
{
    const std::string target = Canonical(path);
    if (target.empty())
        return false;
    DIR *proc = ::opendir("/proc");
    if (!proc)
        return false;
    bool inUse = false;
    while (const dirent *e = ::readdir(proc)) {
        // Process directories are named by their number; other entries of /proc are skipped.
        if (e->d_name[0] < '0' || e->d_name[0] > '9')
            continue;
        const std::string dir = std::string("/proc/") + e->d_name;
        char exe[4096];
        // readlink writes no terminating zero, so the string is built from the returned length. A
        // process whose link and maps cannot be read counts as not using the file.
        const ssize_t n = ::readlink((dir + "/exe").c_str(), exe, sizeof exe - 1);
        if ((n > 0 && std::string(exe, static_cast<std::size_t>(n)) == target) || MapsMention(dir + "/maps", target)) {
            inUse = true;
            break;
        }
    }
    ::closedir(proc);
    return inUse;
}

unsigned VerFindFile(unsigned flags, const std::string &fileName, const std::string &appDir, std::string &curDir,
                     std::string &destDir)
{
    if (flags & VffIsSharedFile) {
        std::vector<std::string> shared{SharedFilesDirectory()};
        for (const std::string &dir : LibraryPath())
            shared.push_back(dir);
        destDir = shared.front();
        curDir.clear();
        for (const std::string &dir : shared)
            if (Exists(dir + "/" + fileName)) {
                destDir = curDir = dir;
                break;
            }
        // With no shared copy found, a copy in the application directory becomes the current one,
        // which later sets VffCurrentNotInDest if the two directories differ.
        if (curDir.empty())
            curDir = Exists(appDir + "/" + fileName) ? appDir : destDir;
    } else {
        destDir = curDir = appDir;
    }
    unsigned result = 0;
    const std::string current = curDir + "/" + fileName;
    if (curDir != destDir)
        result |= VffCurrentNotInDest;
    if (Exists(current) && IsFileInUse(current))
        result |= VffFileInUse;
    return result;
}

unsigned VerInstallFile(unsigned flags, const std::string &srcName, const std::string &destName,
                        const std::string &srcDir, const std::string &destDir, const std::string &curDir,
                        std::string &tmpFile)
{
    const std::string target = destDir + "/" + destName;
    // Only the shared directory is created on demand. Any other destination must exist already, or
    // MakeTemporary fails with VifCannotCreate.
    if (destDir == SharedFilesDirectory()) {
        std::error_code ec;
        fs::create_directories(destDir, ec);
    }
    // A name in tmpFile counts only together with the force flag and an existing file; otherwise
    // it is dropped and the source is expanded again.
    const bool reuse = (flags & ViffForceInstall) && !tmpFile.empty() && Exists(destDir + "/" + tmpFile);
    if (!reuse) {
        tmpFile.clear();
        if (const unsigned failed = MakeTemporary(srcDir + "/" + srcName, destDir, tmpFile))
            return failed;
    }
    const std::string temporary = destDir + "/" + tmpFile;
    const std::string current = curDir + "/" + destName;
    if (!(flags & ViffForceInstall) && Exists(current))
        if (const unsigned mismatch = Compare(temporary, current))
            return mismatch | VifTempFileLeft;
    // Both names lie in destDir, so rename replaces the target in one step, and a process that has
    // the old file open or mapped keeps the old content.
    if (::rename(temporary.c_str(), target.c_str()) != 0) {
        ::unlink(temporary.c_str());
        tmpFile.clear();
        return VifCannotRename;
    }
    tmpFile.clear();
    // This runs after the rename, so VifCannotDeleteCurrent means that the new file is already in
    // place and only the old copy remains.
    if (curDir != destDir && !(flags & ViffDontDeleteOld) && Exists(current) && ::unlink(current.c_str()) != 0)
        return VifCannotDeleteCurrent;
    return 0;
}

}  // namespace setup
