#pragma once
// Where a helper thread runs. A new thread begins on the CPU of the thread
// that made it, and the scheduler may leave it there, so that the two take
// turns on one CPU while others stand idle: a helper started to work beside
// the main thread is moved off the main thread's CPU.
#include <system_error>
#include <thread>
#include <utility>

namespace tavir {

// Lets the thread run on any CPU the process may use but the one the caller
// runs on now. Does nothing on a machine with one CPU or where the affinity
// cannot be set.
void KeepOffCallersCpu(std::thread::native_handle_type thread);

// Starts work on a helper thread moved off the caller's CPU. Returns an empty
// (not joinable) thread where none can be made; the caller then does without
// or does the work itself.
template <class Work> std::jthread StartBeside(Work &&work)
{
    try {
        std::jthread helper(std::forward<Work>(work));
        KeepOffCallersCpu(helper.native_handle());
        return helper;
    } catch (const std::system_error &) {
        return {};
    }
}

}  // namespace tavir
