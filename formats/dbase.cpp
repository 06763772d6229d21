/*
 * Converts dBASE tables to a PersonList and back. Reading picks the layout by the version byte,
 * turns the field descriptors into a list of columns, then lets one shared loop cut each record
 * into values by the column widths. Writing goes over the records twice, since the widths stand in
 * the header before the first record: once to measure, once to write. Text changes code page byte
 * for byte, so lengths measured before a conversion still hold after it. Both public entry points
 * turn a failed allocation into a false result.
 */
#include "formats/dbase.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <new>
#include <vector>

#include "formats/oemText.h"
#include "platform/clock.h"

namespace tavir {
namespace {

using Table = ByteTable;

// Takes OEM bytes in upper case. DbaseFieldName therefore raises the case and converts to OEM
// before it asks.
bool isDbaseLetter(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || c == 0x8E || c == 0x99 || c == 0x9A || c == 0xE1;
}

bool isDbaseNameChar(unsigned char c)
{
    return isDbaseLetter(c) || c == '_' || (c >= '0' && c <= '9');
}

// dBASE II text kept the German letters at these codes. Their replacements are
// Windows codes already, so they do not go through the OEM conversion.
Table dbase2TextTable(OemCodePage cp)
{
    Table t(cp, Table::OemToAnsi);
    t.set(0xE4, 0xF6);  // ö
    t.set(0xD1, 0xFC);  // ü
    t.set(0xD4, 0xE4);  // ä
    t.set(0xDE, 0xC4);  // Ä
    t.set(0xE9, 0xD6);  // Ö
    t.set(0xEA, 0xDC);  // Ü
    t.set(0xF9, 0xDF);  // ß
    return t;
}

std::string convert(const unsigned char *p, size_t n, const Table &t)
{
    std::string s(n, '\0');
    t.convert(p, n, s.data());
    return s;
}

// The descriptor's name: its first 11 bytes up to the first zero byte.
std::string descriptorName(const unsigned char *d, const Table &t)
{
    size_t n = 0;
    while (n < dbase::NameBytes && d[n] != 0)
        ++n;
    return convert(d, n, t);
}

// The table is borrowed: it belongs to the caller of the descriptor loop and has to outlive the
// columns. It is kept per column because dBASE II numbers and dates use another table than its
// text.
struct Column {
    unsigned char type;
    size_t width;
    const Table *table;
};

// Pads to two digits without cutting longer numbers: 7 gives F07, 120 gives F120.
std::string fNumber(unsigned n)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "F%.2u", n);
    return buf;
}

// Writes one value of a record to out, converted by its field's type, with the
// trailing spaces cut; returns its length (at most MaxValueLength).
size_t convertValue(const unsigned char *raw, const Column &col, char *out)
{
    const unsigned char *p = raw;
    size_t n = col.width;
    unsigned char date[10];
    if (col.type == 'D') {
        // YYYYMMDD becomes DD.MM.YYYY; missing digits stay blank.
        static const unsigned char kTemplate[10] = {' ', ' ', '.', ' ', ' ', '.', ' ', ' ', ' ', ' '};
        std::copy(kTemplate, kTemplate + 10, date);
        // Digit kFrom[k] of the raw value goes to place kTo[k] of the template: 20240315 becomes
        // 15.03.2024. The test against n keeps a field narrower than 8 from reading into the next
        // one; a width of 6 with 202403 leaves the day blank.
        static const int kFrom[8] = {6, 7, 4, 5, 0, 1, 2, 3};
        static const int kTo[8] = {0, 1, 3, 4, 6, 7, 8, 9};
        for (int k = 0; k < 8; ++k)
            if (static_cast<size_t>(kFrom[k]) < n)
                date[kTo[k]] = raw[kFrom[k]];
        // A date without any digits would otherwise be stored as two lone dots; it becomes an
        // empty value.
        if (std::equal(date, date + 10, kTemplate))
            return 0;
        p = date;
        n = 10;
    } else if (col.type == 'N') {
        // Numbers stand at the right of their field, so the blanks before them go too: "   42"
        // becomes "42".
        while (n > 0 && *p == ' ') {
            ++p;
            --n;
        }
    }
    // The padding first (a space stays a space), then whatever the conversion made a space.
    n = std::min(LengthWithoutTrailingSpaces(p, n), static_cast<size_t>(MaxValueLength));
    col.table->convert(p, n, out);
    if (!col.table->makesSpaces())
        return n;  // the last byte is no space, and the conversion made none
    return LengthWithoutTrailingSpaces(reinterpret_cast<const unsigned char *>(out), n);
}

