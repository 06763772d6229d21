#pragma once
// Milliseconds since the program started, as an unsigned 32-bit tick count that
// wraps. Tests replace the source.
#include <cstdint>
#include <functional>

namespace tavir {

uint32_t GetCurrentTime();
// An empty function restores the real clock.
void SetTickSourceForTesting(std::function<uint32_t()> source);

}  // namespace tavir
