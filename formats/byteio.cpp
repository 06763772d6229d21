/*
 * Moves bytes between a descriptor and memory through one buffer per reader or writer, so that
 * small reads and writes seldom reach the system. A reader copies from its buffer and refills it
 * when it runs dry; a writer gathers bytes and passes them on, to its sink or the descriptor, when
 * they no longer fit or on a flush. Both keep the file offset of the buffer's start, from which
 * tell() follows. An errno once stored stops all further transfers, while a reader's end of file
 * is lifted by a successful seek.
 */
#include "formats/byteio.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <cstring>
#include <limits>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

namespace tavir {
namespace {
constexpr size_t kBufferSize = 1 << 16;
// Where a large output gathers: writes of this size took the native save of the
// full set from 13.4 to 11.7 ms against writes of 64 KiB.
constexpr size_t kLargeBuffer = size_t(1) << 20;
}  // namespace

int OpenRegularFileToRead(const std::string &path, struct stat *st, int *err)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        *err = errno;
        return -1;
    }
    // O_NONBLOCK was needed only for the open; it is cleared so that the caller gets a descriptor
    // with ordinary blocking reads.
    if (::fstat(fd, st) != 0 || !S_ISREG(st->st_mode) ||
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
        const int e = S_ISDIR(st->st_mode) ? EISDIR : !S_ISREG(st->st_mode) ? EINVAL : errno;
        ::close(fd);
        *err = e;
        return -1;
    }
    return fd;
}

ByteReader::ByteReader(int fd) : ByteReader(fd, AtOffset{0})
{
    // The delegated constructor has set positional reading; this reader moves the descriptor's own
    // offset instead. Where lseek fails, as on a pipe, counting starts at 0.
    positional_ = false;
    off_t at = ::lseek(fd, 0, SEEK_CUR);
    bufferStart_ = at > 0 ? static_cast<uint64_t>(at) : 0;
}

ByteReader::ByteReader(int fd, AtOffset at) : fd_(fd), positional_(true), buffer_(kBufferSize), bufferStart_(at.offset)
{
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
    // Advancing by the old length before emptying the buffer keeps tell() unchanged: start 0 with
    // 65536 bytes used up becomes start 65536 with pos_ 0. Unread bytes would be lost, so callers
    // refill only when pos_ equals len_.
    bufferStart_ += len_;
    pos_ = len_ = 0;
    for (;;) {
        ssize_t n = positional_ ? ::pread(fd_, buffer_.data(), buffer_.size(), static_cast<off_t>(bufferStart_))
                                : ::read(fd_, buffer_.data(), buffer_.size());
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

bool ByteReader::readSlow(void *out, size_t n)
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

bool ByteReader::readStringSlow(std::string &out, size_t n)
{
    if (n == 0)
        return ok();
    size_t old = out.size();
    // The length is checked against what the file can still hold before allocating.
    if (fileSize_ != 0 && tell() + n > fileSize_) {
        // With a size of 100 and tell() at 90, a request for 20 bytes ends here and leaves out
        // unchanged. A read that fails later leaves out already grown by n.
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
    // The buffer's end counts as inside: the next read then refills from exactly that offset, and
    // no lseek is needed.
    if (offset >= bufferStart_ && offset <= bufferStart_ + len_) {
        pos_ = static_cast<size_t>(offset - bufferStart_);
        endOfFile_ = false;
        return true;
    }
    if (positional_ ? offset > static_cast<uint64_t>(std::numeric_limits<off_t>::max())
                    : ::lseek(fd_, static_cast<off_t>(offset), SEEK_SET) < 0) {
        error_ = positional_ ? EINVAL : errno;
        return false;
    }
    bufferStart_ = offset;
    pos_ = len_ = 0;
    endOfFile_ = false;
    return true;
}

ByteWriter::ByteWriter(int fd, ByteSink *sink) : fd_(fd), sink_(sink)
{
    off_t at = ::lseek(fd, 0, SEEK_CUR);
    offset_ = at > 0 ? static_cast<uint64_t>(at) : 0;
}

bool ByteWriter::send(const char *data, size_t n)
{
    if (sink_) {
        // A sink that fails without giving an errno still has to stop the writer, hence EIO.
        if (error_ == 0 && !sink_->Send(data, n, &error_) && error_ == 0)
            error_ = EIO;
        if (error_ == 0)
            offset_ += n;
        return error_ == 0;
    }
    size_t done = 0;
    while (error_ == 0 && done < n) {
        ssize_t k = ::write(fd_, data + done, n - done);
        if (k < 0 && errno == EINTR)
            continue;
        if (k < 0) {
            error_ = errno;
            break;
        }
        done += static_cast<size_t>(k);
    }
    offset_ += done;
    return error_ == 0;
}

void ByteWriter::writeSlow(const void *data, size_t n)
{
    // The older bytes must go out first, both to keep the order and because the buffer may be
    // exchanged below. With 60000 bytes held, a write of 10000 sends the 60000 and starts the
    // larger block with the 10000.
    if (error_ != 0 || !flush())
        return;
    if (!large_) {
        try {
            large_ = std::make_unique_for_overwrite<char[]>(kLargeBuffer);
            buffer_ = large_.get();
            capacity_ = kLargeBuffer;
        } catch (const std::bad_alloc &) {
            // The writer's own buffer goes on serving.
        }
    }
    if (n >= capacity_) {
        send(static_cast<const char *>(data), n);
        return;
    }
    std::memcpy(buffer_, data, n);
    used_ = n;
}

bool ByteWriter::flush()
{
    if (error_ == 0 && used_ > 0)
        send(buffer_, used_);
    // After an error the held bytes are dropped, not kept for another try.
    used_ = 0;
    return error_ == 0;
}

void ByteWriter::seek(uint64_t offset)
{
    // Held bytes belong at the old offset, so they are sent before it moves.
    if (!flush())
        return;
    if (::lseek(fd_, static_cast<off_t>(offset), SEEK_SET) < 0) {
        error_ = errno;
        return;
    }
    offset_ = offset;
}

}  // namespace tavir