// Expects the reader at the first record and the whole column list, including columns that are not
// stored. On false, the records inserted so far stay in db.
bool readRecords(ByteReader &in, PersonList &db, const std::vector<Column> &cols, uint32_t count)
{
    // The deletion flag takes one byte before the first value.
    size_t recordLength = 1;
    for (const Column &c : cols)
        recordLength += c.width;
    // A file too short for its records is refused before anything is allocated.
    if (in.fileSize() != 0 && in.tell() + static_cast<uint64_t>(recordLength) * count > in.fileSize())
        return false;
    db.PrepareRecords(count, static_cast<size_t>(recordLength) * count);
    // Columns beyond MaxFields are not stored, but their widths still count in recordLength and
    // move at forward, or each later value would be cut at the wrong place.
    const int taken = std::min(static_cast<int>(cols.size()), MaxFields);
    std::vector<unsigned char> raw(recordLength);
    std::vector<char> data(static_cast<size_t>(taken) * MaxValueLength + 1);
    std::vector<uint16_t> ends(static_cast<size_t>(taken));
    const int32_t now = CurrentTime();
    RecordPosition last;
    for (uint32_t r = 0; r < count; ++r) {
        // A record that lies whole in the read buffer is converted from there.
        const auto *record = reinterpret_cast<const unsigned char *>(in.take(recordLength));
        if (!record) {
            // Reached when the record crosses the end of the read buffer or the buffer is used up;
            // read() joins the pieces in raw.
            if (!in.read(raw.data(), recordLength))
                return false;
            record = raw.data();
        }
        size_t size = 0;
        size_t at = 1;  // the deletion flag is read and ignored
        for (int i = 0; i < static_cast<int>(cols.size()); ++i) {
            if (i < taken) {
                size += convertValue(record + at, cols[i], data.data() + size);
                // The values lie end to end without separators, and ends holds where each one
                // stops: "Ann", "" and "Bonn" give 3, 3 and 7.
                ends[i] = static_cast<uint16_t>(size);
            }
            at += cols[i].width;
        }
        auto p = db.NewEmptyRecord();
        p->SetPackedValues(std::string_view(data.data(), size), ends.data(), taken);
        p->SetChangeTime(now);
        // Each record goes in behind the one before it, which keeps the order of the file.
        last = db.InsertRecordAfter(last, std::move(p));
    }
    return true;
}

bool readDbase3(ByteReader &in, PersonList &db, const unsigned char *header, const Table &t)
{
    // The low byte comes first: 0x10 0x27 0 0 is 16 + 39 * 256 = 10000 records.
    const uint32_t count = header[4] | header[5] << 8 | header[6] << 16 | static_cast<uint32_t>(header[7]) << 24;
    if (count > static_cast<uint32_t>(MaxRecords))
        return false;
    const size_t headerLength = header[8] | header[9] << 8;
    std::vector<Column> cols;
    unsigned char d[dbase::DescriptorSize];
    // The reader stands just behind the 32-byte header here, and at follows its file offset. With
    // two fields the end byte lies at 96, so the header length must be at least 97.
    for (size_t at = dbase::HeaderSize;; at += dbase::DescriptorSize) {
        if (at >= headerLength || !in.read(d, 1))
            return false;
        // Only one byte is read before this test, because the end mark stands alone; a whole
        // descriptor read at once would run past it.
        if (d[0] == dbase::DescriptorEnd)
            break;
        if (!in.read(d + 1, dbase::DescriptorSize - 1))
            return false;
        Column col{d[dbase::TypeOffset], d[dbase::WidthOffset], &t};
        const int i = static_cast<int>(cols.size());
        if (i < MaxFields) {
            std::string name = descriptorName(d, t);
            const int width = col.type == 'C' ? std::max(static_cast<int>(name.size()), static_cast<int>(col.width))
                                              : dbase::OtherTypeWidth;
            db.SetFieldName(i, name);
            db.SetColumnWidth(i, width);
        }
        cols.push_back(col);
    }
    // The records begin where the header says, even if other bytes follow the end mark.
    return in.seek(headerLength) && readRecords(in, db, cols, count);
}

