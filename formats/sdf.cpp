#include "formats/sdf.h"

#include <array>
#include <cerrno>
#include <new>
#include <unistd.h>
#include <vector>

#include "platform/clock.h"

namespace tavir {
namespace {

constexpr int kEnd = 256;  // the end marker: the end of the file or the byte 0xFF
constexpr int kCr = 13;
constexpr int kLf = 10;
constexpr int kTab = 9;

// The file's bytes one at a time. After the end marker every further byte is
// the end marker too.
class ByteSource {
public:
    explicit ByteSource(int fd) : fd_(fd), buffer_(1 << 16) {}

    int next()
    {
        if (pos_ < len_) {
            const unsigned char c = buffer_[pos_++];
            if (c != sdf::EndByte)
                return c;
            ended_ = true;
            pos_ = len_;
            return kEnd;
        }
        return refill();
    }
    int error() const { return error_; }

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

// The values of the record being read, packed back to back in field order.
class RecordValues {
public:
    void clear()
    {
        data_.clear();
        filled_ = 0;
    }
    // Stores the value of field index (a later index than any stored so far).
    void store(int index, const char *ansi, size_t len)
    {
        while (len > 0 && ansi[len - 1] == ' ')
            --len;
        padTo(index);
        data_.append(ansi, len);
        ends_[filled_++] = static_cast<uint16_t>(data_.size());
    }
    // A record of exactly count values (empty ones added, later ones dropped).
    std::unique_ptr<Person> make(int count, int32_t changeTime)
    {
        padTo(count);
        auto p = Person::MakeEmpty();
        const size_t size = count == 0 ? 0 : ends_[count - 1];
        p->SetPackedValues(std::string_view(data_.data(), size), ends_.data(), count);
        p->SetChangeTime(changeTime);
        return p;
    }

private:
    void padTo(int index)
    {
        while (filled_ < index)
            ends_[filled_++] = static_cast<uint16_t>(data_.size());
    }

    std::string data_;
    std::array<uint16_t, MaxFields> ends_{};
    int filled_ = 0;
};

// The reading follows the program's byte rules step by step; the labels name the steps.
void readRecords(ByteSource &src, PersonList &db, OemCodePage cp)
{
    std::array<unsigned char, 256> toAnsi{};
    for (int k = 0; k < 256; ++k)
        toAnsi[k] = OemToAnsiChar(static_cast<unsigned char>(k), cp);
    const int F = static_cast<unsigned char>(db.GetFieldDelimiter());
    const int Q = static_cast<unsigned char>(db.GetDataDelimiter());
    const int32_t now = CurrentTime();

    RecordValues values;
    unsigned char buf[sdf::MaxValueBytes + 2];
    char ansi[sdf::MaxValueBytes + 2];
    int fixedCount = -1;  // the field count, fixed by the first record with values
    int fieldIndex = 0;
    bool inQuotes = false;
    int len = 0;
    RecordPosition last;
    int c = src.next();

recordStart:
    values.clear();
    fieldIndex = 0;
fieldStart:
    inQuotes = false;
skipping:
    if (c == Q)
        inQuotes = true;
    if (c == kEnd)
        goto recordEnd;
    if ((c == F && !inQuotes) || c == Q || c == kCr || (c == kLf && fieldIndex == 0)) {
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
    len = 0;
    if (c != kCr)
        buf[len++] = static_cast<unsigned char>(c);
    for (;;) {
        c = src.next();
        if (c == kTab && len <= sdf::TabRoom)
            for (int k = 0; k < sdf::TabSpaces; ++k)
                buf[len++] = ' ';
        if (inQuotes && c == Q) {
            c = src.next();
            if (c != Q)
                break;  // the closing delimiter; a doubled one is kept as one
        } else if ((c == F && !inQuotes) || c == kLf || c == kEnd) {
            break;
        }
        if (c != kCr && len < sdf::MaxValueBytes)
            buf[len++] = static_cast<unsigned char>(c);
    }
    // value end
    if (fieldIndex < MaxFields) {
        for (int k = 0; k < len; ++k)
            ansi[k] = static_cast<char>(toAnsi[buf[k]]);
        values.store(fieldIndex, ansi, static_cast<size_t>(len));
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
    goto fieldStart;

recordEnd:
    if (fixedCount < 0 && fieldIndex > 0)
        fixedCount = fieldIndex < MaxFields ? fieldIndex : MaxFields;
    last = db.InsertRecordAfter(last, values.make(fixedCount < 0 ? 0 : fixedCount, now));
    c = src.next();
    if (c != kEnd && db.GetRecordCount() < MaxRecords)
        goto recordStart;

    for (int k = 1; k <= fixedCount; ++k)
        db.SetFieldName(k - 1, std::to_string(k) + ".");
}

}  // namespace

bool ReadSdf(int fd, PersonList &db, OemCodePage cp, int *fileError)
{
    ByteSource src(fd);
    bool ok = true;
    try {
        readRecords(src, db, cp);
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
        std::array<char, 256> toOem{};
        for (int k = 0; k < 256; ++k)
            toOem[k] = static_cast<char>(AnsiToOemChar(static_cast<unsigned char>(k), cp));
        const char F = db.GetFieldDelimiter();
        const char Q = db.GetDataDelimiter();
        const int n = db.GetFieldCount();
        std::string line;
        for (RecordPosition pos = db.GetHeadPosition(); pos && out.ok();) {
            const Person &p = db.GetNext(pos);
            line.clear();
            for (int i = 0; i < n; ++i) {
                if (i > 0)
                    line += F;
                line += Q;
                if (i < p.GetValueCount())
                    for (char a : p.Value(i)) {
                        const char o = toOem[static_cast<unsigned char>(a)];
                        if (o == Q)
                            line += Q;
                        line += o;
                    }
                line += Q;
            }
            line += "\r\n";
            out.write(line.data(), line.size());
        }
        return out.flush();
    } catch (const std::bad_alloc &) {
        return false;
    }
}

}  // namespace tavir
