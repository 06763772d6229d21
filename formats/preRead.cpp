#include "formats/preRead.h"

#include <atomic>
#include <mutex>
#include <thread>
#include <unistd.h>

#include "formats/CTavirDoc.h"
#include "formats/byteio.h"
#include "formats/nativeFile.h"
#include "platform/threadPlacement.h"

namespace tavir {
namespace {

bool sameFile(const struct stat &a, const struct stat &b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
           a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec &&
           a.st_ctim.tv_sec == b.st_ctim.tv_sec && a.st_ctim.tv_nsec == b.st_ctim.tv_nsec;
}

struct PreRead {
    std::mutex mutex;  // guards thread
    // Written by the thread only, read after it has been joined.
    bool ok = false;
    struct stat file {};
    PreReadFile result;
    // Set by the thread as its last step when ok; cleared with the result.
    std::atomic<bool> ready{false};
    // Last, so that at the program's end it is joined before the rest goes.
    std::jthread thread;  // joined by whoever takes or drops the result
};

PreRead &preRead()
{
    static PreRead state;
    return state;
}

void readAhead(const std::string &path)
{
    PreRead &state = preRead();
    struct stat before {
    }, after{};
    int err = 0;
    const int fd = OpenRegularFileToRead(path, &before, &err);
    if (fd < 0)
        return;
    try {
        auto database = std::make_unique<PersonList>();
        // Read beside the program's start: small pages (RecordArena::Pages).
        database->UseSmallPages();
        PrintSettings print;
        ByteReader in(fd);
        if (ReadNative(in, *database, print) == NativeRead::ReadOk && ::fstat(fd, &after) == 0 &&
            sameFile(before, after)) {
            state.result = {std::move(database), print};
            state.file = before;
            state.ok = true;
        }
    } catch (const std::bad_alloc &) {
        // The document reads it again and reports the lack of memory itself.
    }
    ::close(fd);
    if (state.ok)
        state.ready.store(true, std::memory_order_release);
}

// Waits for the thread (the caller holds the mutex), so that what it left can be read.
void join(PreRead &state)
{
    if (state.thread.joinable())
        state.thread.join();
}

void clear(PreRead &state)
{
    state.ready.store(false, std::memory_order_relaxed);
    state.ok = false;
    state.file = {};
    state.result = {};
}

}  // namespace

void StartNativePreRead(const std::string &path)
{
    DropNativePreRead();
    if (path.empty() || TypeOfPath(path) != PathType::Native)
        return;
    PreRead &state = preRead();
    std::lock_guard lock(state.mutex);
    // Without a thread the document reads the file when it opens.
    state.thread = StartBeside([path] { readAhead(path); });
}

std::optional<PreReadFile> TakeNativePreRead(const struct stat &file)
{
    PreRead &state = preRead();
    std::lock_guard lock(state.mutex);
    join(state);
    std::optional<PreReadFile> taken;
    if (state.ok && sameFile(state.file, file))
        taken = std::move(state.result);
    clear(state);
    return taken;
}

bool NativePreReadReady()
{
    return preRead().ready.load(std::memory_order_acquire);
}

void DropNativePreRead()
{
    PreRead &state = preRead();
    std::lock_guard lock(state.mutex);
    join(state);
    clear(state);
}

}  // namespace tavir
