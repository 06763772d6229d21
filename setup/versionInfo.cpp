/*
 * Extracts the version and language stored in a PE or ELF file by following the offsets in its
 * headers, and turns versions and modification times into display text. ReadFileVersion looks at
 * the first bytes and passes one ByteReader to either PeFile or ElfVersion. Both walk from header
 * to section to version record and give up with an empty result as soon as a needed piece is
 * absent or out of range. VersionText shows such a result as "?", so callers of either function
 * need not tell a damaged file from one without a version.
 */
#include "versionInfo.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <sys/stat.h>
#include <vector>

namespace setup {
namespace {

// Reads little- or big-endian integers at absolute offsets, each read checked
// against the file's end.
class ByteReader {
public:
    explicit ByteReader(const std::string &path) : in_(path, std::ios::binary)
    {
        if (in_) {
            in_.seekg(0, std::ios::end);
            size_ = static_cast<std::uint64_t>(in_.tellg());
        }
    }
    bool ok() const { return static_cast<bool>(in_); }
    std::uint64_t size() const { return size_; }
    void setBigEndian(bool big) { big_ = big; }

    // Comparing count with the space left, instead of adding it to offset, keeps a huge offset
    // from wrapping around and passing. The stream state is cleared first because a failed earlier
    // read would otherwise block the seek.
    bool bytes(std::uint64_t offset, std::size_t count, std::vector<unsigned char> &out)
    {
        if (offset > size_ || count > size_ - offset)
            return false;
        out.resize(count);
        in_.clear();
        in_.seekg(static_cast<std::streamoff>(offset));
        return static_cast<bool>(in_.read(reinterpret_cast<char *>(out.data()), static_cast<std::streamsize>(count)));
    }
    // Assembles the value byte by byte, independent of the host's byte order: the bytes 01 02 give
    // 0x0201 as little-endian and 0x0102 as big-endian. Width may be at most 8.
    std::optional<std::uint64_t> number(std::uint64_t offset, int width)
    {
        std::vector<unsigned char> b;
        if (!bytes(offset, static_cast<std::size_t>(width), b))
            return std::nullopt;
        std::uint64_t value = 0;
        for (int i = 0; i < width; ++i)
            value |= std::uint64_t(b[big_ ? width - 1 - i : i]) << (8 * i);
        return value;
    }

private:
    std::ifstream in_;
    std::uint64_t size_ = 0;
    bool big_ = false;
};

// --- PE: DOS header -> PE header -> resource directory -> RT_VERSION -------

constexpr std::uint32_t ResourceTypeVersion = 16;
// When this bit is set in an entry's offset field, the other 31 bits lead to a further directory;
// when it is clear, the field leads to a data entry. Both count from the start of the resource
// directory.
constexpr std::uint32_t SubdirectoryBit = 0x80000000u;
// The index counts from zero, so a file needs at least three data directories to have resources.
constexpr int ResourceDataDirectory = 2;

struct Section {
    std::uint32_t virtualAddress, virtualSize, rawSize, rawOffset;
};

// Locates the version resource of one PE file. The reader is borrowed and must outlive the object.
// version() is meant to be called once per object, since it appends to the section list, and it
// has to load that list before offsetOf can translate an address.
class PeFile {
public:
    explicit PeFile(ByteReader &r) : r_(r) {}

