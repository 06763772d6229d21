#include "formats/sdf.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <cerrno>
#include <new>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "formats/oemText.h"
#include "platform/clock.h"

namespace tavir {
namespace {

constexpr int kEnd = 256;  // the end marker: the end of the file
constexpr int kCr = 13;
constexpr int kLf = 10;
constexpr int kTab = 9;

// The file's bytes one at a time. After the end marker every further byte is
// the end marker too. Every byte value, 0xFF included, is a character: only the
// end of the file ends the reading.
class ByteSource {
public:
    explicit ByteSource(int fd) : fd_(fd), buffer_(1 << 16) {}

    int next()
    {
        if (pos_ < len_)
            return buffer_[pos_++];
        return refill();
    }
    int error() const { return error_; }
    // The bytes buffered after the current one, for scanning runs of them.
    const unsigned char *window(size_t &n) const
    {
        n = len_ - pos_;
        return buffer_.data() + pos_;
    }
    void advance(size_t n) { pos_ += n; }

private:
    int refill()
    {
        while (!ended_) {
            ssize_t n = ::read(fd_, buffer_.data(), buffer_.size());
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                if (n < 0)
                    error_ = errno;
                ended_ = true;
                break;
            }
            pos_ = 0;
            len_ = static_cast<size_t>(n);
            return next();
        }
        pos_ = len_ = 0;
        return kEnd;
    }

    int fd_;
    std::vector<unsigned char> buffer_;
    size_t pos_ = 0;
    size_t len_ = 0;
    bool ended_ = false;
    int error_ = 0;
};

// The bytes that the value rules look at; all others are simply stored.
class SpecialBytes {
public:
    explicit SpecialBytes(std::initializer_list<int> bytes)
    {
        size_t k = 0;
        for (int b : bytes) {
            special_[static_cast<size_t>(b)] = true;
            splat_[k++] = Vec16{} + static_cast<unsigned char>(b);
        }
    }

    // The number of bytes at the start of p[0..n) that are not special. The
    // first room of them are stored at out, converted by t; out must have room
    // for 16 bytes more (the bytes stored beyond the count are of no meaning).
    size_t copyOrdinary(const unsigned char *p, size_t n, unsigned char *out, size_t room, const ByteTable &t) const
    {
        size_t k = 0;
        // Sixteen bytes at a time compared with every special byte at once, and
        // stored with their high-bit bytes looked up.
        while (k + 16 <= n) {
            Vec16 v;
            std::memcpy(&v, p + k, 16);
            Vec16 hit = (v == splat_[0]) | (v == splat_[1]) | (v == splat_[2]) | (v == splat_[3]) | (v == splat_[4]);
            if (k < room) {
                std::memcpy(out + k, &v, 16);
                uint64_t high[2];
                std::memcpy(high, &v, 16);
                high[0] &= 0x8080808080808080ull;
                high[1] &= 0x8080808080808080ull;
                for (int h = 0; h < 2; ++h)
                    for (uint64_t m = high[h]; m != 0; m &= m - 1) {
                        const size_t at = k + 8 * static_cast<size_t>(h) + static_cast<size_t>(__builtin_ctzll(m)) / 8;
                        out[at] = t[p[at]];
                    }
            }
            uint64_t half[2];
            std::memcpy(half, &hit, 16);
            // A hit is a byte of 0xFF in the mask: the first one's place is its lowest set bit / 8.
            if (half[0] != 0)
                return k + static_cast<size_t>(__builtin_ctzll(half[0])) / 8;
            if (half[1] != 0)
                return k + 8 + static_cast<size_t>(__builtin_ctzll(half[1])) / 8;
            k += 16;
        }
        for (; k < n && !special_[p[k]]; ++k)
            if (k < room)
                out[k] = t[p[k]];
        return k;
    }

private:
    typedef unsigned char Vec16 __attribute__((vector_size(16)));
    static constexpr size_t kCount = 5;
    std::array<bool, 256> special_{};
    Vec16 splat_[kCount] = {};
};

// The values of the record being read, packed back to back in field order.
class RecordValues {
public:
    void clear()
    {
        size_ = 0;
        filled_ = 0;
    }
    // Where the next value is built: room for a whole value (with its TAB
    // spaces) is always there.
    unsigned char *tail() { return data_.data() + size_; }
    // Keeps the value built at tail() as the value of field index (a later index
    // than any kept so far), without its trailing spaces.
    void keep(int index, size_t len)
    {
        const unsigned char *v = tail();
        while (len > 0 && v[len - 1] == ' ')
            --len;
        padTo(index);
        size_ += len;
        ends_[filled_++] = static_cast<uint16_t>(size_);
    }
    // A record of exactly count values (empty ones added, later ones dropped).
    std::unique_ptr<Person> make(PersonList &db, int count, int32_t changeTime)
    {
        padTo(count);
        auto p = db.NewEmptyRecord();
        const size_t size = count == 0 ? 0 : ends_[count - 1];
        p->SetPackedValues(std::string_view(reinterpret_cast<const char *>(data_.data()), size), ends_.data(), count);
        p->SetChangeTime(changeTime);
        return p;
    }

private:
    void padTo(int index)
    {
        while (filled_ < index)
            ends_[filled_++] = static_cast<uint16_t>(size_);
    }

