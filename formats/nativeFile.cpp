#include "formats/nativeFile.h"

#include <algorithm>
#include <cstring>
#include <latch>
#include <new>
#include <thread>
#include <vector>

#include "formats/nativeFormat.h"
#include "platform/threadPlacement.h"
#include "resources/strings/stringTable.h"

namespace tavir {
namespace {

using namespace native;

// Numbers are stored low byte first whatever the machine: the bytes 34 12 (hex) give 0x1234.
uint16_t getU16(const uint8_t *p)
{
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}
uint32_t getU32(const uint8_t *p)
{
    // Each byte is widened before its shift, since a byte of 0x80 or more shifted by 24 would not
    // fit in a signed int.
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}
void putU16(uint8_t *p, uint16_t v)
{
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}
void putU32(uint8_t *p, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<uint8_t>(v >> (8 * i));
}

// A zero-padded text field of 255 bytes: the text up to its first zero byte.
std::string getText(const uint8_t *p)
{
    const uint8_t *end = std::find(p, p + TextFieldSize, 0);
    return std::string(reinterpret_cast<const char *>(p), static_cast<size_t>(end - p));
}
// Writes no padding and no end mark, so the field must already be zeroed. A text of 255 bytes or
// more fills the field without a zero, and getText then stops at the field's end.
void putText(uint8_t *p, const std::string &s)
{
    std::memcpy(p, s.data(), std::min<size_t>(s.size(), TextFieldSize));
}

// One record's values read back to back, each cut of its trailing spaces, then
// handed to the record in one piece.
struct PackedValues {
    std::string data;
    // The end offset of each value in data. "Ann", "" and "Rome" are held as "AnnRome" with the
    // ends 3, 3 and 7.
    uint16_t ends[MaxFields] = {};
    int count = 0;

