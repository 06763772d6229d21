#include "formats/byteio.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace tavir {
namespace {
constexpr size_t kBufferSize = 1 << 16;
}

ByteReader::ByteReader(int fd) : fd_(fd), buffer_(kBufferSize)
{
    off_t at = ::lseek(fd, 0, SEEK_CUR);
    bufferStart_ = at > 0 ? static_cast<uint64_t>(at) : 0;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode))
        fileSize_ = static_cast<uint64_t>(st.st_size);
    else if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode))
        error_ = EISDIR;
}

bool ByteReader::fill()
{
    if (!ok())
        return false;
    bufferStart_ += len_;
    pos_ = len_ = 0;
    for (;;) {
        ssize_t n = ::read(fd_, buffer_.data(), buffer_.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            error_ = errno;
            return false;
        }
        if (n == 0) {
            endOfFile_ = true;
            return false;
        }
        len_ = static_cast<size_t>(n);
        return true;
    }
}

bool ByteReader::read(void *out, size_t n)
{
    char *dst = static_cast<char *>(out);
    while (n > 0) {
        if (pos_ == len_ && !fill())
            return false;
        size_t take = std::min(n, len_ - pos_);
        std::memcpy(dst, buffer_.data() + pos_, take);
        pos_ += take;
        dst += take;
        n -= take;
    }
    return ok();
}

bool ByteReader::readU8(uint8_t &v)
{
    return read(&v, 1);
}

bool ByteReader::readU16(uint16_t &v)
{
    uint8_t b[2];
    if (!read(b, 2))
        return false;
    v = static_cast<uint16_t>(b[0] | b[1] << 8);
    return true;
}

bool ByteReader::readU32(uint32_t &v)
{
    uint8_t b[4];
    if (!read(b, 4))
        return false;
    v = static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 |
        static_cast<uint32_t>(b[2]) << 16 | static_cast<uint32_t>(b[3]) << 24;
    return true;
}

bool ByteReader::readString(std::string &out, size_t n)
{
    if (n == 0)
        return ok();
    size_t old = out.size();
    // The length is checked against what the file can still hold before allocating.
    if (fileSize_ != 0 && tell() + n > fileSize_) {
        endOfFile_ = true;
        return false;
    }
    out.resize(old + n);
    return read(out.data() + old, n);
}

bool ByteReader::skip(size_t n)
{
    return seek(tell() + n);
}

bool ByteReader::seek(uint64_t offset)
{
    if (error_ != 0)
        return false;
    if (offset >= bufferStart_ && offset <= bufferStart_ + len_) {
        pos_ = static_cast<size_t>(offset - bufferStart_);
        endOfFile_ = false;
        return true;
    }
    if (::lseek(fd_, static_cast<off_t>(offset), SEEK_SET) < 0) {
        error_ = errno;
        return false;
    }
    bufferStart_ = offset;
    pos_ = len_ = 0;
    endOfFile_ = false;
    return true;
}

ByteWriter::ByteWriter(int fd) : fd_(fd)
{
    buffer_.reserve(kBufferSize);
    off_t at = ::lseek(fd, 0, SEEK_CUR);
    offset_ = at > 0 ? static_cast<uint64_t>(at) : 0;
}

void ByteWriter::write(const void *data, size_t n)
{
    if (error_ != 0)
        return;
    const char *src = static_cast<const char *>(data);
    if (buffer_.size() + n > kBufferSize && !flush())
        return;
    if (n >= kBufferSize) {
        buffer_.insert(buffer_.end(), src, src + n);
        flush();
        return;
    }
    buffer_.insert(buffer_.end(), src, src + n);
}

void ByteWriter::writeU16(uint16_t v)
{
    uint8_t b[2] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8)};
    write(b, 2);
}

void ByteWriter::writeU32(uint32_t v)
{
    uint8_t b[4] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8),
                    static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 24)};
    write(b, 4);
}

bool ByteWriter::flush()
{
    size_t done = 0;
    while (error_ == 0 && done < buffer_.size()) {
        ssize_t n = ::write(fd_, buffer_.data() + done, buffer_.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            error_ = errno;
            break;
        }
        done += static_cast<size_t>(n);
    }
    offset_ += done;
    buffer_.clear();
    return error_ == 0;
}

void ByteWriter::seek(uint64_t offset)
{
    if (!flush())
        return;
    if (::lseek(fd_, static_cast<off_t>(offset), SEEK_SET) < 0) {
        error_ = errno;
        return;
    }
    offset_ = offset;
}

}  // namespace tavir
