// Native files in both versions: the exact bytes written (header, position
// table, archive strings, time offset), byte-identical round trips, and damaged
// files, each of which must fail with its message and leave no data behind.
// Large files are read in blocks on several threads: the records, their order
// and the failures are those of a read on one thread.
#include <gtest/gtest.h>

#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <memory>
#include <sstream>
#include <unistd.h>
#include <vector>

#include "formats/CTavirDoc.h"
#include "formats/nativeFile.h"
#include "formats/nativeFormat.h"
#include "resources/strings/stringTable.h"
#include "tests/core/testDir.h"

using namespace tavir;

namespace {

// Copies in the byte order of the machine, so the expected numbers hold on a little-endian host.
// The copy also allows an odd offset; off + 4 must not pass the end of b.
uint32_t u32At(const std::string &b, size_t off)
{
    uint32_t v;
    std::memcpy(&v, b.data() + off, 4);
    return v;
}
uint16_t u16At(const std::string &b, size_t off)
{
    // Each byte goes through uint8_t first: where char is signed, a stored 0xFF would otherwise
    // widen to -1 and fill the high byte.
    return static_cast<uint16_t>(static_cast<uint8_t>(b[off]) | static_cast<uint8_t>(b[off + 1]) << 8);
}

// Makes records whose text tells their place: record 12, field 0 with valueLength 5 is "12-0v".
// valueLength is a minimum, so longer text is not cut. Field 1 stays empty whenever there are two
// or more fields, so zero-length values are covered too.
void fill(PersonList &db, int fields, int records, size_t valueLength = 3)
{
    for (int f = 0; f < fields; ++f)
        db.SetFieldName(f, "&F" + std::to_string(f));
    for (int r = 0; r < records; ++r) {
        auto p = std::make_unique<Person>(fields);
        for (int f = 0; f < fields; ++f) {
            std::string v = std::to_string(r) + "-" + std::to_string(f);
            v.resize(std::max(v.size(), valueLength), 'v');
            p->SetValueKeepTime(f, f == 1 ? std::string() : v);
        }
        // A fixed time, different for each record, keeps the written bytes the same from run to
        // run and lets a comparison notice records that changed places.
        p->SetChangeTime(1000000 + r);
        db.AppendRecord(std::move(p));
    }
}

// Writes db with the given writer into a byte string.
std::string bytesOf(const PersonList &db, const PrintSettings &ps, bool version1)
{
    TestDir dir;
    std::string path = dir.file("x.tvx");
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0644);
    ByteWriter w(fd);
    bool ok = version1 ? WriteVersion1(w, db, ps) : WriteNative(w, db, ps);
    ::close(fd);
    // EXPECT, because ASSERT returns without a value and does not compile in a function that
    // returns one. After a failed write the caller still gets the bytes that reached the file.
    EXPECT_TRUE(ok);
    return readAll(path);
}

// What remains of an open once the document and its directory are gone; openBytes copies the
// values out before both are destroyed.
struct Opened {
    bool ok;
    std::string error;
    int fields, records, format;
};

Opened openBytes(const std::string &bytes, const char *name = "x.tvx")
{
    TestDir dir;
    std::string path = dir.file(name);
    writeAll(path, bytes);
    CTavirDoc doc;
    bool ok = doc.OnOpenDocument(path);
    return {ok, doc.LastError(), doc.Database().GetFieldCount(), doc.Database().GetRecordCount(), doc.fileFormat};
}

void putU32At(std::string &b, size_t off, uint32_t v)
{
    std::memcpy(b.data() + off, &v, 4);
}

// Where each record of a file written by WriteNative begins (the records lie
// back to back in their order).
std::vector<uint32_t> recordOffsets(const std::string &b, int fields)
{
    std::vector<uint32_t> at;
    // Starts at the first table entry, which the writer sets to the first record, and walks to the
    // end of the file. The input must be undamaged, since the steps trust the stored lengths.
    for (uint32_t p = u32At(b, native::HeaderOffset + native::HdrPositionTable); p < b.size();) {
        at.push_back(p);
        // Skips four bytes of change time and two of row lines. Each value then takes a length
        // word and its bytes: "0-0", an empty value and "0-2" make a record of 6 + 5 + 2 + 5 = 18
        // bytes.
        p += 6;
        for (int f = 0; f < fields; ++f)
            p += 2 + u16At(b, p);
    }
    return at;
}