    void clear()
    {
        data.clear();
        count = 0;
    }
    // Closes the value just added: whatever lies in data past the previous end belongs to it.
    void cutLast()
    {
        size_t begin = count == 0 ? 0 : ends[count - 1];
        size_t end = data.size();
        // Stopping at begin lets a value of nothing but spaces become empty, with the same end as
        // the value before it.
        while (end > begin && data[end - 1] == ' ')
            --end;
        data.resize(end);
        ends[count++] = static_cast<uint16_t>(end);
    }
    // A 16-bit length (at most 255) and that many bytes.
    bool readShort(ByteReader &in)
    {
        uint16_t len;
        if (!in.readU16(len) || len > MaxValueLength)
            return false;
        if (const char *p = in.take(len)) {
            // Most values lie whole in the read buffer: copy them once, already cut.
            size_t end = len;
            while (end > 0 && p[end - 1] == ' ')
                --end;
            data.append(p, end);
            ends[count++] = static_cast<uint16_t>(data.size());
            return true;
        }
        // The value is not whole in the buffer. readString has to append to data here, behind the
        // values already packed, and the spaces are cut afterwards.
        if (!in.readString(data, len))
            return false;
        cutLast();
        return true;
    }
    // A version-1 archive string (at most 255 bytes).
    bool readArchive(ByteReader &in);
    void moveInto(Person &p) const { p.SetPackedValues(data, ends, count); }
};

void buildHeader(uint8_t *h, const PersonList &db, const PrintSettings &ps)
{
    // Zeroes the padding of the text fields, the slots of absent fields and the position table,
    // which WriteNative fills in as it learns the offsets.
    std::memset(h, 0, HeaderLength);
    const int n = db.GetFieldCount();
    putU32(h + HdrRecordCount, static_cast<uint32_t>(db.GetRecordCount()));
    putU16(h + HdrFieldCount, static_cast<uint16_t>(n));
    // The header has room for HeaderSlots fields, so fields beyond that number get no entry.
    for (int i = 0; i < n && i < HeaderSlots; ++i) {
        putU16(h + HdrColumnWidths + 2 * i, static_cast<uint16_t>(db.GetColumnWidth(i)));
        std::memcpy(h + HdrFieldData + ReservedFieldBytes * i, db.GetReservedFieldData(i).data(), ReservedFieldBytes);
    }
    putU32(h + HdrFieldMask, ps.fieldMask);
    std::memcpy(h + HdrPrintFont, ps.printFont.bytes.data(), LogFont::Size);
    putU16(h + HdrLineStyle, ps.lineStyle);
    putU16(h + HdrPrintFieldNames, ps.printFieldNames);
    putU16(h + HdrNumberRecords, ps.numberRecords);
    putU16(h + HdrFitColumnWidths, ps.fitColumnWidths);
    putU16(h + HdrMarginRight, static_cast<uint16_t>(ps.marginRight));
    putU16(h + HdrMarginLeft, static_cast<uint16_t>(ps.marginLeft));
    putU16(h + HdrMarginTop, static_cast<uint16_t>(ps.marginTop));
    putU16(h + HdrMarginBottom, static_cast<uint16_t>(ps.marginBottom));
    putU16(h + HdrAlignment, ps.alignment);
    putText(h + HdrHeaderText, ps.headerText);
    putText(h + HdrFooterText, ps.footerText);
    // Tells the reader after how many records to look up the next offset in the position table.
    putU16(h + HdrBlockLength, RecordBlockLength);
}

// Mirrors buildHeader for the print settings: an item added to one must be added to the other at
// the same offset.
void takeHeader(const uint8_t *h, PrintSettings &ps)
{
    ps.fieldMask = getU32(h + HdrFieldMask);
    std::memcpy(ps.printFont.bytes.data(), h + HdrPrintFont, LogFont::Size);
    ps.lineStyle = getU16(h + HdrLineStyle);
    ps.printFieldNames = getU16(h + HdrPrintFieldNames);
    ps.numberRecords = getU16(h + HdrNumberRecords);
    ps.fitColumnWidths = getU16(h + HdrFitColumnWidths);
    // Passing through int16_t restores the sign: a stored 0xFFFF is a margin of -1, not 65535.
    ps.marginRight = static_cast<int16_t>(getU16(h + HdrMarginRight));
    ps.marginLeft = static_cast<int16_t>(getU16(h + HdrMarginLeft));
    ps.marginTop = static_cast<int16_t>(getU16(h + HdrMarginTop));
    ps.marginBottom = static_cast<int16_t>(getU16(h + HdrMarginBottom));
    ps.alignment = getU16(h + HdrAlignment);
    ps.headerText = getText(h + HdrHeaderText);
    ps.footerText = getText(h + HdrFooterText);
}

// A 16-bit length and that many bytes; false for a length above 255 or a short file.
bool readShortString(ByteReader &in, std::string &out)
{
    uint16_t len;
    if (!in.readU16(len) || len > MaxValueLength)
        return false;
    return in.readString(out, len);
}

// Where a record's n values lie whole in the read buffer: the bytes they take,
// and their total length; 0 when they do not (or a length is above 255), so
// that the caller reads them one by one and meets the error there.
size_t bufferedRecordSize(std::string_view b, int n, size_t &valueBytes)
{
    const auto *p = reinterpret_cast<const unsigned char *>(b.data());
    size_t at = 0;
    valueBytes = 0;
    for (int i = 0; i < n; ++i) {
        // at never exceeds b.size(), so the subtraction cannot wrap, whereas a sum such as at + 2
        // + len would need its own check.
        if (b.size() - at < 2)
            return 0;
        const size_t len = p[at] | static_cast<size_t>(p[at + 1]) << 8;
        if (len > static_cast<size_t>(MaxValueLength) || b.size() - at - 2 < len)
            return 0;
        // Counts the text without the length fields: "Ab" and "" take 6 bytes in the file, of
        // which valueBytes is 2.
        valueBytes += len;
        at += 2 + len;
    }
    return at;
}

// The record's values from their bytes in the buffer, cut, straight into the record.
void takeBufferedValues(const char *p, int n, size_t valueBytes, Person &record)
{
    // The total still includes trailing spaces, so it is an upper limit for what gets appended.
    // The lengths are not checked again here: bufferedRecordSize must have accepted these bytes
    // first.
    record.ReserveValueBytes(valueBytes);
    for (int i = 0; i < n; ++i) {
        const size_t len = static_cast<unsigned char>(p[0]) | static_cast<size_t>(static_cast<unsigned char>(p[1]))
                                                                  << 8;
        p += 2;
        size_t end = len;
        while (end > 0 && p[end - 1] == ' ')
            --end;
        record.AppendValue(std::string_view(p, end));
        p += len;
    }
}

// One record at the reader's position: its change time, its row lines and its n values.
bool readRecord(ByteReader &in, int n, PackedValues &packed, Person &record)
{
    uint32_t time;
    uint16_t lines;
    if (!in.readU32(time) || !in.readU16(lines))
        return false;
    size_t valueBytes;
    if (const size_t size = bufferedRecordSize(in.buffered(), n, valueBytes)) {
        takeBufferedValues(in.take(size), n, valueBytes, record);
    } else {
        packed.clear();
        for (int i = 0; i < n; ++i)
            if (!packed.readShort(in))
                return false;
        packed.moveInto(record);
    }
    record.SetChangeTime(static_cast<int32_t>(time));
    record.SetRowLines(lines);
    return true;
}

// The records lie in blocks of the header's block length plus one, each block
// at its entry of the position table, so that each block can be read on its own.
struct RecordBlocks {
    const uint8_t *header;
    int count;  // records
    int perBlock;

