#pragma once
// Buffered little-endian reading and writing of a file descriptor, with the first
// error kept (as errno) so that the caller can report it. Reading past the end is
// an error of its own (endOfFile), never a read beyond a buffer.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <vector>

namespace tavir {

// Opens path to read it when it is a regular file: without blocking, so that a
// FIFO without a writer cannot stop the program in open(), and refusing anything
// but a regular file (a FIFO, a device that never ends, a directory) before a
// byte is read. Returns the descriptor, its file's status in *st, or -1 with
// the reason in *err (EISDIR for a folder, EINVAL for another kind of file).
int OpenRegularFileToRead(const std::string &path, struct stat *st, int *err);

class ByteReader {
public:
    // Reads fd from its current offset; does not close it.
    explicit ByteReader(int fd);
    // Reads fd from offset at a position of its own (pread), leaving the
    // descriptor's offset alone, so that readers on several threads can share
    // one descriptor.
    struct AtOffset {
        uint64_t offset;
    };
    ByteReader(int fd, AtOffset at);
    ByteReader(const ByteReader &) = delete;
    ByteReader &operator=(const ByteReader &) = delete;

    // Each returns false (and keeps returning false) after an error or the end.
    bool read(void *out, size_t n)
    {
        if (len_ - pos_ >= n && error_ == 0) {
            std::memcpy(out, buffer_.data() + pos_, n);
            pos_ += n;
            return true;
        }
        return readSlow(out, n);
    }
    bool readU8(uint8_t &v) { return read(&v, 1); }
    bool readU16(uint16_t &v)
    {
        uint8_t b[2];
        if (!read(b, 2))
            return false;
        v = static_cast<uint16_t>(b[0] | b[1] << 8);
        return true;
    }
    bool readU32(uint32_t &v)
    {
        uint8_t b[4];
        if (!read(b, 4))
            return false;
        v = static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 | static_cast<uint32_t>(b[2]) << 16 |
            static_cast<uint32_t>(b[3]) << 24;
        return true;
    }
    // Appends n bytes to out.
    bool readString(std::string &out, size_t n)
    {
        if (len_ - pos_ >= n && error_ == 0) {
            out.append(buffer_.data() + pos_, n);
            pos_ += n;
            return true;
        }
        return readStringSlow(out, n);
    }
    // What the buffer holds beyond the read position, not consumed (empty after an
    // error): lets a reader look ahead without a copy, then take() what it used.
    std::string_view buffered() const
    {
        return error_ != 0 ? std::string_view() : std::string_view(buffer_.data() + pos_, len_ - pos_);
    }
    // The next n bytes where they already lie in the buffer, consumed; nullptr
    // (and nothing consumed) when they do not, so that the caller falls back to read.
    const char *take(size_t n)
    {
        if (len_ - pos_ < n || error_ != 0)
            return nullptr;
        const char *p = buffer_.data() + pos_;
        pos_ += n;
        return p;
    }
    bool skip(size_t n);
    // Moves to an absolute file offset.
    bool seek(uint64_t offset);
    uint64_t tell() const { return bufferStart_ + pos_; }
    // The size of the file (fstat); 0 when unknown.
    uint64_t fileSize() const { return fileSize_; }

    bool ok() const { return error_ == 0 && !endOfFile_; }
    bool endOfFile() const { return endOfFile_; }
    int error() const { return error_; }
    int fd() const { return fd_; }

private:
    bool fill();
    bool readSlow(void *out, size_t n);
    bool readStringSlow(std::string &out, size_t n);

    int fd_;
    bool positional_ = false;
    std::vector<char> buffer_;
    size_t pos_ = 0;
    size_t len_ = 0;
    uint64_t bufferStart_ = 0;
    uint64_t fileSize_ = 0;
    bool endOfFile_ = false;
    int error_ = 0;
};

// Where a writer's bytes go instead of straight to its descriptor.
class ByteSink {
public:
    virtual ~ByteSink() = default;
    // Writes all n bytes at the descriptor's offset; false with errno in *err.
    virtual bool Send(const char *data, size_t n, int *err) = 0;
};

class ByteWriter {
public:
    // Writes to fd from its current offset (through sink when one is given;
    // seek() still moves fd's offset); flush() sends what is buffered.
    explicit ByteWriter(int fd, ByteSink *sink = nullptr);
    ByteWriter(const ByteWriter &) = delete;
    ByteWriter &operator=(const ByteWriter &) = delete;

    void write(const void *data, size_t n)
    {
        if (n == 0)
            return;  // data may be null then (an empty value's view)
        if (used_ + n <= capacity_) {
            std::memcpy(buffer_ + used_, data, n);
            used_ += n;
            return;
        }
        writeSlow(data, n);
    }
    void writeU8(uint8_t v) { write(&v, 1); }
    void writeU16(uint16_t v)
    {
        uint8_t b[2] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8)};
        write(b, 2);
    }
    void writeU32(uint32_t v)
    {
        uint8_t b[4] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16),
                        static_cast<uint8_t>(v >> 24)};
        write(b, 4);
    }
    void writeString(const std::string &s) { write(s.data(), s.size()); }
    // Flushes, then moves to an absolute file offset.
    void seek(uint64_t offset);
    uint64_t tell() const { return offset_ + used_; }
    // Sends the buffer; returns false after any error.
    bool flush();

    bool ok() const { return error_ == 0; }
    int error() const { return error_; }

private:
    void writeSlow(const void *data, size_t n);
    bool send(const char *data, size_t n);

    int fd_;
    ByteSink *sink_;
    // Bytes gather in the writer itself; once that has filled up, the output
    // is a large one, and they gather in a larger block, so that it goes to
    // the file in fewer, larger writes.
    char small_[1 << 16];
    std::unique_ptr<char[]> large_;
    char *buffer_ = small_;
    size_t capacity_ = sizeof small_;
    size_t used_ = 0;
    uint64_t offset_ = 0;
    int error_ = 0;
};

}  // namespace tavir