// The same file with its records in blocks of blockLength + 1, the position
// table changed to match.
std::string reblocked(std::string b, int fields, uint16_t blockLength)
{
    const std::vector<uint32_t> at = recordOffsets(b, fields);
    // The header holds the records per block less one, low byte first: 999 stands for blocks of
    // 1000.
    b[native::HeaderOffset + native::HdrBlockLength] = static_cast<char>(blockLength & 0xFF);
    b[native::HeaderOffset + native::HdrBlockLength + 1] = static_cast<char>(blockLength >> 8);
    for (int e = 0; e < native::PositionTableEntries; ++e) {
        // Entry e names record e * (blockLength + 1). With 3100 records and 999, entries 0 to 3
        // name records 0, 1000, 2000 and 3000, and the rest become 0. For 65535 the sum is 65536
        // without wrapping, so one block covers the file.
        const size_t r = static_cast<size_t>(e) * (blockLength + 1u);
        putU32At(b, native::HeaderOffset + native::HdrPositionTable + 4 * e, r < at.size() ? at[r] : 0);
    }
    return b;
}

struct ReadResult {
    NativeRead result;
    int fileError;
};

// Calls ReadNative without a document, so that a test can choose the number of threads and see the
// result and the file error separately.
ReadResult readWithThreads(const std::string &bytes, PersonList &db, int threads)
{
    TestDir dir;
    const std::string path = dir.file("r.tvx");
    writeAll(path, bytes);
    const int fd = ::open(path.c_str(), O_RDONLY);
    EXPECT_GE(fd, 0);
    ByteReader in(fd);
    PrintSettings ps;
    // Starts at -1, so a test that expects 0 also proves that ReadNative set it.
    int fileError = -1;
    const NativeRead r = ReadNative(in, db, ps, &fileError, threads);
    ::close(fd);
    return {r, fileError};
}

void expectSameRecords(const PersonList &want, const PersonList &got)
{
    // The counts must agree before the walk: the loop below tests the position in want alone, and
    // equal counts keep the position in got valid. A failed ASSERT leaves this helper, not the
    // test that called it.
    ASSERT_EQ(got.GetRecordCount(), want.GetRecordCount());
    ASSERT_EQ(got.GetFieldCount(), want.GetFieldCount());
    EXPECT_EQ(got.GetTotalLines(), want.GetTotalLines());
    int r = 0;
    for (RecordPosition a = want.GetHeadPosition(), b = got.GetHeadPosition(); a; ++r) {
        const Person &x = want.GetNext(a);
        const Person &y = got.GetNext(b);
        ASSERT_EQ(y.GetChangeTime(), x.GetChangeTime()) << "record " << r;
        ASSERT_EQ(y.GetRowLines(), x.GetRowLines()) << "record " << r;
        ASSERT_EQ(y.GetValueCount(), x.GetValueCount()) << "record " << r;
        for (int i = 0; i < x.GetValueCount(); ++i)
            ASSERT_EQ(y.Value(i), x.Value(i)) << "record " << r << " value " << i;
    }
}

// 3100 records of three fields, each with a row height of its own.
void fillLarge(PersonList &db)
{
    // With the writer's 501 records per block this gives seven blocks, six full ones and a last
    // one of 94 records.
    fill(db, 3, 3100, 5);
    int r = 0;
    for (RecordPosition pos = db.GetHeadPosition(); pos; ++r) {
        // Heights run 1, 2, 3, 4 and start again. The height is set before GetNext, which moves
        // pos on to the following record.
        db.SetRecordLines(pos, r % 4 + 1);
        db.GetNext(pos);
    }
}

}  // namespace

TEST(NativeWrite, EmptyDatabaseIsSignatureAndHeader)
{
    PersonList db;
    std::string b = bytesOf(db, PrintSettings{}, false);
    // Eight bytes of signature, a two-byte header length and the 1374 bytes of the header itself.
    ASSERT_EQ(b.size(), 10u + 1374u);
    // The explicit length keeps the final zero byte, at which a plain literal would end.
    EXPECT_EQ(b.substr(0, 8), std::string("TAVIR0\x1A\0", 8));
    EXPECT_EQ(u16At(b, 8), 1374);
    // The first entry is filled in even without records: it gives the place where the first would
    // begin, here the end of the file at 10 + 1374.
    EXPECT_EQ(u32At(b, 10 + native::HdrPositionTable), 1384u);
    EXPECT_EQ(u16At(b, 10 + native::HdrBlockLength), 500);
    EXPECT_EQ(u32At(b, 10 + native::HdrFieldMask), 0xFFFFFFFFu);
    EXPECT_EQ(u16At(b, 10 + native::HdrLineStyle), 1);
    EXPECT_EQ(u16At(b, 10 + native::HdrFitColumnWidths), 1);
}

