// Reading and writing the native format, with the floors of the same run: read()
// of the whole file from the page cache, and copying it with cp.
//   native_bench                     Google Benchmark figures
//   native_bench --memory-probe F    load F into the store, print peak RSS in KiB
//                                    (without F: the empty process)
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
#include "formats/PrintSettings.h"
#include "formats/byteio.h"
#include "formats/nativeFile.h"

// Times loading and saving whole files through ReadNative, ReadVersion1 and WriteNative, next to a
// plain read and a cp of the same files. The benchmarks share one Files object, built on first
// use, and the three that write all use its out.tvx as scratch, each overwriting it before relying
// on it. main checks for its two special modes before Google Benchmark sees the arguments, so
// those runs measure or write files without creating the temporary directory.
extern char **environ;

namespace {

using namespace tavir;

struct Files {
    std::string dir, full, worst;
    Files()
    {
        // mkdtemp replaces the six X's in place, so the template must be a writable array, not a
        // string literal.
        char tmpl[] = "/tmp/tavir-bench-XXXXXX";
        dir = ::mkdtemp(tmpl);
        full = dir + "/full.tvx";
        worst = dir + "/worst.tvx";
        PersonList a, b;
        bench::MakeFullDatabase(a);
        bench::WriteNativeFile(a, full);
        bench::MakeWorstCaseDatabase(b);
        bench::WriteNativeFile(b, worst);
    }
    // rmdir removes only an empty directory, so the files go first. out.tvx may not exist if no
    // writing benchmark ran; remove then merely fails.
    ~Files()
    {
        std::remove(full.c_str());
        std::remove(worst.c_str());
        std::remove((dir + "/out.tvx").c_str());
        ::rmdir(dir.c_str());
    }
    const std::string &pick(int which) const { return which == 0 ? full : worst; }
};

const Files &files()
{
    // Built by the first call and destroyed at normal program exit. Each benchmark calls files()
    // before its loop, which keeps generating the databases out of the timings.
    static Files f;
    return f;
}

void readFloor(benchmark::State &state)
{
    const std::string &path = files().pick(static_cast<int>(state.range(0)));
    std::vector<char> buf;
    for (auto _ : state) {
        bench::ReadWholeFile(path, buf);
        benchmark::DoNotOptimize(buf.data());
    }
    // Every pass reads the same file, so the size left by the last one counts for all: 10 passes
    // over 2,000 bytes give 20,000.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(buf.size()));
}

void cpFloor(benchmark::State &state)
{
    const std::string &path = files().pick(static_cast<int>(state.range(0)));
    const std::string out = files().dir + "/out.tvx";
    for (auto _ : state) {
        if (!bench::CopyWithCp(path, out)) {
            state.SkipWithError("cp not found");
            return;
        }
    }
}

// Second argument: the threads (1 as the read beside the start, 3 as opening a file).
void readNative(benchmark::State &state)
{
    const std::string &path = files().pick(static_cast<int>(state.range(0)));
    const int threads = static_cast<int>(state.range(1));
    for (auto _ : state) {
        // A new store per pass, so that each read fills an empty one.
        PersonList db;
        PrintSettings ps;
        int fd = ::open(path.c_str(), O_RDONLY);
        ByteReader in(fd);
        if (ReadNative(in, db, ps, nullptr, threads) != NativeRead::ReadOk)
            state.SkipWithError("read failed");
        ::close(fd);
        benchmark::DoNotOptimize(db.GetRecordCount());
        state.PauseTiming();  // destroying the store is not part of reading
        // The destructor runs after timing resumes, so the records are removed here, while the
        // clock is stopped.
        db.DeleteAllRecords();
        state.ResumeTiming();
    }
}

// Reads the benchmark file at path into db (untimed set-up of the write benchmarks).
void load(const std::string &path, PersonList &db, PrintSettings &ps)
{
    int fd = ::open(path.c_str(), O_RDONLY);
    ByteReader in(fd);
    ReadNative(in, db, ps);
    ::close(fd);
}

void writeNative(benchmark::State &state)
{
    PersonList db;
    PrintSettings ps;
    load(files().pick(static_cast<int>(state.range(0))), db, ps);
    std::string out = files().dir + "/out.tvx";
    for (auto _ : state) {
        // O_TRUNC makes every pass write from an empty file; opening and closing are part of the
        // time.
        int fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ByteWriter w(fd);
        if (!WriteNative(w, db, ps))
            state.SkipWithError("write failed");
        ::close(fd);
    }
}

void readVersion1(benchmark::State &state)
{
    PersonList db;
    PrintSettings ps;
    load(files().pick(static_cast<int>(state.range(0))), db, ps);
    std::string v1 = files().dir + "/out.tvx";
    {
        int fd = ::open(v1.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ByteWriter w(fd);
        WriteVersion1(w, db, ps);
        ::close(fd);
    }
    for (auto _ : state) {
        PersonList in1;
        int fd = ::open(v1.c_str(), O_RDONLY);
        ByteReader in(fd);
        // The order matters: ReadNative must first answer NotNative, then ReadVersion1 goes on
        // with the same reader. Both calls are timed.
        if (ReadNative(in, in1, ps) != NativeRead::NotNative || ReadVersion1(in, in1, ps).kind != Version1Result::Ok)
            state.SkipWithError("version-1 read failed");
        ::close(fd);
        state.PauseTiming();
        in1.DeleteAllRecords();
        state.ResumeTiming();
    }
}

// Argument 0 = the full database, 1 = the worst case.
BENCHMARK(readFloor)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
// Four runs: (0, 1), (0, 3), (1, 1) and (1, 3), as database and threads.
BENCHMARK(readNative)->ArgsProduct({{0, 1}, {1, 3}})->Unit(benchmark::kMillisecond);
BENCHMARK(readVersion1)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(cpFloor)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(writeNative)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

int memoryProbe(int argc, char **argv)
{
    PersonList db;
    PrintSettings ps;
    // argv[2] is the file. A failed read returns 1 and prints no figure.
    if (argc > 2) {
        int fd = ::open(argv[2], O_RDONLY);
        ByteReader in(fd);
        if (ReadNative(in, db, ps) != NativeRead::ReadOk)
            return 1;
        ::close(fd);
    }
    std::printf("%ld\n", bench::PeakRssKiB());
    return 0;
}

// Writes the full database to argv[2] and the worst case to argv[3]; with either path missing it
// returns 2 and writes nothing.
int makeFiles(int argc, char **argv)
{
    if (argc < 4)
        return 2;
    PersonList a, b;
    bench::MakeFullDatabase(a);
    bench::WriteNativeFile(a, argv[2]);
    bench::MakeWorstCaseDatabase(b);
    bench::WriteNativeFile(b, argv[3]);
    return 0;
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc > 1 && std::strcmp(argv[1], "--memory-probe") == 0)
        return memoryProbe(argc, argv);
    if (argc > 1 && std::strcmp(argv[1], "--make-files") == 0)
        return makeFiles(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