    int size() const { return count <= 0 ? 0 : (count + perBlock - 1) / perBlock; }
    uint64_t start(int b) const { return getU32(header + HdrPositionTable + 4 * b); }
    int firstRecord(int b) const { return b * perBlock; }
    int endRecord(int b) const { return std::min(count, (b + 1) * perBlock); }
};

// Reads the records of blocks [first, end): make() gives each an empty record,
// take() receives it filled; packed holds values that cross the reader's buffer.
template <class Make, class Take>
bool readBlocks(ByteReader &in, const RecordBlocks &blocks, int first, int end, int n, PackedValues &packed,
                Make &&make, Take &&take)
{
    for (int b = first; b < end; ++b) {
        if (!in.seek(blocks.start(b)))
            return false;
        for (int r = blocks.firstRecord(b); r < blocks.endRecord(b); ++r) {
            auto record = make();
            if (!readRecord(in, n, packed, *record))
                return false;
            take(std::move(record));
        }
    }
    return true;
}

// A run of blocks read on a thread of its own, into an arena of its own. What
// it needs is made before any run starts, its huge pages faulted in here:
// memory mapped while another thread faults its own in waits for it
// (milliseconds in a fresh process), and huge pages taken by the helpers
// themselves were slow after the machine had idled (RecordArena).
struct BlockRun {
    int first = 0;
    int end = 0;
    RecordArena *arena = nullptr;  // the run's reference; its records hold their own
    std::unique_ptr<ByteReader> in;
    PackedValues packed;
    std::vector<std::unique_ptr<Person>> records;
    bool ok = false;
    int error = 0;