TEST(NativeWrite, PositionTableEveryFiveHundredAndOneRecords)
{
    PersonList db;
    // 1002 is exactly two blocks of 501, so the table gains an entry for a third block that has no
    // records.
    fill(db, 2, 1002, 1);
    std::string b = bytesOf(db, PrintSettings{}, false);
    const uint32_t first = u32At(b, 10 + native::HdrPositionTable);
    // All records here have the same size: time, row lines, two length words and values.
    auto recordSize = [&](int r) { return 4 + 2 + 2 + std::to_string(r).size() + 2 + 2 + 0; };
    uint32_t at = first;
    // Adds up record by record because the size follows the digits of r: 13 bytes for record 0, 14
    // for record 10, 15 for record 100. The first block is 10 * 13 + 90 * 14 + 401 * 15 = 7405
    // bytes.
    for (int r = 0; r < 501; ++r)
        at += static_cast<uint32_t>(recordSize(r));
    EXPECT_EQ(u32At(b, 10 + native::HdrPositionTable + 4), at);        // record 502
    EXPECT_EQ(u32At(b, 10 + native::HdrPositionTable + 8), b.size());  // after record 1002
    EXPECT_EQ(u32At(b, 10 + native::HdrPositionTable + 12), 0u);
    // The reader must accept the entry that points at the end of the file and not take it for
    // damage.
    Opened o = openBytes(b);
    EXPECT_TRUE(o.ok) << o.error;
    EXPECT_EQ(o.records, 1002);
}

TEST(NativeRoundTrip, BothVersionsAreByteIdentical)
{
    // Every setting has a value of its own, so that one read from another's
    // place cannot pass.
    PrintSettings ps;
    ps.fieldMask = 0x5;
    ps.lineStyle = 3;
    ps.printFieldNames = 1;
    ps.numberRecords = 7;
    ps.fitColumnWidths = 0;
    ps.marginRight = 11;
    // A negative margin shows that the sign survives the file.
    ps.marginLeft = -4;
    ps.marginTop = 13;
    ps.marginBottom = 17;
    ps.alignment = 2;
    ps.headerText = std::string(255, 'H');  // fills its field, no terminator
    ps.footerText = "Seite &S";
    // Since 7 is odd, the values cut to a byte repeat only after 256 steps, so a font shifted by a
    // few bytes would not compare equal.
    for (int i = 0; i < LogFont::Size; ++i)
        ps.printFont.bytes[i] = static_cast<uint8_t>(i * 7 + 1);
    for (bool version1 : {false, true}) {
        SCOPED_TRACE(version1 ? "version 1" : "current");
        PersonList db;
        // Values padded to 255 bytes, the longest a file may hold, stand beside the empty values
        // of field 1.
        fill(db, 5, 30, 255);
        db.SetColumnWidth(2, 40);
        db.SetRecordLines(db.FindIndex(3), 3);
        db.SetReservedFieldData(1, ReservedEntry{1, 2, 3, 4, 5, 6, 7, 8});
        db.SetFieldName(4, std::string(254, 'n'));
        std::string first = bytesOf(db, ps, version1);

        TestDir dir;
        std::string path = dir.file("a.tvx");
        writeAll(path, first);
        CTavirDoc doc;
        ASSERT_TRUE(doc.OnOpenDocument(path)) << doc.LastError();
        EXPECT_EQ(doc.fileFormat, version1 ? FormatVersion1 : FormatCurrent);
        EXPECT_EQ(doc.printSettings.printFont, ps.printFont);
        // The current format brings back all settings, the width and the row heights: 29 records
        // of one line and one of three make 32. Version 1 gives back the font, but the width and
        // heights fall to their defaults, hence 30 lines.
        if (!version1) {
            EXPECT_EQ(doc.printSettings, ps);
            EXPECT_EQ(doc.Database().GetColumnWidth(2), 40);
            EXPECT_EQ(doc.Database().GetTotalLines(), 32);
        } else {
            EXPECT_EQ(doc.Database().GetColumnWidth(2), DefaultColumnWidth);
            EXPECT_EQ(doc.Database().GetTotalLines(), 30);
        }
        std::string again = dir.file("b.tvx");
        ASSERT_TRUE(doc.SaveByType(again, 0)) << doc.LastError();  // keeps the version read
        // Comparing the second file with the first also covers what is not checked above, such as
        // the reserved field data and the long field name.
        EXPECT_EQ(readAll(again), first);
    }
}

