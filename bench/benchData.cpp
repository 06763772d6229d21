/*
 * Generates the benchmark databases and supplies the plain file operations and the memory figure
 * the benchmarks compare against. Both makers go through fill, which takes its text from
 * makeValue; one generator with a fixed seed is passed through the whole run, so the order of the
 * random draws decides the data. The file helpers work on raw descriptors and share no state with
 * the generator.
 */
#include "benchData.h"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <random>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "formats/PrintSettings.h"
#include "formats/byteio.h"
#include "formats/nativeFile.h"

namespace tavir::bench {
namespace {

// Words with German letters, so that collation and upper-casing meet umlauts.
const char *const kWords[] = {"Meier",
                              "M\xFCller",
                              "Schulz",
                              "Stra\xDF"
                              "e",
                              "Hauptweg",
                              "Bahnhof",
                              "\xC4pfel",
                              "Ofen",
                              "\xD6sterreich",
                              "Zander",
                              "berlin",
                              "Kiel",
                              "12",
                              "100",
                              "9",
                              "Telefon",
                              "ab",
                              "Abend",
                              "\xFC"
                              "ber",
                              "Ulm"};

// Joins random words with single blanks until at least length bytes are there, then cuts to
// exactly length. Length 0 returns an empty string without drawing from rng.
std::string makeValue(std::mt19937 &rng, size_t length)
{
    std::string v;
    std::uniform_int_distribution<size_t> word(0, std::size(kWords) - 1);
    while (v.size() < length) {
        if (!v.empty())
            v += ' ';
        v += kWords[word(rng)];
    }
    v.resize(length);
    // The cut can fall just behind a separator: length 6 with "Meier" and "Ulm" gives "Meier ",
    // which becomes "Meierx". The value keeps its length and never ends in a blank.
    while (!v.empty() && v.back() == ' ')
        v.back() = 'x';
    return v;
}

void fill(PersonList &db, bool worst)
{
    std::mt19937 rng(20261222);
    std::uniform_int_distribution<size_t> length(0, 120);  // mean 60
    for (int f = 0; f < MaxFields; ++f)
        db.SetFieldName(f, "&Feld " + std::to_string(f + 1));
    RecordPosition last;
    for (int r = 0; r < MaxRecords; ++r) {
        auto p = std::make_unique<Person>(MaxFields);
        for (int f = 0; f < MaxFields; ++f)
            p->SetValueKeepTime(f, makeValue(rng, worst ? MaxValueLength : length(rng)));
        p->SetChangeTime(800000000 + r);
        last = db.InsertRecordAfter(last, std::move(p));
    }
}

}  // namespace

void MakeFullDatabase(PersonList &db)
{
    fill(db, false);
}

void MakeWorstCaseDatabase(PersonList &db)
{
    fill(db, true);
}

void WriteNativeFile(const PersonList &db, const std::string &path)
{
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        std::perror(path.c_str());
        std::abort();
    }
    ByteWriter out(fd);
    if (!WriteNative(out, db, PrintSettings{})) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        std::abort();
    }
    ::close(fd);
}

long PeakRssKiB()
{
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        if (key == "VmHWM:") {
            long kib = 0;
            status >> kib;
            return kib;
        }
        // Drops the rest of the line, with key as scratch space, so that the next extraction
        // starts at a label again.
        std::getline(status, key);
    }
    return -1;
}

void ReadWholeFile(const std::string &path, std::vector<char> &buf)
{
    int fd = ::open(path.c_str(), O_RDONLY);
    off_t size = ::lseek(fd, 0, SEEK_END);
    ::lseek(fd, 0, SEEK_SET);
    // A failed open or seek gives size -1 and so an empty buf. Reading the same file again needs
    // no new allocation.
    buf.resize(size > 0 ? static_cast<size_t>(size) : 0);
    size_t got = 0;
    while (got < buf.size()) {
        // read() may deliver less than asked for, so each call continues at got.
        ssize_t n = ::read(fd, buf.data() + got, buf.size() - got);
        if (n <= 0)
            break;
        got += static_cast<size_t>(n);
    }
    ::close(fd);
}

bool CopyWithCp(const std::string &from, const std::string &to)
{
    pid_t pid;
    const char *argv[] = {"cp", from.c_str(), to.c_str(), nullptr};
    if (posix_spawnp(&pid, "cp", nullptr, nullptr, const_cast<char **>(argv), environ) != 0)
        return false;
    // Waiting keeps the whole copy inside the caller's timing and reaps the child.
    int status;
    ::waitpid(pid, &status, 0);
    return true;
}

}  // namespace tavir::bench