    BlockRun() = default;
    BlockRun(const BlockRun &) = delete;
    BlockRun &operator=(const BlockRun &) = delete;
    ~BlockRun()
    {
        if (arena)
            arena->Release();
    }
};

// Throws std::bad_alloc.
void prepareRun(int fd, const RecordBlocks &blocks, RecordArena::Pages pages, size_t hugeAdvised, uint64_t fileSize,
                BlockRun &run)
{
    // Room for the run's bytes of the file, where the table says where they lie.
    const uint64_t from = blocks.start(run.first);
    const uint64_t to = run.end < blocks.size() ? blocks.start(run.end) : fileSize;
    const uint64_t bytes = to > from && to <= fileSize ? to - from : 0;
    const int records = blocks.endRecord(run.end - 1) - blocks.firstRecord(run.first);
    run.arena = RecordArena::Create(static_cast<size_t>(records), static_cast<size_t>(bytes), sizeof(Person), pages,
                                    hugeAdvised);
    run.arena->PopulateHugePages();
    run.records.reserve(static_cast<size_t>(records));
    run.packed.data.reserve(static_cast<size_t>(MaxFields) * MaxValueLength);
    run.in = std::make_unique<ByteReader>(fd, ByteReader::AtOffset{from});
}

void readRun(const RecordBlocks &blocks, int n, BlockRun &run)
{
    try {
        run.ok = readBlocks(
            *run.in, blocks, run.first, run.end, n, run.packed,
            [&] { return PersonList::NewEmptyRecordIn(*run.arena); },
            [&](std::unique_ptr<Person> record) { run.records.push_back(std::move(record)); });
        run.error = run.in->error();
    } catch (const std::bad_alloc &) {
        run.ok = false;
    }
}

// Below this many records a thread costs more than it saves.
constexpr int kRecordsPerThread = 1000;

// Reads the blocks in runs side by side: the first on this thread, the others on
// threads of their own (or here, when no thread can be had), all starting once
// every thread is there. The list takes the records in their order once every
// run has read its own.
bool readBlocksSideBySide(ByteReader &in, PersonList &db, const RecordBlocks &blocks, int runs, int *error)
{
    const int n = db.GetFieldCount();
    std::vector<BlockRun> run(static_cast<size_t>(runs));
    // The runs share the huge pages that one arena would have.
    const size_t hugeAdvised = RecordArena::HugeAdvised / static_cast<size_t>(runs);
    for (int k = 0; k < runs; ++k) {
        run[k].first = blocks.size() * k / runs;
        run[k].end = blocks.size() * (k + 1) / runs;
        prepareRun(in.fd(), blocks, db.ArenaPages(), hugeAdvised, in.fileSize(), run[k]);
    }
    int started = 1;
    {
        std::latch go(1);
        std::vector<std::jthread> threads;
        threads.reserve(static_cast<size_t>(runs - 1));
        for (; started < runs; ++started) {
            std::jthread t = StartBeside([&, k = started] {
                go.wait();
                readRun(blocks, n, run[k]);
            });
            if (!t.joinable())
                break;
            threads.push_back(std::move(t));
        }
        go.count_down();
        readRun(blocks, n, run[0]);
        for (int k = started; k < runs; ++k)
            readRun(blocks, n, run[k]);
    }
    for (const BlockRun &r : run) {
        if (!r.ok) {
            *error = r.error;
            return false;
        }
    }
    RecordPosition last;
    for (BlockRun &r : run)
        for (std::unique_ptr<Person> &record : r.records)
            last = db.InsertRecordAfter(last, std::move(record));
    return true;
}

bool readNativeRecords(ByteReader &in, PersonList &db, const uint8_t *header, int threads, int *error)
{
    *error = 0;
    const int count = static_cast<int16_t>(getU16(header + HdrRecordCount));
    if (count > MaxRecords)
        return false;
    const RecordBlocks blocks{header, count, getU16(header + HdrBlockLength) + 1};
    if (blocks.size() > PositionTableEntries)
        return false;
    const int runs = std::min({threads, blocks.size(), count / kRecordsPerThread});
    if (runs > 1 && in.fileSize() > 0)
        return readBlocksSideBySide(in, db, blocks, runs, error);
    db.PrepareRecords(static_cast<size_t>(std::max(count, 0)), in.fileSize());
    RecordPosition last;
    PackedValues packed;
    const bool ok = readBlocks(
        in, blocks, 0, blocks.size(), db.GetFieldCount(), packed, [&] { return db.NewEmptyRecord(); },
        [&](std::unique_ptr<Person> record) { last = db.InsertRecordAfter(last, std::move(record)); });
    *error = in.error();
    return ok;
}

// --- version 1 -------------------------------------------------------------

bool readArchiveString(ByteReader &in, std::string &out)
{
    uint8_t b;
    if (!in.readU8(b))
        return false;
    size_t len = b;
    // A first byte equal to the mark is not a length but announces a 16-bit one.
    if (b == LongStringMark) {
        uint16_t w;
        if (!in.readU16(w))
            return false;
        len = w;
    }
    if (len > static_cast<size_t>(MaxValueLength))
        return false;
    return in.readString(out, len);
}

bool PackedValues::readArchive(ByteReader &in)
{
    if (!readArchiveString(in, data))
        return false;
    // readArchiveString has added the raw text to data, and cutLast turns it into the next packed
    // value.
    cutLast();
    return true;
}

void writeArchiveString(ByteWriter &out, std::string_view s)
{
    // A length equal to the mark already needs the long form, because that single byte would be
    // read as the mark.
    if (s.size() < LongStringMark) {
        out.writeU8(static_cast<uint8_t>(s.size()));
    } else {
        out.writeU8(LongStringMark);
        out.writeU16(static_cast<uint16_t>(s.size()));
    }
    out.write(s.data(), s.size());
}

// A new-class tag with schema 0 naming className.
bool readNewClass(ByteReader &in, const char *className)
{
    uint16_t tag, schema, len;
    if (!in.readU16(tag) || tag != NewClassTag || !in.readU16(schema) || schema != 0 || !in.readU16(len))
        return false;
    // Checked before the name is read, so a damaged length cannot ask for a long string.
    if (len > MaxClassNameLength)
        return false;
    std::string name;
    return in.readString(name, len) && name == className;
}

void writeNewClass(ByteWriter &out, const std::string &className)
{
    out.writeU16(NewClassTag);
    out.writeU16(0);
    out.writeU16(static_cast<uint16_t>(className.size()));
    out.writeString(className);
}

// Reads in the exact order in which WriteVersion1 writes. The font is the only print setting in
// this format, and neither column widths nor row heights are stored, so those are not touched from
// the file.
bool readVersion1Body(ByteReader &in, PersonList &db, PrintSettings &ps)
{
    if (!in.skip(Version1BannerSize))
        return false;
    if (!in.read(ps.printFont.bytes.data(), LogFont::Size))
        return false;
    if (!readNewClass(in, "PersonList") || !in.skip(ListReservedBytes))
        return false;
    uint16_t fields;
    if (!in.readU16(fields) || fields > MaxFields)
        return false;
    for (int i = 0; i < fields; ++i) {
        std::string name;
        if (!readArchiveString(in, name))
            return false;
        db.SetFieldName(i, name);
    }
    uint16_t records;
    if (!in.readU16(records) || records > MaxRecords)
        return false;
    db.PrepareRecords(records, in.fileSize());
    RecordPosition last;
    PackedValues packed;
    for (int r = 0; r < records; ++r) {
        // The first record is preceded by the full class name, the later ones by a short tag that
        // refers back to it.
        if (r == 0) {
            if (!readNewClass(in, "Person"))
                return false;
        } else {
            uint16_t tag;
            if (!in.readU16(tag) || tag != PersonClassRef)
                return false;
        }
        uint16_t values;
        // Each record repeats its number of values, and one that differs from the number of fields
        // is taken as damage.
        if (!in.readU16(values) || values != fields)
            return false;
        packed.clear();
        for (int i = 0; i < values; ++i)
            if (!packed.readArchive(in))
                return false;
        auto record = db.NewEmptyRecord();
        packed.moveInto(*record);
        uint32_t stored;
        if (!in.readU32(stored))
            return false;
        // Takes off the offset that WriteVersion1 adds. The arithmetic is unsigned, so it wraps
        // instead of overflowing and the two cancel out for any time.
        record->SetChangeTime(static_cast<int32_t>(stored - Version1TimeOffset));
        last = db.InsertRecordAfter(last, std::move(record));
    }
    db.RecomputeTotals();
    return true;
}

}  // namespace

int NativeReadThreads()
{
    // Three threads read the full set fastest: with more, the faults of their
    // fresh memory cost more than the reading they take over.
    // Asked once: the count is read from a file of the system.
    static const int threads = static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 3u));
    return threads;
}