TEST(Version1Write, ArchiveStringsAndTimeOffset)
{
    PersonList db;
    // The two names lie on either side of a change in the string form: up to 254 the length is one
    // byte, from 255 it is 0xFF followed by a 16-bit length.
    db.SetFieldName(0, std::string(254, 'a'));
    db.SetFieldName(1, std::string(255, 'b'));
    auto p = std::make_unique<Person>(2);
    p->SetChangeTime(0);
    db.AppendRecord(std::move(p));
    std::string b = bytesOf(db, PrintSettings{}, true);
    EXPECT_EQ(b.substr(0, 44), "Sorry! Dies ist eine Tavir Datenbankdatei! \x1A");
    EXPECT_EQ(b.substr(44, 6), std::string(6, '\0'));
    const size_t list = 100;
    // An archive's tag for a class met for the first time: 0xFFFF, schema 0, the name's length as
    // a word, then the name without a terminator. That is 2 + 2 + 2 + 10 = 16 bytes.
    EXPECT_EQ(b.substr(list, 16), std::string("\xFF\xFF\0\0\x0A\0PersonList", 16));
    const size_t names = list + 16 + 6;
    EXPECT_EQ(u16At(b, names), 2);
    EXPECT_EQ(static_cast<uint8_t>(b[names + 2]), 254);
    // Past the field count, the single length byte and the 254 characters of the first name.
    const size_t second = names + 2 + 1 + 254;
    EXPECT_EQ(static_cast<uint8_t>(b[second]), 0xFF);
    EXPECT_EQ(u16At(b, second + 1), 255);
    // Past the second name: the 0xFF mark, its length word and 255 characters.
    const size_t records = second + 3 + 255;
    EXPECT_EQ(u16At(b, records), 1);
    EXPECT_EQ(b.substr(records + 2, 12), std::string("\xFF\xFF\0\0\x06\0Person", 12));
    // The change time closes a record and so the file. Time 0 is stored as the bare offset, which
    // exceeds the signed 32-bit range and must be handled as unsigned.
    EXPECT_EQ(u32At(b, b.size() - 4), 2209075200u);
}

TEST(Version1Read, StoredTimeZeroWrapsInto2036)
{
    PersonList db;
    db.SetFieldName(0, "A");
    db.AppendRecord(std::make_unique<Person>(1));
    std::string b = bytesOf(db, PrintSettings{}, true);
    // The last four bytes are the change time of the only record.
    std::memset(b.data() + b.size() - 4, 0, 4);
    TestDir dir;
    writeAll(dir.file("t.tvx"), b);
    CTavirDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(dir.file("t.tvx")));
    // Taking the offset from a stored 0 wraps modulo 2^32: 4294967296 - 2209075200 = 2085892096.
    EXPECT_EQ(static_cast<uint32_t>(doc.Database().GetAt(doc.Database().GetHeadPosition()).GetChangeTime()),
              2085892096u);
}

TEST(NativeRead, TrailingSpacesOfAnotherWriterAreCut)
{
    PersonList db;
    fill(db, 1, 1);
    std::string b = bytesOf(db, PrintSettings{}, false);
    // The only value "0-0" becomes "0  " (length stays 3).
    b[b.size() - 2] = ' ';
    // With one record of one field the value is the end of the file, so its bytes can be reached
    // from the back.
    b[b.size() - 1] = ' ';
    TestDir dir;
    writeAll(dir.file("t.tvx"), b);
    CTavirDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(dir.file("t.tvx")));
    EXPECT_EQ(doc.Database().GetAt(doc.Database().GetHeadPosition()).GetValue(0), "0");
}

