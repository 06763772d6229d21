#pragma once
// The time of day as the C library's 32-bit time value, read through a Clock: the
// system's, or one that a test installs for a scope (tests/scopedOverride.h).
#include <cstdint>

namespace tavir {

class Clock {
public:
    virtual ~Clock() = default;
    // Seconds since 1970-01-01 00:00:00 UTC, truncated to 32 bits (signed).
    virtual int32_t Now() const = 0;
};

// The system's time of day.
class SystemClock : public Clock {
public:
    int32_t Now() const override;
};

// A clock that stands still at the time it is given.
class FixedClock : public Clock {
public:
    explicit FixedClock(int32_t now = 0) : now_(now) {}
    int32_t Now() const override { return now_; }
    void Set(int32_t now) { now_ = now; }

private:
    int32_t now_;
};

// The installed clock's time (the system clock unless one is installed).
int32_t CurrentTime();

// Makes clock the one CurrentTime reads (null: the system clock again) and
// returns the one installed before. The clock must outlive its installation.
Clock *InstallService(Clock *clock);

}  // namespace tavir