NativeRead ReadNative(ByteReader &in, PersonList &db, PrintSettings &print, int *fileError, int threads)
{
    if (fileError)
        *fileError = 0;
    auto failed = [&] {
        if (fileError)
            *fileError = in.error();
        return NativeRead::ReadFailed;
    };
    char sig[SignatureSize];
    if (!in.read(sig, SignatureSize) || std::memcmp(sig, Signature, SignatureSize) != 0) {
        if (in.error() != 0)
            return failed();
        in.seek(0);
        return NativeRead::NotNative;
    }
    uint16_t headerLength;
    uint8_t header[HeaderLength];
    if (!in.readU16(headerLength) || !in.read(header, HeaderLength))
        return failed();
    const int n = getU16(header + HdrFieldCount);
    if (n > HeaderSlots)
        return failed();
    try {
        for (int i = 0; i < n; ++i) {
            std::string name;
            if (!readShortString(in, name))
                return failed();
            db.SetColumnWidth(i, getU16(header + HdrColumnWidths + 2 * i));
            ReservedEntry e;
            std::memcpy(e.data(), header + HdrFieldData + ReservedFieldBytes * i, ReservedFieldBytes);
            db.SetReservedFieldData(i, e);
            db.SetFieldName(i, name);
        }
        int recordsError = 0;
        if (!readNativeRecords(in, db, header, threads, &recordsError)) {
            if (fileError)
                *fileError = recordsError;
            return NativeRead::ReadFailed;
        }
    } catch (const std::bad_alloc &) {
        return failed();
    }
    takeHeader(header, print);
    return NativeRead::ReadOk;
}