// Each case alters a good file and names the message the open must show.
TEST(DamagedFiles, FailWithTheirMessageAndLeaveNothing)
{
    PersonList db;
    fill(db, 3, 4);
    const std::string native = bytesOf(db, PrintSettings{}, false);
    const std::string v1 = bytesOf(db, PrintSettings{}, true);
    const size_t names = native::NamesOffset;
    const size_t hdr = native::HeaderOffset;
    // The list's tag begins at 100: schema at 102, name length at 104, name at 106. After its 16
    // bytes and six more comes the field count, at 122.
    const size_t v1Names = 100 + 16 + 6;

    // Takes the file by value, so each case damages a copy and the good bytes stay as they were
    // for the next. off plus the number of bytes must lie within the file.
    auto with = [](std::string b, size_t off, std::initializer_list<uint8_t> bytes) {
        for (uint8_t v : bytes)
            b[off++] = static_cast<char>(v);
        return b;
    };
    // Damage behind a complete native signature gives the first message. A file that is not
    // recognised, and any damage in a version 1 file, gives the second.
    const std::string openFailed(LoadString(ids::OpenFailed));
    const std::string unexpected(LoadString(ids::UnexpectedFormat));
    // Changed words are low byte first: {0xFF, 0x7F} is a length of 32767, placed 6 bytes into a
    // record, where its first value begins. The last case counts back from the end: 4 bytes of
    // time, 9 of values (4 + 1 + 4 for "3-0", empty and "3-2"), 2 of value count and 2 of tag.
    struct Case {
        const char *name;
        std::string bytes;
        std::string message;
    } cases[] = {
        {"cut inside the header", native.substr(0, 700), openFailed},
        {"cut after the header", native.substr(0, names), openFailed},
        {"cut inside a name", native.substr(0, names + 3), openFailed},
        {"cut inside the last record", native.substr(0, native.size() - 1), openFailed},
        {"name length 256", with(native, names, {0x00, 0x01}), openFailed},
        {"value length above 255", with(native, u32At(native, hdr + native::HdrPositionTable) + 6, {0xFF, 0x7F}),
         openFailed},
        {"field count 33", with(native, hdr + native::HdrFieldCount, {33, 0}), openFailed},
        {"record count beyond the file", with(native, hdr, {50, 0}), openFailed},
        {"record count above the limit", with(native, hdr, {0x71, 0x17}), openFailed},  // 6001
        {"first table entry beyond the file", with(native, hdr + native::HdrPositionTable, {0xFF, 0xFF, 0xFF, 0}),
         openFailed},
        {"text file", "Name,Vorname\r\nMeier,Hans\r\n", unexpected},
        {"empty file", "", unexpected},
        {"short file", "TAVIR", unexpected},
        {"version 1 cut in the banner", v1.substr(0, 30), unexpected},
        {"version 1 cut in a record", v1.substr(0, v1.size() - 2), unexpected},
        {"version 1 bad list tag", with(v1, 100, {0xFE, 0xFF}), unexpected},
        {"version 1 bad schema", with(v1, 102, {1, 0}), unexpected},
        {"version 1 wrong class name", with(v1, 106, {'X'}), unexpected},
        {"version 1 class name of 64", with(v1, 104, {64, 0}), unexpected},
        {"version 1 field count 33", with(v1, v1Names, {33, 0}), unexpected},
        {"version 1 bad later record tag", with(v1, v1.size() - 4 - 9 - 2 - 2, {0x04, 0x80}), unexpected},
    };
    for (const auto &c : cases) {
        Opened o = openBytes(c.bytes);
        EXPECT_FALSE(o.ok) << c.name;
        EXPECT_EQ(o.error, c.message) << c.name;
        // Names precede the records, so a read that fails late has already met the fields; they
        // must be gone as well.
        EXPECT_EQ(o.fields, 0) << c.name;
        EXPECT_EQ(o.records, 0) << c.name;
    }
}

TEST(DamagedFiles, Version1ValueCountMustMatchFieldCount)
{
    PersonList db;
    fill(db, 2, 2);
    std::string v1 = bytesOf(db, PrintSettings{}, true);
    // First record: tag (12 bytes) after the record count; then its value count.
    size_t names = 100 + 16 + 6 + 2 + 4 + 4;  // "&F0", "&F1" with one length byte each
    // The record count takes 2 bytes and the first record's class tag 12, which puts the value
    // count at 144.
    size_t valueCount = names + 2 + 12;
    // Confirms that the offset really hits the value count; otherwise the change below could
    // damage something else and the test would pass for the wrong reason.
    ASSERT_EQ(u16At(v1, valueCount), 2);
    v1[valueCount] = 1;
    Opened o = openBytes(v1);
    EXPECT_FALSE(o.ok);
    EXPECT_EQ(o.error, std::string(LoadString(ids::UnexpectedFormat)));
}