    // MaxFields kept values of at most MaxValueBytes, and the one being built
    // with the 16 bytes that copyOrdinary may store beyond it.
    static constexpr size_t kCapacity = (MaxFields + 1) * (sdf::MaxValueBytes + 2);
    static_assert(kCapacity >= MaxFields * sdf::MaxValueBytes + sdf::MaxValueBytes + 16);
    std::array<unsigned char, kCapacity> data_;
    size_t size_ = 0;
    std::array<uint16_t, MaxFields> ends_{};
    int filled_ = 0;
};

// The reading follows the program's byte rules step by step; the labels name the steps.
void readRecords(ByteSource &src, PersonList &db, OemCodePage cp, SdfDialect dialect)
{
    const bool csv = dialect == SdfDialect::Csv;
    const ByteTable toAnsi(cp, ByteTable::OemToAnsi);
    const int F = static_cast<unsigned char>(db.GetFieldDelimiter());
    const int Q = static_cast<unsigned char>(db.GetDataDelimiter());
    const SpecialBytes specials({F, Q, kCr, kLf, kTab});
    const int32_t now = CurrentTime();

    RecordValues values;
    unsigned char *buf = nullptr;
    int fixedCount = -1;  // the field count, fixed by the first record with values
    int fieldIndex = 0;
    bool inQuotes = false;
    // Csv only: whether c is the delimiter that ended the previous value, and
    // whether a delimiter has been passed since the last value.
    bool separatorInC = false;
    bool afterSeparator = false;
    int len = 0;
    RecordPosition last;
    int c = src.next();

recordStart:
    values.clear();
    fieldIndex = 0;
    separatorInC = false;
    afterSeparator = false;
fieldStart:
    inQuotes = false;
skipping:
    if (c == Q)
        inQuotes = true;
    if (csv && !inQuotes) {
        if (c == F) {
            if (!separatorInC && fieldIndex < MaxFields)
                ++fieldIndex;  // an empty unquoted value
            separatorInC = false;
            afterSeparator = true;
            c = src.next();
            goto skipping;
        }
        if (c == kLf || c == kEnd) {
            if (afterSeparator && fieldIndex < MaxFields)
                ++fieldIndex;  // the empty value after a line's last delimiter
            if (afterSeparator || fieldIndex > 0 || c == kEnd)
                goto recordEnd;
        }
    }
    if (c == kEnd)
        goto recordEnd;
    if ((c == F && !inQuotes) || c == Q || c == kCr || (c == kLf && fieldIndex == 0 && !(csv && inQuotes))) {
        c = src.next();
        if (inQuotes && c == Q) {
            c = src.next();
            if (c == Q)
                goto value;  // the value starts with a literal data delimiter
            if (c == kCr)
                c = src.next();
            inQuotes = false;
            ++fieldIndex;  // an empty quoted value
            goto afterField;
        }
        goto skipping;
    }
value:
    afterSeparator = false;
    // The bytes are converted to the Windows code page as they are stored.
    buf = values.tail();
    len = 0;
    // Csv only: a line break inside quotes belongs to the value, as one space
    // (the writer makes every line break inside a value one).
    if (csv && inQuotes && c == kLf)
        c = ' ';
    if (c != kCr)
        buf[len++] = toAnsi[static_cast<unsigned char>(c)];
    for (;;) {
        size_t avail = 0;
        const unsigned char *run = src.window(avail);
        const size_t room = static_cast<size_t>(sdf::MaxValueBytes - len);
        const size_t k = specials.copyOrdinary(run, avail, buf + len, room, toAnsi);
        len += static_cast<int>(std::min(k, room));
        src.advance(k);
        c = src.next();
        if (c == kTab && len <= sdf::TabRoom)
            for (int k = 0; k < sdf::TabSpaces; ++k)
                buf[len++] = ' ';
        if (inQuotes && c == Q) {
            c = src.next();
            if (c != Q)
                break;  // the closing delimiter; a doubled one is kept as one
        } else if (csv && inQuotes && c == kLf) {
            c = ' ';
        } else if ((c == F && !inQuotes) || c == kLf || c == kEnd) {
            break;
        }
        if (c != kCr && len < sdf::MaxValueBytes)
            buf[len++] = toAnsi[static_cast<unsigned char>(c)];
    }
    // value end
    if (fieldIndex < MaxFields) {
        values.keep(fieldIndex, static_cast<size_t>(len));
        ++fieldIndex;
    }
    if (c == kEnd || c == kLf)
        goto recordEnd;
    if (inQuotes && c != F)
        while (c != F && c != kLf && c != kEnd)
            c = src.next();  // text between a closing delimiter and the next field is dropped
afterField:
    if (c == kEnd || c == kLf)
        goto recordEnd;
    separatorInC = c == F;
    afterSeparator = false;
    goto fieldStart;

recordEnd:
    if (fixedCount < 0 && fieldIndex > 0)
        fixedCount = fieldIndex < MaxFields ? fieldIndex : MaxFields;
    last = db.InsertRecordAfter(last, values.make(db, fixedCount < 0 ? 0 : fixedCount, now));
    c = src.next();
    if (c != kEnd && db.GetRecordCount() < MaxRecords)
        goto recordStart;

    for (int k = 1; k <= fixedCount; ++k)
        db.SetFieldName(k - 1, std::to_string(k) + ".");
}

// A line break inside a value would end its record when the file is read: each
// one (CR LF, a lone LF or a lone CR) becomes one space. Returns the new length.
size_t lineBreaksToSpaces(char *v, size_t n)
{
    size_t out = 0;
    for (size_t k = 0; k < n; ++k) {
        if (v[k] == '\r' && k + 1 < n && v[k + 1] == '\n')
            ++k;
        v[out++] = v[k] == '\r' || v[k] == '\n' ? ' ' : v[k];
    }
    return out;
}

}  // namespace

