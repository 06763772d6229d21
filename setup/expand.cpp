/*
 * Copies or decompresses one file, choosing by the signature in its first eight bytes and not by
 * its name. ExpandFile asks FormatOf, then hands over to Copy or to Decompress, which drives
 * libmspack through the Extract template. Each path reports which side failed, source or target,
 * and ExpandFile removes what a failed attempt wrote.
 */
#include "expand.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <mspack.h>
#include <sys/stat.h>

namespace setup {
namespace {

enum class Format { Plain, Szdd, Kwaj, Unreadable };

constexpr std::array<unsigned char, 8> SzddSignature{'S', 'Z', 'D', 'D', 0x88, 0xF0, 0x27, 0x33};
constexpr std::array<unsigned char, 8> KwajSignature{'K', 'W', 'A', 'J', 0x88, 0xF0, 0x27, 0xD1};

Format FormatOf(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return Format::Unreadable;
    std::array<unsigned char, 8> head{};
    in.read(reinterpret_cast<char *>(head.data()), head.size());
    // A file shorter than eight bytes cannot hold a signature and counts as plain.
    if (in.gcount() == static_cast<std::streamsize>(head.size())) {
        if (head == SzddSignature)
            return Format::Szdd;
        if (head == KwajSignature)
            return Format::Kwaj;
    }
    return Format::Plain;
}

ExpandResult Copy(const std::string &source, const std::string &target)
{
    std::ifstream in(source, std::ios::binary);
    if (!in)
        return ExpandResult::CannotReadSource;
    std::ofstream out(target, std::ios::binary | std::ios::trunc);
    if (!out)
        return ExpandResult::CannotWriteTarget;
    char buffer[1 << 16];
    // The last read usually comes up short and fails, yet gcount still holds its bytes: 70000
    // bytes are written as 65536 and then 4464.
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0)
        out.write(buffer, in.gcount());
    if (in.bad())
        return ExpandResult::CannotReadSource;
    // Closing flushes the buffer, so a full disk may show only now; the stream is tested after it.
    out.close();
    return out ? ExpandResult::Ok : ExpandResult::CannotWriteTarget;
}

// libmspack reports a read failure of the input and a write failure of the
// output with distinct codes; everything else is a damaged compressed file.
ExpandResult FromMspack(int err)
{
    switch (err) {
    case MSPACK_ERR_OK: return ExpandResult::Ok;
    case MSPACK_ERR_OPEN:
    case MSPACK_ERR_WRITE: return ExpandResult::CannotWriteTarget;
    default: return ExpandResult::CannotReadSource;
    }
}

// The SZDD and KWAJ decompressors have function pointers with the same names, so one template
// serves both. The caller creates and destroys d; the header is opened and closed here.
template <class Decompressor, class Header>
ExpandResult Extract(Decompressor *d, const std::string &source, const std::string &target)
{
    if (!d)
        return ExpandResult::CannotReadSource;
    Header *h = d->open(d, source.c_str());
    // An open error at this point concerns the source, but FromMspack takes MSPACK_ERR_OPEN as a
    // target error. It is therefore passed on as a read error.
    if (!h)
        return FromMspack(d->last_error(d) == MSPACK_ERR_OPEN ? MSPACK_ERR_READ : d->last_error(d));
    // Taken before close(), which frees the header. A KWAJ header may carry no length and then
    // gives 0, in which case the size check below is skipped.
    const off_t expected = h->length;
    ExpandResult result = FromMspack(d->extract(d, h, target.c_str()));
    d->close(d, h);
    // A cut compressed file expands without complaint into a shorter file:
    // the length in its header tells.
    struct stat st {};
    if (result == ExpandResult::Ok && expected > 0 && (::stat(target.c_str(), &st) != 0 || st.st_size != expected))
        result = ExpandResult::CannotReadSource;
    return result;
}

ExpandResult Decompress(Format format, const std::string &source, const std::string &target)
{
    // An output that cannot be opened is reported by libmspack as the same
    // open error as the input: try the target first.
    if (!std::ofstream(target, std::ios::binary | std::ios::trunc))
        return ExpandResult::CannotWriteTarget;
    if (format == Format::Szdd) {
        msszdd_decompressor *d = mspack_create_szdd_decompressor(nullptr);
        const ExpandResult r = Extract<msszdd_decompressor, msszddd_header>(d, source, target);
        mspack_destroy_szdd_decompressor(d);
        return r;
    }
    mskwaj_decompressor *d = mspack_create_kwaj_decompressor(nullptr);
    const ExpandResult r = Extract<mskwaj_decompressor, mskwajd_header>(d, source, target);
    mspack_destroy_kwaj_decompressor(d);
    return r;
}

}  // namespace

bool IsCompressedFile(const std::string &path)
{
    const Format f = FormatOf(path);
    return f == Format::Szdd || f == Format::Kwaj;
}

ExpandResult ExpandFile(const std::string &source, const std::string &target)
{
    const Format format = FormatOf(source);
    ExpandResult result = ExpandResult::CannotReadSource;
    if (format == Format::Plain)
        result = Copy(source, target);
    else if (format != Format::Unreadable)
        result = Decompress(format, source, target);
    // With an unreadable source the target was not opened, so a file already there is left alone.
    if (result != ExpandResult::Ok && format != Format::Unreadable)
        std::remove(target.c_str());
    return result;
}

}  // namespace setup