// Goes over the header twice: once to take up its space, and again when the offsets of the record
// blocks are known. The output must therefore be able to seek.
bool WriteNative(ByteWriter &out, const PersonList &db, const PrintSettings &print)
{
    uint8_t header[HeaderLength];
    buildHeader(header, db, print);
    out.write(Signature, SignatureSize);
    // The length stays 0 until the records are written, and the real one goes in together with the
    // finished header.
    out.writeU16(0);
    out.write(header, HeaderLength);
    for (int i = 0; i < db.GetFieldCount(); ++i) {
        out.writeU16(static_cast<uint16_t>(db.FieldName(i).size()));
        out.writeString(db.FieldName(i));
    }
    int entry = 0;
    // The first table entry is the offset of the first record, right behind the field names.
    putU32(header + HdrPositionTable, static_cast<uint32_t>(out.tell()));
    int sinceEntry = 0;
    for (RecordPosition pos = db.GetHeadPosition(); pos;) {
        const Person &p = db.GetNext(pos);
        out.writeU32(static_cast<uint32_t>(p.GetChangeTime()));
        out.writeU16(static_cast<uint16_t>(p.GetRowLines()));
        for (int i = 0; i < db.GetFieldCount(); ++i) {
            const std::string_view v = p.Value(i);
            out.writeU16(static_cast<uint16_t>(v.size()));
            out.write(v.data(), v.size());
        }
        // Uses the same comparison as readNativeRecords, so that both change blocks after the same
        // record. If the two differed, the reader would jump at the wrong place.
        if (++sinceEntry > RecordBlockLength && ++entry < PositionTableEntries) {
            putU32(header + HdrPositionTable + 4 * entry, static_cast<uint32_t>(out.tell()));
            sinceEntry = 0;
        }
    }
    // Signature, length and header take the same number of bytes as the first time, so the names
    // and records behind them stay intact.
    out.seek(0);
    out.write(Signature, SignatureSize);
    out.writeU16(HeaderLength);
    out.write(header, HeaderLength);
    return out.flush();
}

// Sorts failures into two kinds: FileError with the stream's code if it has one, otherwise
// ArchiveError, which also covers damaged contents and lack of memory. The list and the print font
// may have changed by then.
Version1Result ReadVersion1(ByteReader &in, PersonList &db, PrintSettings &print)
{
    bool ok;
    try {
        ok = readVersion1Body(in, db, print);
    } catch (const std::bad_alloc &) {
        return {Version1Result::ArchiveError, 0};
    }
    if (ok)
        return {};
    if (in.error() != 0)
        return {Version1Result::FileError, in.error()};
    return {Version1Result::ArchiveError, 0};
}

bool WriteVersion1(ByteWriter &out, const PersonList &db, const PrintSettings &print)
{
    std::string banner = LoadStringAnsi(ids::Version1Banner);
    // Pads with zeros or cuts to the fixed size that the reader skips without looking at the text.
    banner.resize(Version1BannerSize, '\0');
    out.writeString(banner);
    out.write(print.printFont.bytes.data(), LogFont::Size);
    writeNewClass(out, "PersonList");
    const uint8_t reserved[ListReservedBytes] = {};
    // The reader skips these bytes, but they must be there to keep what follows in place.
    out.write(reserved, ListReservedBytes);
    out.writeU16(static_cast<uint16_t>(db.GetFieldCount()));
    for (int i = 0; i < db.GetFieldCount(); ++i)
        writeArchiveString(out, db.FieldName(i));
    out.writeU16(static_cast<uint16_t>(db.GetRecordCount()));
    bool first = true;
    for (RecordPosition pos = db.GetHeadPosition(); pos;) {
        const Person &p = db.GetNext(pos);
        if (first)
            writeNewClass(out, "Person");
        else
            out.writeU16(PersonClassRef);
        first = false;
        // ReadVersion1 accepts the record only if this equals the number of fields written above.
        out.writeU16(static_cast<uint16_t>(p.GetValueCount()));
        for (int i = 0; i < p.GetValueCount(); ++i)
            writeArchiveString(out, p.Value(i));
        // The sum is unsigned and may wrap, which the subtraction on reading undoes.
        out.writeU32(static_cast<uint32_t>(p.GetChangeTime()) + Version1TimeOffset);
    }
    return out.flush();
}

}  // namespace tavir
