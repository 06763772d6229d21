// The first read of a file in a fresh process against the same read once the
// process has read it before (the database closed in between, as a user opens
// a file again), and the same for the first sort by three keys. Prints two
// numbers, in microseconds: the first one and the median of the later ones. The
// process is meant to be started afresh for each sample (bench/firstread.sh).
//   firstread_bench FILE [REPEATS]         FILE: .tvx (native), .dbf or .sdf;
//                                          REPEATS warm reads (default 7, 0: the
//                                          first only)
//   firstread_bench --sort FILE [REPEATS]  sorts by fields 0, 1, 2, each time
//                                          from the file's order, the collator
//                                          prepared first as the program does
//                                          after its first paint (PrepareCollation)
//   firstread_bench --sort-cold FILE [REPEATS]  the same without preparing it
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

#include "formats/PrintSettings.h"
#include "formats/byteio.h"
#include "formats/dbase.h"
#include "formats/nativeFile.h"
#include "formats/sdf.h"
#include "store/PersonList.h"
#include "store/sort.h"
#include "platform/collate.h"

namespace {

using namespace tavir;

bool endsWith(const std::string &s, const char *tail)
{
    const std::string t(tail);
    return s.size() >= t.size() && s.compare(s.size() - t.size(), t.size(), t) == 0;
}

// Microseconds of one read of path into db; -1 when it fails.
long readOnce(const std::string &path, PersonList &db)
{
    const int fd = ::open(path.c_str(), O_RDONLY);
    if (fd < 0)
        return -1;
    const auto start = std::chrono::steady_clock::now();
    bool ok;
    if (endsWith(path, ".dbf")) {
        ByteReader in(fd);
        ok = ReadDbase(in, db, OemCodePage::Cp850);
    } else if (endsWith(path, ".sdf")) {
        ok = ReadSdf(fd, db, OemCodePage::Cp850);
    } else {
        ByteReader in(fd);
        PrintSettings ps;
        // As opening a file reads it (on the document's threads).
        ok = ReadNative(in, db, ps, nullptr, NativeReadThreads()) == NativeRead::ReadOk;
    }
    const auto end = std::chrono::steady_clock::now();
    ::close(fd);
    return ok ? static_cast<long>(std::chrono::duration_cast<std::chrono::microseconds>(end - start).count()) : -1;
}

// Microseconds of one sort of db by its first three fields.
long sortOnce(PersonList &db)
{
    SortKeys keys{SortKey{0, false}, SortKey{1, false}, SortKey{2, false}};
    const auto start = std::chrono::steady_clock::now();
    const bool ok = SortRecords(db, keys);
    const auto end = std::chrono::steady_clock::now();
    return ok ? static_cast<long>(std::chrono::duration_cast<std::chrono::microseconds>(end - start).count()) : -1;
}

// Puts the records back into the order given (untimed).
void restoreOrder(PersonList &db, const std::vector<Person *> &order)
{
    for (auto &record : db.DetachAllRecords())
        (void)record.release();
    for (Person *p : order)
        db.AppendRecord(std::unique_ptr<Person>(p));
}

int sortMain(const std::string &path, int repeats, bool prepared)
{
    PersonList db;
    if (readOnce(path, db) < 0) {
        std::fprintf(stderr, "firstread_bench: cannot read %s\n", path.c_str());
        return 1;
    }
    if (prepared)
        PrepareCollation();
    std::vector<Person *> order;
    for (RecordPosition pos = db.GetHeadPosition(); pos;)
        order.push_back(&db.GetNext(pos));
    const long first = sortOnce(db);
    std::vector<long> warm;
    for (int i = 0; i < repeats; ++i) {
        restoreOrder(db, order);
        warm.push_back(sortOnce(db));
    }
    std::sort(warm.begin(), warm.end());
    std::printf("%ld %ld\n", first, warm.empty() ? 0L : warm[warm.size() / 2]);
    return 0;
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc >= 3 && (std::string(argv[1]) == "--sort" || std::string(argv[1]) == "--sort-cold"))
        return sortMain(argv[2], argc > 3 ? std::max(0, std::atoi(argv[3])) : 7, std::string(argv[1]) == "--sort");
    if (argc < 2) {
        std::fprintf(stderr, "usage: firstread_bench FILE [REPEATS]\n");
        return 2;
    }
    const std::string path = argv[1];
    const int repeats = argc > 2 ? std::max(0, std::atoi(argv[2])) : 7;
    long first;
    {
        PersonList db;
        first = readOnce(path, db);
    }
    std::vector<long> warm;
    for (int i = 0; i < repeats; ++i) {
        PersonList db;
        warm.push_back(readOnce(path, db));
    }
    if (first < 0 || std::find(warm.begin(), warm.end(), -1) != warm.end()) {
        std::fprintf(stderr, "firstread_bench: cannot read %s\n", path.c_str());
        return 1;
    }
    std::sort(warm.begin(), warm.end());
    std::printf("%ld %ld\n", first, warm.empty() ? 0L : warm[warm.size() / 2]);
    return 0;
}
