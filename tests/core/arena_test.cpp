// Records made in a database's arena: their values behave like those of any
// other record through every edit, a record outlives its database when
// something else holds it (an undo step), the readers size the arena from the
// file without reserving much more than they use, and a database that is
// emptied lets go of its arena.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

#include "formats/PrintSettings.h"
#include "formats/byteio.h"
#include "formats/dbase.h"
#include "formats/nativeFile.h"
#include "formats/sdf.h"
#include "store/RecordArena.h"
#include "tests/core/storeRows.h"
#include "tests/core/testDir.h"

using namespace tavir;

namespace {

constexpr size_t kHugePage = size_t(2) << 20;

std::vector<std::string> valuesOf(const Person &p)
{
    std::vector<std::string> out;
    for (int i = 0; i < p.GetValueCount(); ++i)
        out.push_back(p.GetValue(i));
    return out;
}

std::string text(char c, size_t n)
{
    return std::string(n, c);
}

// A database of records x fields values of about valueLength bytes.
void fill(PersonList &db, int records, int fields, size_t valueLength)
{
    for (int f = 0; f < fields; ++f)
        db.SetFieldName(f, "F" + std::to_string(f));
    for (int r = 0; r < records; ++r) {
        auto p = db.NewRecord(fields);
        for (int f = 0; f < fields; ++f)
            p->SetValueKeepTime(f, text(static_cast<char>('a' + (r + f) % 26), valueLength - (r + f) % 7));
        db.AppendRecord(std::move(p));
    }
}

}  // namespace