bool readDbase2(ByteReader &in, PersonList &db, const unsigned char *header, const Table &t, const Table &text2)
{
    const uint32_t count = header[1] | header[2] << 8;
    if (count > static_cast<uint32_t>(MaxRecords))
        return false;
    // ReadDbase has already read 32 bytes, but these descriptors start at 8, so the reader goes
    // back.
    if (!in.seek(dbase::V2DescriptorStart))
        return false;
    std::vector<Column> cols;
    unsigned char d[dbase::V2DescriptorSize];
    for (size_t at = dbase::V2DescriptorStart;; at += dbase::V2DescriptorSize) {
        // 8 + 32 * 16 is 520, so at most 32 descriptors fit and the end byte can stand right
        // behind the last.
        if (at > dbase::V2LastEndOffset || !in.read(d, 1))
            return false;
        if (d[0] == dbase::DescriptorEnd)
            break;
        if (!in.read(d + 1, dbase::V2DescriptorSize - 1))
            return false;
        const unsigned char type = d[dbase::TypeOffset];
        Column col{type, d[dbase::V2WidthOffset], type == 'D' || type == 'N' ? &t : &text2};
        const int i = static_cast<int>(cols.size());
        if (i < MaxFields)
            db.SetFieldName(i, descriptorName(d, text2));
        cols.push_back(col);
    }
    return in.seek(dbase::V2RecordStart) && readRecords(in, db, cols, count);
}

}  // namespace

bool ReadDbase(ByteReader &in, PersonList &db, OemCodePage cp, int *fileError)
{
    bool ok = false;
    try {
        unsigned char header[dbase::HeaderSize];
        if (in.read(header, sizeof header)) {
            const Table t(cp, Table::OemToAnsi);
            if (header[0] == dbase::Version3)
                ok = readDbase3(in, db, header, t);
            else if (header[0] == dbase::Version2)
                ok = readDbase2(in, db, header, t, dbase2TextTable(cp));
        }
    } catch (const std::bad_alloc &) {
        ok = false;
    }
    // A false result with 0 here means that the file was refused, was cut short or memory ran out,
    // not that a read failed.
    if (fileError)
        *fileError = ok ? 0 : in.error();
    return ok;
}

std::string DbaseFieldName(const PersonList &db, int i, OemCodePage cp)
{
    std::string s = AnsiUpperCopy(db.FieldName(i));
    AnsiToOem(s, cp);
    // A bad first character is dropped when a letter follows and replaced otherwise: "1NAME"
    // becomes "NAME", "12AB" becomes "X2AB".
    if (!s.empty() && !isDbaseLetter(static_cast<unsigned char>(s[0]))) {
        if (s.size() > 1 && isDbaseLetter(static_cast<unsigned char>(s[1])))
            s.erase(0, 1);
        else
            s[0] = 'X';
    }
    // Characters go before the name is cut, so that the ten places hold usable ones: "PLZ/ORT"
    // becomes "PLZORT". The first character is valid by now, so only a name that was empty can be
    // empty below.
    std::erase_if(s, [](char c) { return !isDbaseNameChar(static_cast<unsigned char>(c)); });
    if (s.empty())
        s = fNumber(static_cast<unsigned>(i + 1));
    if (s.size() > static_cast<size_t>(dbase::MaxNameLength))
        s.resize(dbase::MaxNameLength);

    // The other fields' names are in the Windows code page: compare in that one.
    auto taken = [&](const std::string &oem) {
        std::string ansi = oem;
        OemToAnsi(ansi, cp);
        // Other names are cut to ten bytes too, as two long names may differ only beyond that.
        for (int j = 0; j < db.GetFieldCount(); ++j)
            if (j != i && db.FieldName(j).substr(0, dbase::MaxNameLength) == ansi)
                return true;
        return false;
    };
    if (!taken(s))
        return s;
    s = fNumber(static_cast<unsigned>(i + 1));
    // Each other field can block only one number, so the search ends.
    for (unsigned n = 1; taken(s); ++n)
        s = fNumber(n);
    return s;
}

