#pragma once
// The time of day as the C library's 32-bit time value. Tests replace the source.
#include <cstdint>
#include <functional>

namespace tavir {

// Seconds since 1970-01-01 00:00:00 UTC, truncated to 32 bits (signed).
int32_t CurrentTime();

// Replaces the time source until reset with an empty function. For tests only.
void SetTimeSourceForTesting(std::function<int32_t()> source);

}  // namespace tavir
