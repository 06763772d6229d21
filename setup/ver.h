#pragma once
// The installer's version library: where a file belongs and how it gets there.
//
// VerFindFile names the directory of the file's current copy and the directory
// it should go to: the application directory for a program's own file; for a
// shared file the directory of an existing shared copy (the shared directory,
// then each directory of LD_LIBRARY_PATH), otherwise the shared directory.
//
// VerInstallFile expands (or copies) the source into a temporary file in the
// destination directory, compares its version with the current copy and,
// unless they mismatch, renames it over the target name. A mismatch leaves the
// temporary file behind and names it; a second call with VifForceInstall and
// that name installs it.
#include <string>

namespace setup {

// VerFindFile flags and result bits.
inline constexpr unsigned VffIsSharedFile = 1;
inline constexpr unsigned VffCurrentNotInDest = 1;  // a current copy exists outside the destination
inline constexpr unsigned VffFileInUse = 2;         // the current copy runs or is mapped by a process

// VerInstallFile flags.
inline constexpr unsigned ViffForceInstall = 1;
inline constexpr unsigned ViffDontDeleteOld = 2;

// VerInstallFile result bits.
inline constexpr unsigned VifTempFileLeft = 0x1;
inline constexpr unsigned VifMismatch = 0x2;
inline constexpr unsigned VifSourceOlder = 0x4;
inline constexpr unsigned VifDifferentLanguage = 0x8;
inline constexpr unsigned VifCannotCreate = 0x800;
inline constexpr unsigned VifCannotDeleteCurrent = 0x4000;
inline constexpr unsigned VifCannotRename = 0x2000;
inline constexpr unsigned VifCannotReadSource = 0x10000;

// The folder for shared files: $HOME/.local/lib.
std::string SharedFilesDirectory();

// flags: VffIsSharedFile or 0. Sets curDir (the directory of the current
// copy, or destDir when there is none) and destDir; returns result bits.
unsigned VerFindFile(unsigned flags, const std::string &fileName, const std::string &appDir, std::string &curDir,
                     std::string &destDir);

// Installs srcDir/srcName as destDir/destName. curDir is where the current copy
// is (as VerFindFile said); with VifForceInstall and tmpFile naming a file left
// in destDir by an earlier call, that file is installed. On VifTempFileLeft,
// tmpFile names the temporary file in destDir; on success it is empty. A
// current copy outside destDir is removed unless ViffDontDeleteOld is given.
// The installed file is executable when it is an ELF file or a script ("#!").
unsigned VerInstallFile(unsigned flags, const std::string &srcName, const std::string &destName,
                        const std::string &srcDir, const std::string &destDir, const std::string &curDir,
                        std::string &tmpFile);

// True when a running process executes or maps the file.
bool IsFileInUse(const std::string &path);

}  // namespace setup