bool WriteDbase(ByteWriter &out, PersonList &db, OemCodePage cp)
{
    try {
        const int n = db.GetFieldCount();
        std::vector<size_t> width(static_cast<size_t>(n), 0);
        for (RecordPosition pos = db.GetHeadPosition(); pos;) {
            const Person &p = db.GetNext(pos);
            for (int i = 0; i < n && i < p.GetValueCount(); ++i)
                width[i] = std::max(width[i], p.Value(i).size());
        }
        size_t recordLength = 1;
        for (size_t &w : width) {
            // A longest value of 20 bytes gives a width of 22; 254 and 255 both give 255.
            w = std::min(w + dbase::WidthSlack, static_cast<size_t>(dbase::MaxWidth));
            recordLength += w;
        }

        unsigned char header[dbase::HeaderSize] = {};
        std::time_t now = CurrentTime();
        std::tm local{};
        ::localtime_r(&now, &local);
        const uint32_t count = static_cast<uint32_t>(db.GetRecordCount());
        // The last 1 is the end byte: three fields give 96 + 32 + 1 = 129.
        const size_t headerLength = dbase::DescriptorSize * static_cast<size_t>(n) + dbase::HeaderSize + 1;
        header[0] = dbase::Version3;
        // tm_year counts from 1900, so 2024 is stored as 124.
        header[1] = static_cast<unsigned char>(std::clamp(local.tm_year, 0, 255));
        header[2] = static_cast<unsigned char>(local.tm_mon + 1);
        header[3] = static_cast<unsigned char>(local.tm_mday);
        for (int k = 0; k < 4; ++k)
            header[4 + k] = static_cast<unsigned char>(count >> (8 * k));
        header[8] = static_cast<unsigned char>(headerLength);
        header[9] = static_cast<unsigned char>(headerLength >> 8);
        header[10] = static_cast<unsigned char>(recordLength);
        header[11] = static_cast<unsigned char>(recordLength >> 8);
        out.write(header, sizeof header);

        for (int i = 0; i < n; ++i) {
            // The name has at most 10 bytes, so at least one zero byte remains in the 11-byte name
            // field to end it.
            std::string name = DbaseFieldName(db, i, cp);
            unsigned char d[dbase::DescriptorSize] = {};
            std::copy(name.begin(), name.end(), d);
            d[dbase::TypeOffset] = 'C';
            d[dbase::WidthOffset] = static_cast<unsigned char>(width[i]);
            out.write(d, sizeof d);
            OemToAnsi(name, cp);
            // Stored at once, not after the loop, so that the next fields are compared with the
            // name this one really got.
            db.SetFieldName(i, name);
        }
        out.writeU8(dbase::DescriptorEnd);

        const Table t(cp, Table::AnsiToOem);
        std::vector<char> line(recordLength);
        for (RecordPosition pos = db.GetHeadPosition(); pos && out.ok();) {
            const Person &p = db.GetNext(pos);
            line[0] = ' ';  // not deleted
            size_t at = 1;
            for (int i = 0; i < n; ++i) {
                // A record may hold fewer values than there are fields; the rest are written as
                // blanks.
                std::string_view v = i < p.GetValueCount() ? p.Value(i) : std::string_view();
                const size_t len = std::min(v.size(), width[i]);
                t.convert(reinterpret_cast<const unsigned char *>(v.data()), len, line.data() + at);
                // line is reused for all records, so each column is filled to its full width and
                // nothing of the previous record shows through.
                std::memset(line.data() + at + len, ' ', width[i] - len);
                at += width[i];
            }
            out.write(line.data(), line.size());
        }
        out.writeU8(dbase::FileEnd);
        // Errors of earlier writes are kept in the writer, so this one result covers the whole
        // file.
        return out.flush();
    } catch (const std::bad_alloc &) {
        return false;
    }
}

}  // namespace tavir