// Every edit on a record of the arena gives the values it gives on a pooled
// record, including growth past the first buffer and values taken from the
// record itself.
TEST(ArenaRecords, EditsGiveTheSameValuesAsPooledRecords)
{
    struct Case {
        const char *name;
        std::function<void(Person &)> edit;
    };
    const Case cases[] = {
        {"grow one value to the limit", [](Person &p) { p.SetValue(1, text('x', 300)); }},
        {"grow every value",
         [](Person &p) {
             for (int i = 0; i < p.GetValueCount(); ++i)
                 p.SetValue(i, text('y', 200));
         }},
        {"shrink then grow",
         [](Person &p) {
             p.SetValue(0, "");
             p.SetValue(2, "");
             p.SetValue(0, text('z', 255));
         }},
        {"value from the record itself",
         [](Person &p) {
             p.SetValue(2, p.Value(0));
             p.SetValue(0, p.Value(1));
         }},
        {"insert and remove values",
         [](Person &p) {
             p.InsertValue(1, "inserted");
             p.RemoveValue(0);
             p.InsertValue(3, text('q', 255));
         }},
        {"fewer then more values",
         [](Person &p) {
             p.SetValueCount(1);
             p.SetValueCount(4);
             p.SetValue(3, "last");
         }},
        {"append after reserve",
         [](Person &p) {
             p.SetValueCount(0);
             p.ReserveValueBytes(10);
             p.AppendValue("0123456789");
             p.AppendValue(text('w', 255));
         }},
        {"packed values",
         [](Person &p) {
             const uint16_t ends[] = {2, 2, 7};
             p.SetPackedValues("abcdefg", ends, 3);
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        PersonList db;
        auto inArena = db.NewRecord(3);
        auto pooled = std::make_unique<Person>(3);
        for (Person *p : {inArena.get(), pooled.get()}) {
            p->SetValue(0, "alpha");
            p->SetValue(1, "beta");
            p->SetValue(2, text('g', 40));
            c.edit(*p);
        }
        EXPECT_EQ(valuesOf(*inArena), valuesOf(*pooled));
        // A copy in either direction carries the same values.
        auto copy = db.NewRecord(0);
        copy->CopyFrom(*pooled);
        EXPECT_EQ(valuesOf(*copy), valuesOf(*pooled));
        pooled->CopyFrom(*inArena);
        EXPECT_EQ(valuesOf(*pooled), valuesOf(*inArena));
    }
}

// A record an undo step holds stays valid after its database is emptied or
// destroyed, can be linked into another database and is freed with it.
TEST(ArenaRecords, DetachedRecordsOutliveTheirDatabase)
{
    for (const bool destroy : {false, true}) {
        SCOPED_TRACE(destroy ? "database destroyed" : "database emptied");
        auto db = std::make_unique<PersonList>();
        fill(*db, 50, 4, 120);
        RecordPosition pos = db->FindIndex(7);
        const std::vector<std::string> before = valuesOf(db->GetAt(pos));
        std::unique_ptr<Person> held = db->DetachRecordAt(pos);
        if (destroy)
            db.reset();
        else
            db->DeleteAllRecords();
        EXPECT_EQ(valuesOf(*held), before);
        held->SetValue(0, text('n', 250));  // grows onto the heap
        PersonList other;
        for (int f = 0; f < 4; ++f)
            other.SetFieldName(f, "F");
        other.AppendRecord(std::move(held));
        std::vector<std::string> expected = before;
        expected[0] = text('n', 250);
        EXPECT_EQ(rowsOf(other), Rows{expected});
    }
}

// Records moved from one database into another keep their values after the
// first one is gone.
TEST(ArenaRecords, RecordsMovedToAnotherDatabaseKeepTheirValues)
{
    PersonList target;
    Rows expected;
    {
        PersonList source;
        fill(source, 30, 3, 60);
        expected = rowsOf(source);
        for (int f = 0; f < 3; ++f)
            target.SetFieldName(f, source.FieldName(f));
        for (auto &record : source.DetachAllRecords())
            target.AppendRecord(std::move(record));
    }
    EXPECT_EQ(rowsOf(target), expected);
}

// Deleted records' slots are used again: a database that keeps its size
// through many deletions and insertions does not keep growing.
TEST(ArenaRecords, SlotsOfDeletedRecordsAreReused)
{
    PersonList db;
    fill(db, 100, 2, 10);
    const size_t used = db.ArenaUsedBytes();
    for (int round = 0; round < 1000; ++round) {
        db.RemoveRecordAt(db.GetHeadPosition());
        db.AppendRecord(db.NewRecord(2));
    }
    EXPECT_EQ(db.ArenaUsedBytes(), used);
    db.DeleteAllRecords();
    EXPECT_EQ(db.ArenaReservedBytes(), 0u);
}

// Each reader sizes the arena from the file: it holds the records and values
// in the block made for them, reserving at most a huge page more than it uses.
TEST(ArenaRecords, ReadersSizeTheArenaFromTheFile)
{
    TestDir dir;
    PersonList source;
    fill(source, 3000, 20, 60);
    struct Case {
        const char *name;
        std::function<bool(ByteWriter &, PersonList &)> write;
        std::function<bool(int, PersonList &)> read;
    };
    const Case cases[] = {
        {"native", [](ByteWriter &out, PersonList &db) { return WriteNative(out, db, PrintSettings{}); },
         [](int fd, PersonList &db) {
             ByteReader in(fd);
             PrintSettings ps;
             return ReadNative(in, db, ps) == NativeRead::ReadOk;
         }},
        {"dBASE", [](ByteWriter &out, PersonList &db) { return WriteDbase(out, db, OemCodePage::Cp850); },
         [](int fd, PersonList &db) {
             ByteReader in(fd);
             return ReadDbase(in, db, OemCodePage::Cp850);
         }},
        {"SDF", [](ByteWriter &out, PersonList &db) { return WriteSdf(out, db, OemCodePage::Cp850); },
         [](int fd, PersonList &db) { return ReadSdf(fd, db, OemCodePage::Cp850); }},
    };
    size_t valueBytes = 0;
    for (RecordPosition pos = source.GetHeadPosition(); pos;) {
        const Person &p = source.GetNext(pos);
        for (int i = 0; i < p.GetValueCount(); ++i)
            valueBytes += p.Value(i).size();
    }
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.path() + "/file";
        {
            const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            ASSERT_GE(fd, 0);
            ByteWriter out(fd);
            ASSERT_TRUE(c.write(out, source) && out.flush());
            ::close(fd);
        }
        PersonList db;
        db.AppendRecord(db.NewRecord(0));  // an arena of the previous contents
        db.DeleteAllRecords();
        const int fd = ::open(path.c_str(), O_RDONLY);
        ASSERT_GE(fd, 0);
        ASSERT_TRUE(c.read(fd, db));
        ::close(fd);
        ASSERT_EQ(db.GetRecordCount(), source.GetRecordCount());
        EXPECT_GE(db.ArenaUsedBytes(), valueBytes + db.GetRecordCount() * sizeof(Person));
        EXPECT_LE(db.ArenaReservedBytes(), db.ArenaUsedBytes() + kHugePage + MaxRecords * (sizeof(Person) + 32));
        // Reading the same file again replaces the arena rather than growing it.
        const size_t reserved = db.ArenaReservedBytes();
        db.DeleteAllRecords();
        const int again = ::open(path.c_str(), O_RDONLY);
        ASSERT_TRUE(c.read(again, db));
        ::close(again);
        EXPECT_EQ(db.ArenaReservedBytes(), reserved);
    }
}

namespace {

// The flags the kernel keeps for the mapping that holds p ("hg": advised for
// huge pages), or nothing where p lies in no mapping of its own list.
std::optional<std::string> mappingFlags(const void *p)
{
    std::ifstream maps("/proc/self/smaps");
    const auto at = reinterpret_cast<uintptr_t>(p);
    std::string line;
    bool inside = false;
    while (std::getline(maps, line)) {
        unsigned long from = 0, to = 0;
        // A mapping's first line: "from-to perms offset ...".
        if (line.find('-') < line.find(' ') && std::sscanf(line.c_str(), "%lx-%lx ", &from, &to) == 2)
            inside = at >= from && at < to;
        else if (inside && line.rfind("VmFlags:", 0) == 0)
            return line;
    }
    return std::nullopt;
}

}  // namespace

// A large block is advised for huge pages (up to its first 16 MB) unless the
// arena was made for small pages.
TEST(ArenaPages, SmallPagesAreNotAdvisedForHugeOnes)
{
    constexpr size_t kValues = size_t(8) << 20;
    RecordArena *huge = RecordArena::Create(100, kValues, 64);
    RecordArena *small = RecordArena::Create(100, kValues, 64, RecordArena::Pages::Small);
    const std::optional<std::string> hugeFlags = mappingFlags(huge->AllocateBytes(16));
    const std::optional<std::string> smallFlags = mappingFlags(small->AllocateBytes(16));
    huge->Release();
    small->Release();
    if (!hugeFlags || hugeFlags->find(" hg") == std::string::npos)
        GTEST_SKIP() << "blocks from the heap, or no huge pages offered here";
    ASSERT_TRUE(smallFlags.has_value());
    EXPECT_EQ(smallFlags->find(" hg"), std::string::npos) << *smallFlags;
}

// Arenas made for one read share the bytes advised for huge pages: a block
// advises no more than its arena's share, and none below one huge page.
TEST(ArenaPages, AdvisedBytesStopAtTheArenasShare)
{
    constexpr size_t MB = size_t(1) << 20;
    const struct {
        size_t share;
        bool startAdvised;
        bool sixMbAdvised;
    } cases[] = {
        {RecordArena::HugeAdvised, true, true},
        {4 * MB, true, false},
        {MB, false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.share);
        RecordArena *arena = RecordArena::Create(100, 12 * MB, 64, RecordArena::Pages::HugeWhereOffered, c.share);
        char *values = arena->AllocateBytes(10 * MB);
        const std::optional<std::string> start = mappingFlags(values);
        const std::optional<std::string> sixMb = mappingFlags(values + 6 * MB);
        arena->Release();
        if (c.share == RecordArena::HugeAdvised && (!start || start->find(" hg") == std::string::npos))
            GTEST_SKIP() << "blocks from the heap, or no huge pages offered here";
        ASSERT_TRUE(start.has_value());
        ASSERT_TRUE(sixMb.has_value());
        EXPECT_EQ(start->find(" hg") != std::string::npos, c.startAdvised) << *start;
        EXPECT_EQ(sixMb->find(" hg") != std::string::npos, c.sixMbAdvised) << *sixMb;
    }
}

// Populating faults in what the first block advises for huge pages, and
// nothing of an arena kept to small pages.
TEST(ArenaPages, PopulatingMakesTheAdvisedPagesResident)
{
    constexpr size_t MB = size_t(1) << 20;
    auto residentPages = [](const char *from, size_t bytes) {
        const long page = ::sysconf(_SC_PAGESIZE);
        const auto start = reinterpret_cast<uintptr_t>(from) / page * page;
        std::vector<unsigned char> in((bytes + page - 1) / page + 1);
        if (::mincore(reinterpret_cast<void *>(start), bytes, in.data()) != 0)
            return size_t(0);
        size_t n = 0;
        for (size_t i = 0; i < (bytes + page - 1) / page; ++i)
            n += in[i] & 1;
        return n;
    };
    RecordArena *huge = RecordArena::Create(0, 8 * MB, 64);
    RecordArena *small = RecordArena::Create(0, 8 * MB, 64, RecordArena::Pages::Small);
    char *hugeValues = huge->AllocateBytes(6 * MB);
    char *smallValues = small->AllocateBytes(6 * MB);
    const std::optional<std::string> flags = mappingFlags(hugeValues);
    huge->PopulateHugePages();
    small->PopulateHugePages();
    const size_t hugeResident = residentPages(hugeValues + MB, 2 * MB);
    const size_t smallResident = residentPages(smallValues + MB, 2 * MB);
    huge->Release();
    small->Release();
    if (!flags || flags->find(" hg") == std::string::npos)
        GTEST_SKIP() << "blocks from the heap, or no huge pages offered here";
    EXPECT_EQ(hugeResident, 2 * MB / static_cast<size_t>(::sysconf(_SC_PAGESIZE)));
    EXPECT_EQ(smallResident, 0u);
}