TEST(DamagedFiles, EveryTruncationFailsCleanly)
{
    PersonList db;
    fill(db, 2, 3);
    for (bool version1 : {false, true}) {
        const std::string b = bytesOf(db, PrintSettings{}, version1);
        // Stops one short of the full size, as the whole file is good. Cuts that fall exactly
        // between two records are included and must fail too, because fewer records follow than
        // the file announces.
        for (size_t n = 0; n < b.size(); ++n) {
            Opened o = openBytes(b.substr(0, n));
            ASSERT_FALSE(o.ok) << (version1 ? "v1 " : "native ") << n;
            ASSERT_EQ(o.records, 0);
        }
    }
}

TEST(OpenErrors, MissingFileAndDirectory)
{
    TestDir dir;
    CTavirDoc doc;
    EXPECT_FALSE(doc.OnOpenDocument(dir.file("nope.tvx")));
    EXPECT_EQ(doc.LastError(), FormatString1(ids::FileNotFound, dir.file("nope.tvx")));
    // The same document is used again, so the second error must replace the first. A directory
    // does exist and therefore gets the I/O message, not the one for a missing file.
    EXPECT_FALSE(doc.OnOpenDocument(dir.path()));
    EXPECT_EQ(doc.LastError(), FormatString1(ids::OpenIoError, dir.path()));
}

// Single changed bytes anywhere in a small file: the read either fails with
// nothing left, or gives a database whose records all hold one value per field.
TEST(DamagedFiles, ChangedBytesNeverBreakTheStore)
{
    PersonList db;
    fill(db, 3, 5);
    for (bool version1 : {false, true}) {
        const std::string good = bytesOf(db, PrintSettings{}, version1);
        // A fixed seed, set again for each version, repeats the same changes on every run, so a
        // failure can be reproduced. The unsigned arithmetic below wraps by definition.
        uint32_t seed = 12345;
        auto next = [&] { return seed = seed * 1103515245u + 12345u; };
        for (int round = 0; round < 400; ++round) {
            std::string b = good;
            // Every second native round aims at the 1374 header bytes, 10 to 1383, where counts
            // and positions lie. All other rounds may hit any byte, the signature included.
            size_t at = (version1 || round % 2) ? next() % b.size() : 10 + next() % 1374;
            // Uses higher bits of the generator, as its low eight repeat after 256 draws. The new
            // byte may equal the old one; the file is then still good and takes the path for a
            // successful open.
            b[at] = static_cast<char>(next() >> 16);
            TestDir dir;
            writeAll(dir.file("f.tvx"), b);
            CTavirDoc doc;
            bool ok = doc.OnOpenDocument(dir.file("f.tvx"));
            const PersonList &got = doc.Database();
            if (!ok) {
                ASSERT_EQ(got.GetRecordCount(), 0) << at;
                ASSERT_EQ(got.GetFieldCount(), 0) << at;
                continue;
            }
            ASSERT_LE(got.GetFieldCount(), MaxFields);
            int lines = 0;
            for (RecordPosition pos = got.GetHeadPosition(); pos;) {
                const Person &p = got.GetNext(pos);
                ASSERT_EQ(p.GetValueCount(), got.GetFieldCount()) << at;
                for (int i = 0; i < p.GetValueCount(); ++i)
                    ASSERT_LE(p.GetValueLength(i), MaxValueLength);
                lines += p.GetRowLines();
            }
            // The database's own line total must match the sum over its records, also when the
            // changed byte was a row height.
            ASSERT_EQ(lines, got.GetTotalLines());
        }
    }
}

