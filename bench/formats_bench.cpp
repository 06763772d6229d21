// Reading and writing dBASE and SDF files of the full and the worst-case
// database, with the floors of the same run: read() of the whole file from the
// page cache, and copying it with cp.
//   formats_bench                     Google Benchmark figures
//   formats_bench --make-files DIR    writes full/worst .tvx .dbf .sdf into DIR
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "benchData.h"
#include "formats/byteio.h"
#include "formats/dbase.h"
#include "formats/sdf.h"

extern char **environ;

namespace {

using namespace tavir;

// Writers and readers share this code page, so the files are read back in the encoding they were
// written in.
constexpr OemCodePage kCp = OemCodePage::Cp850;

// This and sdfWriter fix the code page and give both formats the one signature that writeFile
// takes as a function pointer.
bool dbaseWriter(ByteWriter &out, PersonList &db)
{
    return WriteDbase(out, db, kCp);
}
bool sdfWriter(ByteWriter &out, PersonList &db)
{
    return WriteSdf(out, db, kCp);
}

void writeFile(const std::string &path, PersonList &db, bool (*writer)(ByteWriter &, PersonList &))
{
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    ByteWriter out(fd);
    // The descriptor is tested first, so the writer never runs on a failed open. Aborting stops
    // the run before a benchmark can measure an incomplete file.
    if (fd < 0 || !writer(out, db)) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        std::abort();
    }
    ::close(fd);
}

// The files of one directory: [0] full, [1] worst case.
struct Files {
    std::string dir;
    std::string dbf[2], sdf[2], tvx[2];
    // Does all the work on construction: builds each database in turn, writes it in three formats
    // and frees it before the next one is built. The directory must exist already, since open()
    // creates only the file.
    explicit Files(std::string d) : dir(std::move(d))
    {
        const char *names[2] = {"full", "worst"};
        for (int k = 0; k < 2; ++k) {
            PersonList db;
            if (k == 0)
                bench::MakeFullDatabase(db);
            else
                bench::MakeWorstCaseDatabase(db);
            tvx[k] = dir + "/" + names[k] + ".tvx";
            dbf[k] = dir + "/" + names[k] + ".dbf";
            sdf[k] = dir + "/" + names[k] + ".sdf";
            bench::WriteNativeFile(db, tvx[k]);
            writeFile(sdf[k], db, sdfWriter);
            writeFile(dbf[k], db, dbaseWriter);  // renames the fields: last
        }
    }
};

Files &files()
{
    // Built on the first call and shared by all later ones, so the cost of generating the files
    // falls on whoever calls first. Benchmarks therefore call files() or pick() ahead of their
    // timed loop.
    static Files f([] {
        // mkdtemp() writes the final name over the X characters, so this has to be a writable
        // array and not a pointer to a literal.
        char tmpl[] = "/tmp/tavir-formats-bench-XXXXXX";
        return std::string(::mkdtemp(tmpl));
    }());
    return f;
}

void cleanUp()
{
    Files &f = files();
    for (int k = 0; k < 2; ++k)
        for (const std::string *p : {&f.dbf[k], &f.sdf[k], &f.tvx[k]})
            std::remove(p->c_str());
    // rmdir() removes only an empty directory, so the output of the copy and write benchmarks has
    // to go first as well. If none was made, this call fails without consequence.
    std::remove((f.dir + "/out").c_str());
    ::rmdir(f.dir.c_str());
}

const std::string &pick(int64_t arg)
{
    // 0 full dBASE, 1 worst dBASE, 2 full SDF, 3 worst SDF
    Files &f = files();
    // Valid for 0 to 3; 3 gives sdf[1], the worst case as SDF.
    return arg < 2 ? f.dbf[arg] : f.sdf[arg - 2];
}

void readFloor(benchmark::State &state)
{
    const std::string &path = pick(state.range(0));
    std::vector<char> buf;
    for (auto _ : state) {
        bench::ReadWholeFile(path, buf);
        benchmark::DoNotOptimize(buf.data());
    }
    // Throughput counts the file's size once per iteration; buf still holds the last read here.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(buf.size()));
}

void cpFloor(benchmark::State &state)
{
    const std::string &path = pick(state.range(0));
    const std::string out = files().dir + "/out";
    for (auto _ : state) {
        if (!bench::CopyWithCp(path, out)) {
            state.SkipWithError("cp not found");
            return;
        }
    }
}

bool readOne(const std::string &path, PersonList &db, bool dbase)
{
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    bool ok;
    if (dbase) {
        // The reader lives only in this block, so it is gone before the descriptor is closed.
        // ReadSdf takes the descriptor itself.
        ByteReader in(fd);
        ok = ReadDbase(in, db, kCp);
    } else {
        ok = ReadSdf(fd, db, kCp);
    }
    ::close(fd);
    return ok;
}

void readFile(benchmark::State &state, bool dbase)
{
    // Maps 0 or 1 to pick's numbering: readSdf with 1 asks for 3, the worst SDF file.
    const std::string &path = pick(state.range(0) + (dbase ? 0 : 2));
    for (auto _ : state) {
        PersonList db;
        if (!readOne(path, db, dbase))
            state.SkipWithError("read failed");
        benchmark::DoNotOptimize(db.GetRecordCount());
        state.PauseTiming();  // destroying the store is not part of reading
        // db goes out of scope after timing has resumed, so the records are deleted here, leaving
        // the destructor little to do on the clock.
        db.DeleteAllRecords();
        state.ResumeTiming();
    }
}

void writeFileBench(benchmark::State &state, bool dbase)
{
    // Built once outside the loop; the timing covers opening and truncating the file, writing it
    // and closing it.
    PersonList db;
    if (state.range(0) == 0)
        bench::MakeFullDatabase(db);
    else
        bench::MakeWorstCaseDatabase(db);
    const std::string out = files().dir + "/out";
    for (auto _ : state) {
        int fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        ByteWriter w(fd);
        if (!(dbase ? dbaseWriter(w, db) : sdfWriter(w, db)))
            state.SkipWithError("write failed");
        ::close(fd);
    }
}

void readDbase(benchmark::State &state)
{
    readFile(state, true);
}
void readSdf(benchmark::State &state)
{
    readFile(state, false);
}
void writeDbase(benchmark::State &state)
{
    writeFileBench(state, true);
}
void writeSdf(benchmark::State &state)
{
    writeFileBench(state, false);
}

// readFloor and cpFloor: 0 full dBASE, 1 worst dBASE, 2 full SDF, 3 worst SDF.
// The readers and writers: 0 full, 1 worst case.
BENCHMARK(readFloor)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);
BENCHMARK(readDbase)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(readSdf)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(cpFloor)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);
BENCHMARK(writeDbase)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(writeSdf)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char **argv)
{
    // Handled before the benchmark library sees the arguments. The files stay in DIR, since
    // cleanUp is not reached on this path.
    if (argc > 2 && std::strcmp(argv[1], "--make-files") == 0) {
        Files f(argv[2]);
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Comes after the last benchmark, because they all share the one directory.
    cleanUp();
    return 0;
}
