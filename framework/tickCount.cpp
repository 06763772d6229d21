/*
 * Serves tick counts from one process-wide source pointer, falling back to the steady clock while
 * it is null.
 */
#include "framework/tickCount.h"

#include <chrono>

namespace tavir {
namespace {

TickSource *installed = nullptr;
const auto start = std::chrono::steady_clock::now();

}  // namespace

uint32_t SteadyTickSource::Ticks() const
{
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    // The cast keeps the low 32 bits: after 4294967295 ms, about 49.7 days, the count restarts at
    // 0.
    return static_cast<uint32_t>(ms.count());
}

uint32_t GetCurrentTime()
{
    static const SteadyTickSource steady;
    return installed ? installed->Ticks() : steady.Ticks();
}

TickSource *InstallService(TickSource *source)
{
    TickSource *previous = installed;
    installed = source;
    return previous;
}

}  // namespace tavir