bool ReadSdf(int fd, PersonList &db, OemCodePage cp, int *fileError, SdfDialect dialect)
{
    ByteSource src(fd);
    bool ok = true;
    try {
        // Room for the values (about the file's bytes) and for as many records
        // as the file could hold; only what is used takes memory.
        struct stat st {};
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0)
            db.PrepareRecords(std::min<size_t>(MaxRecords, static_cast<size_t>(st.st_size)),
                              static_cast<size_t>(st.st_size));
        readRecords(src, db, cp, dialect);
    } catch (const std::bad_alloc &) {
        ok = false;
    }
    // A read error is not an end of the file: the database would be cut short.
    if (src.error() != 0)
        ok = false;
    if (fileError)
        *fileError = src.error();
    return ok;
}

bool WriteSdf(ByteWriter &out, const PersonList &db, OemCodePage cp)
{
    try {
        const ByteTable toOem(cp, ByteTable::AnsiToOem);
        const char F = db.GetFieldDelimiter();
        const char Q = db.GetDataDelimiter();
        const int n = db.GetFieldCount();
        // The longest line: every value all delimiters (doubled), with its own
        // two delimiters and a field delimiter, then CR LF.
        std::vector<char> line(static_cast<size_t>(n) * (2 * MaxValueLength + 3) + 2);
        for (RecordPosition pos = db.GetHeadPosition(); pos && out.ok();) {
            const Person &p = db.GetNext(pos);
            char *o = line.data();
            for (int i = 0; i < n; ++i) {
                if (i > 0)
                    *o++ = F;
                *o++ = Q;
                const std::string_view v = i < p.GetValueCount() ? p.Value(i) : std::string_view();
                toOem.convert(reinterpret_cast<const unsigned char *>(v.data()), v.size(), o);
                size_t size = v.size();
                if (std::memchr(o, '\n', size) != nullptr || std::memchr(o, '\r', size) != nullptr)
                    size = lineBreaksToSpaces(o, size);
                if (std::memchr(o, Q, size) == nullptr) {
                    o += size;
                } else {
                    // Rare: double every data delimiter, working from the end backwards.
                    const size_t quotes = static_cast<size_t>(std::count(o, o + size, Q));
                    char *from = o + size, *to = from + quotes;
                    while (from != o) {
                        *--to = *--from;
                        if (*from == Q)
                            *--to = Q;
                    }
                    o += size + quotes;
                }
                *o++ = Q;
            }
            *o++ = '\r';
            *o++ = '\n';
            out.write(line.data(), static_cast<size_t>(o - line.data()));
        }
        return out.flush();
    } catch (const std::bad_alloc &) {
        return false;
    }
}

}  // namespace tavir