TEST(NativeReadSideBySide, SameRecordsInTheirOrderOnAnyNumberOfThreads)
{
    PersonList db;
    fillLarge(db);
    const std::string written = bytesOf(db, PrintSettings{}, false);
    // Blocks 0 and 1 (1000 records each) swapped in the file, the table still
    // naming each block's place: the reader follows the table, not the file's order.
    std::string swapped = reblocked(written, 3, 999);
    {
        // reblocked changes only the header, so offsets taken from the written file hold for the
        // swapped one too.
        const std::vector<uint32_t> at = recordOffsets(written, 3);
        const std::string first = swapped.substr(at[0], at[1000] - at[0]);
        const std::string second = swapped.substr(at[1000], at[2000] - at[1000]);
        // Both blocks together keep their length, so everything from record 2000 on stays in place
        // and the later table entries remain right.
        swapped.replace(at[0], first.size() + second.size(), second + first);
        // The blocks differ in size: records 0 to 999 take 22 bytes, 1000 to 1999 take 24. Block 0
        // therefore now begins 24000 bytes after at[0], not at the old place of block 1, 22000
        // bytes after it.
        putU32At(swapped, native::HeaderOffset + native::HdrPositionTable,
                 at[0] + static_cast<uint32_t>(second.size()));
        putU32At(swapped, native::HeaderOffset + native::HdrPositionTable + 4, at[0]);
    }
    const struct {
        const char *name;
        std::string bytes;
    } files[] = {
        {"as written (blocks of 501)", written},     {"blocks of 1000", reblocked(written, 3, 999)},
        {"blocks of 40", reblocked(written, 3, 39)}, {"one block", reblocked(written, 3, 65535)},
        {"blocks out of the file's order", swapped},
    };
    for (const auto &f : files) {
        // Seven threads match the seven blocks as written and outnumber the blocks in the files
        // with four or one.
        for (int threads : {1, 2, 3, 7}) {
            SCOPED_TRACE(std::string(f.name) + ", threads " + std::to_string(threads));
            auto got = std::make_unique<PersonList>();
            const ReadResult r = readWithThreads(f.bytes, *got, threads);
            ASSERT_EQ(r.result, NativeRead::ReadOk);
            EXPECT_EQ(r.fileError, 0);
            expectSameRecords(db, *got);
            // A record read on another thread outlives its database (as one
            // held by an undo step does), and the list's own arena serves a new one.
            std::unique_ptr<Person> kept = got->DetachRecordAt(got->GetTailPosition());
            got->AppendRecord(got->NewRecord(3));
            // The list goes before the kept record is read, so a value still lying in memory owned
            // by the list would show here, above all under a memory checker.
            got.reset();
            EXPECT_EQ(kept->GetValue(0), "3099-0");
        }
    }
}

TEST(NativeReadSideBySide, ADamagedLaterBlockFailsAsOnOneThread)
{
    PersonList db;
    fillLarge(db);
    const std::string good = bytesOf(db, PrintSettings{}, false);
    // Record 1600 lies in block 3 (1503 to 2003) and record 2500 in block 4 (2004 to 2504), so the
    // damage is outside the first block.
    const std::vector<uint32_t> at = recordOffsets(good, 3);
    auto with = [](std::string b, size_t off, std::initializer_list<uint8_t> bytes) {
        for (uint8_t v : bytes)
            b[off++] = static_cast<char>(v);
        return b;
    };
    // Table entries are four bytes each, so table + 4 * 4 is the entry for record 2004. Its new
    // value 0x00FFFF00 is 16776960, far beyond a file of some 74000 bytes.
    const size_t table = native::HeaderOffset + native::HdrPositionTable;
    const struct {
        const char *name;
        std::string bytes;
    } cases[] = {
        {"cut inside the last block", good.substr(0, good.size() - 1)},
        {"cut in the middle", good.substr(0, at[1600])},
        {"a later table entry beyond the file", with(good, table + 4 * 4, {0x00, 0xFF, 0xFF, 0x00})},
        {"value length above 255 in a later block", with(good, at[2500] + 6, {0xFF, 0x7F})},
        {"more blocks than the table holds", reblocked(good, 3, 29)},
    };
    for (const auto &c : cases) {
        for (int threads : {1, 3}) {
            SCOPED_TRACE(std::string(c.name) + ", threads " + std::to_string(threads));
            PersonList got;
            const ReadResult r = readWithThreads(c.bytes, got, threads);
            EXPECT_EQ(r.result, NativeRead::ReadFailed);
            // Damaged contents are not a file error: the reads themselves worked, so the code
            // stays 0 while the result says failed.
            EXPECT_EQ(r.fileError, 0);
        }
        // What a failed ReadNative leaves in its list is not checked above; the document is opened
        // as well, since there no records may remain.
        Opened o = openBytes(c.bytes);
        EXPECT_FALSE(o.ok) << c.name;
        EXPECT_EQ(o.records, 0) << c.name;
    }
}
