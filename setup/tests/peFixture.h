#pragma once
// A minimal PE file built byte by byte: DOS header, PE header with one
// resource section, and optionally a version resource with the given file
// version and language.
#include <cstdint>
#include <string>

namespace setup::test {

inline void Put(std::string &b, std::size_t at, std::uint32_t value, int width)
{
    if (b.size() < at + width)
        b.resize(at + width, '\0');
    for (int i = 0; i < width; ++i)
        b[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

struct PeVersion {
    std::uint16_t major, minor, build, revision;
    std::uint16_t language = 0x0407;
};

inline std::string BuildPe(const PeVersion *version)
{
    std::string b(0x200, '\0');
    b[0] = 'M';
    b[1] = 'Z';
    Put(b, 0x3C, 0x40, 4);
    Put(b, 0x40, 0x00004550, 4);  // "PE\0\0"
    const std::size_t coff = 0x44, optional = coff + 20;
    Put(b, coff, 0x14C, 2);        // i386
    Put(b, coff + 2, 1, 2);        // one section
    Put(b, coff + 16, 224, 2);     // optional header size
    Put(b, optional, 0x10B, 2);    // PE32
    Put(b, optional + 92, 16, 4);  // data directories
    const std::size_t section = optional + 224;
    b.replace(section, 5, ".rsrc");
    const std::uint32_t rva = 0x1000, raw = 0x200;

    std::string r(0x58, '\0');
    if (version) {
        Put(r, 0x0E, 1, 2);  // root: one id entry, type 16 -> subdirectory 0x18
        Put(r, 0x10, 16, 4);
        Put(r, 0x14, 0x80000000u | 0x18, 4);
        Put(r, 0x18 + 0x0E, 1, 2);  // names: one entry, id 1 -> subdirectory 0x30
        Put(r, 0x28, 1, 4);
        Put(r, 0x2C, 0x80000000u | 0x30, 4);
        Put(r, 0x30 + 0x0E, 1, 2);  // languages: one entry -> data entry 0x48
        Put(r, 0x40, version->language, 4);
        Put(r, 0x44, 0x48, 4);
        Put(r, 0x48, rva + 0x58, 4);  // data entry: RVA and size
        Put(r, 0x4C, 92, 4);
        std::string info(92, '\0');
        Put(info, 0, 92, 2);
        Put(info, 2, 52, 2);
        const std::string key = "VS_VERSION_INFO";
        for (std::size_t i = 0; i < key.size(); ++i)
            Put(info, 6 + 2 * i, static_cast<unsigned char>(key[i]), 2);
        Put(info, 40, 0xFEEF04BD, 4);
        Put(info, 44, 0x10000, 4);
        Put(info, 48, std::uint32_t(version->major) << 16 | version->minor, 4);
        Put(info, 52, std::uint32_t(version->build) << 16 | version->revision, 4);
        r += info;
    }
    Put(b, optional + 96 + 16, rva, 4);  // resource directory
    Put(b, optional + 96 + 20, static_cast<std::uint32_t>(r.size()), 4);
    Put(b, section + 8, static_cast<std::uint32_t>(r.size()), 4);
    Put(b, section + 12, rva, 4);
    Put(b, section + 16, static_cast<std::uint32_t>(r.size()), 4);
    Put(b, section + 20, raw, 4);
    return b + r;
}

}  // namespace setup::test