    std::optional<FileVersion> version()
    {
        // The word at 0x3C holds the file offset of the PE header, which is not at a fixed place.
        const auto lfanew = r_.number(0x3C, 4);
        if (!lfanew || r_.number(*lfanew, 4) != 0x00004550u)  // "PE\0\0"
            return std::nullopt;
        const std::uint64_t coff = *lfanew + 4;
        const auto sectionCount = r_.number(coff + 2, 2);
        const auto optionalSize = r_.number(coff + 16, 2);
        const auto magic = r_.number(coff + 20, 2);
        if (!sectionCount || !optionalSize || !magic)
            return std::nullopt;
        const std::uint64_t optional = coff + 20;
        // The data directories start 112 bytes into a PE32+ optional header (magic 0x20b) and 96
        // into a PE32 one. Their count is the four bytes just before them.
        const std::uint64_t dirs = optional + (*magic == 0x20b ? 112 : 96);
        const auto dirCount = r_.number(dirs - 4, 4);
        if (!dirCount || *dirCount <= ResourceDataDirectory)
            return std::nullopt;
        const auto resourceRva = r_.number(dirs + 8 * ResourceDataDirectory, 4);
        // The section table follows the optional header, whose size comes from the file: with the
        // optional header at 0x58 and a size of 224, the table is at 0x138.
        if (!resourceRva || !readSections(optional + *optionalSize, *sectionCount))
            return std::nullopt;
        const auto base = offsetOf(static_cast<std::uint32_t>(*resourceRva));
        if (!base)
            return std::nullopt;
        return versionResource(*base);
    }

private:
    bool readSections(std::uint64_t table, std::uint64_t count)
    {
        for (std::uint64_t i = 0; i < count; ++i) {
            const std::uint64_t s = table + 40 * i;
            const auto vsize = r_.number(s + 8, 4), va = r_.number(s + 12, 4);
            const auto rsize = r_.number(s + 16, 4), roff = r_.number(s + 20, 4);
            if (!vsize || !va || !rsize || !roff)
                return false;
            sections_.push_back(
                {std::uint32_t(*va), std::uint32_t(*vsize), std::uint32_t(*rsize), std::uint32_t(*roff)});
        }
        return true;
    }
    // Turns an address in the loaded image into a file offset. With a section at address 0x1000
    // and raw offset 0x200, 0x1058 becomes 0x258. Testing the lower bound first keeps the
    // subtraction from wrapping.
    std::optional<std::uint64_t> offsetOf(std::uint32_t rva) const
    {
        for (const Section &s : sections_) {
            const std::uint32_t extent = std::max(s.virtualSize, s.rawSize);
            if (rva >= s.virtualAddress && rva - s.virtualAddress < extent)
                return std::uint64_t(s.rawOffset) + (rva - s.virtualAddress);
        }
        return std::nullopt;
    }
    // The entry of a resource directory with the given id (or the first entry
    // when id is empty): its id and its offset field.
    std::optional<std::pair<std::uint32_t, std::uint32_t>> entry(std::uint64_t dir, std::optional<std::uint32_t> id)
    {
        const auto named = r_.number(dir + 12, 2), ids = r_.number(dir + 14, 2);
        if (!named || !ids)
            return std::nullopt;
        for (std::uint64_t i = 0; i < *named + *ids; ++i) {
            const auto name = r_.number(dir + 16 + 8 * i, 4), data = r_.number(dir + 20 + 8 * i, 4);
            if (!name || !data)
                return std::nullopt;
            // Named entries come before those with ids, and their first field refers to a string.
            // Only positions from *named onward may therefore match an id.
            if (!id || (*name == *id && i >= *named))
                return std::pair{std::uint32_t(*name), std::uint32_t(*data)};
        }
        return std::nullopt;
    }
    // Resource directories nest in three levels: type, name, language. The type must be 16, while
    // the first name and the first language are taken as they come. The id at the last level is
    // the language that is returned.
    std::optional<FileVersion> versionResource(std::uint64_t base)
    {
        const auto type = entry(base, ResourceTypeVersion);
        if (!type || !(type->second & SubdirectoryBit))
            return std::nullopt;
        const auto name = entry(base + (type->second & ~SubdirectoryBit), std::nullopt);
        if (!name || !(name->second & SubdirectoryBit))
            return std::nullopt;
        const auto lang = entry(base + (name->second & ~SubdirectoryBit), std::nullopt);
        if (!lang || (lang->second & SubdirectoryBit))
            return std::nullopt;
        // Unlike the directory offsets, the address in the data entry is relative to the image, so
        // it has to go through offsetOf.
        const auto dataRva = r_.number(base + lang->second, 4), dataSize = r_.number(base + lang->second + 4, 4);
        if (!dataRva || !dataSize)
            return std::nullopt;
        const auto data = offsetOf(std::uint32_t(*dataRva));
        // The whole resource must be in the file, and the block within it.
        const auto blockLength = data ? r_.number(*data, 2) : std::nullopt;
        if (!data || *data + *dataSize > r_.size() || !blockLength || *blockLength > *dataSize)
            return std::nullopt;
        // VS_VERSIONINFO: three words, the key "VS_VERSION_INFO" in UTF-16 with
        // its zero, padding to a double word, then the fixed information.
        const std::uint64_t fixed = *data + 40;
        // The fixed information begins at byte 40: 6 for the words, 32 for the key's 16 UTF-16
        // units including the zero, and 2 of padding. Its own size is 52 bytes.
        const auto valueLength = r_.number(*data + 2, 2);
        if (!valueLength || *valueLength < 52 || r_.number(fixed, 4) != FixedInfoSignature)
            return std::nullopt;
        const auto ms = r_.number(fixed + 8, 4), ls = r_.number(fixed + 12, 4);
        if (!ms || !ls)
            return std::nullopt;
        return FileVersion{std::uint32_t(*ms), std::uint32_t(*ls), std::uint16_t(lang->first)};
    }

