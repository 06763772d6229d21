#pragma once
// Version information of a program file, as the installer compares it: the file
// version of a PE file's version resource (its fixed part, with the language of
// the resource), or of the version note of an ELF file.
//
// The ELF note: a note section entry with the owner name "FileVersion", type 1,
// and a descriptor of four 32-bit words in the file's byte order: the signature
// 0xFEEF04BD, the most and the least significant file-version double words
// (major << 16 | minor, build << 16 | revision) and the language id (0x0407 for
// German).
#include <cstdint>
#include <optional>
#include <string>

namespace setup {

inline constexpr std::uint32_t FixedInfoSignature = 0xFEEF04BD;
inline constexpr std::uint32_t ElfVersionNoteType = 1;
inline constexpr const char *ElfVersionNoteOwner = "FileVersion";

struct FileVersion {
    std::uint32_t fileVersionMS = 0;
    std::uint32_t fileVersionLS = 0;
    std::uint16_t language = 0;

    std::uint64_t number() const { return std::uint64_t(fileVersionMS) << 32 | fileVersionLS; }
};

// The version of the file at path; nothing when it has none, cannot be read or
// is cut short anywhere on the way to its version.
std::optional<FileVersion> ReadFileVersion(const std::string &path);

// "%d.%d.%d.%d" (high and low word of the most, then of the least significant
// double word), or "?" without version information.
std::string VersionText(const std::string &path);

// The last-modification time in local time as "%d.%m.%Y - %H:%M", or "?" when
// the file cannot be examined.
std::string DateText(const std::string &path);

}  // namespace setup
