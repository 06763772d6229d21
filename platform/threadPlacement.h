#pragma once
// Where a helper thread runs. A new thread begins on the CPU of the thread
// that made it, and the scheduler may leave it there, so that the two take
// turns on one CPU while others stand idle: a helper started to work beside
// the main thread is moved off the main thread's CPU.
#include <thread>

namespace tavir {

// Lets the thread run on any CPU the process may use but the one the caller
// runs on now. Does nothing on a machine with one CPU or where the affinity
// cannot be set.
void KeepOffCallersCpu(std::thread::native_handle_type thread);

}  // namespace tavir
