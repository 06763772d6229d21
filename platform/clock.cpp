/*
 * Answers time queries from the installed clock or a static system one; InstallService returns the
 * former clock so that a caller can restore it.
 */
#include "platform/clock.h"

#include <ctime>

namespace tavir {
namespace {

Clock *installed = nullptr;

}  // namespace

int32_t SystemClock::Now() const
{
    // Keeps the low 32 bits: 2147483648 becomes -2147483648.
    return static_cast<int32_t>(static_cast<uint32_t>(std::time(nullptr)));
}

int32_t CurrentTime()
{
    static const SystemClock system;
    return installed ? installed->Now() : system.Now();
}

Clock *InstallService(Clock *clock)
{
    Clock *previous = installed;
    installed = clock;
    return previous;
}

}  // namespace tavir