    ByteReader &r_;
    std::vector<Section> sections_;
};

// --- ELF: section headers -> note sections -> the "FileVersion" note -------

constexpr std::uint32_t SectionTypeNote = 7;

// Rounds up to a multiple of four: 5 becomes 8, and 8 stays 8.
std::uint64_t Align4(std::uint64_t n)
{
    return (n + 3) & ~std::uint64_t(3);
}

// Walks the notes of one section. Each has three 4-byte fields (name size, description size,
// type), then the name and the description, both padded to four bytes. The wanted description
// holds signature, MS, LS and language, 16 bytes in all.
std::optional<FileVersion> NoteVersion(ByteReader &r, std::uint64_t offset, std::uint64_t size)
{
    // The name size in a note counts the terminating zero, so the zero is part of the comparison.
    const std::string owner = std::string(ElfVersionNoteOwner) + '\0';
    std::uint64_t at = offset;
    while (at + 12 <= offset + size) {
        const auto namesz = r.number(at, 4), descsz = r.number(at + 4, 4), type = r.number(at + 8, 4);
        if (!namesz || !descsz || !type)
            return std::nullopt;
        const std::uint64_t name = at + 12, desc = name + Align4(*namesz);
        std::vector<unsigned char> n;
        if (*type == ElfVersionNoteType && *namesz == owner.size() && *descsz >= 16 && r.bytes(name, owner.size(), n) &&
            std::string(n.begin(), n.end()) == owner && r.number(desc, 4) == FixedInfoSignature) {
            const auto ms = r.number(desc + 4, 4), ls = r.number(desc + 8, 4), lang = r.number(desc + 12, 4);
            if (!ms || !ls || !lang)
                return std::nullopt;
            return FileVersion{std::uint32_t(*ms), std::uint32_t(*ls), std::uint16_t(*lang)};
        }
        // With a name of 5 bytes and a description of 16, the description starts at 12 + 8 = 20
        // and the next note at 36.
        at = desc + Align4(*descsz);
    }
    return std::nullopt;
}

// Byte 4 of the header tells 32-bit (1) from 64-bit (2) files and byte 5 the byte order. The order
// has to be set before the first number is read, and the width decides the field offsets from
// there on.
std::optional<FileVersion> ElfVersion(ByteReader &r)
{
    std::vector<unsigned char> ident;
    if (!r.bytes(0, 6, ident) || (ident[4] != 1 && ident[4] != 2))
        return std::nullopt;
    const bool wide = ident[4] == 2;
    r.setBigEndian(ident[5] == 2);
    const auto shoff = r.number(wide ? 0x28 : 0x20, wide ? 8 : 4);
    const auto shentsize = r.number(wide ? 0x3A : 0x2E, 2);
    const auto shnum = r.number(wide ? 0x3C : 0x30, 2);
    if (!shoff || !shentsize || !shnum)
        return std::nullopt;
    for (std::uint64_t i = 0; i < *shnum; ++i) {
        // The step between headers is the entry size stated in the file.
        const std::uint64_t sh = *shoff + i * *shentsize;
        const auto type = r.number(sh + 4, 4);
        const auto offset = r.number(sh + (wide ? 0x18 : 0x10), wide ? 8 : 4);
        const auto size = r.number(sh + (wide ? 0x20 : 0x14), wide ? 8 : 4);
        if (!type || !offset || !size)
            return std::nullopt;
        if (*type != SectionTypeNote)
            continue;
        // A note section without a version does not end the search; the first version found wins.
        if (auto v = NoteVersion(r, *offset, *size))
            return v;
    }
    return std::nullopt;
}

}  // namespace

// A file that cannot be opened or is shorter than four bytes has no version, just like one of
// another format.
std::optional<FileVersion> ReadFileVersion(const std::string &path)
{
    ByteReader r(path);
    std::vector<unsigned char> magic;
    if (!r.ok() || !r.bytes(0, 4, magic))
        return std::nullopt;
    if (magic[0] == 'M' && magic[1] == 'Z')
        return PeFile(r).version();
    if (magic[0] == 0x7F && magic[1] == 'E' && magic[2] == 'L' && magic[3] == 'F')
        return ElfVersion(r);
    return std::nullopt;
}

std::string VersionText(const std::string &path)
{
    const auto v = ReadFileVersion(path);
    if (!v)
        return "?";
    char text[64];
    std::snprintf(text, sizeof text, "%u.%u.%u.%u", v->fileVersionMS >> 16, v->fileVersionMS & 0xFFFF,
                  v->fileVersionLS >> 16, v->fileVersionLS & 0xFFFF);
    return text;
}

// Gives the modification time in the local time zone, or "?" when the file cannot be examined or
// its time cannot be converted.
std::string DateText(const std::string &path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return "?";
    std::tm local{};
    if (!::localtime_r(&st.st_mtime, &local))
        return "?";
    char text[64];
    std::strftime(text, sizeof text, "%d.%m.%Y - %H:%M", &local);
    return text;
}

}  // namespace setup
