#pragma once
// Milliseconds since the program started, as an unsigned 32-bit tick count that
// wraps, read through a TickSource: the steady clock's, or one that a test
// installs for a scope (tests/scopedOverride.h).
#include <cstdint>

namespace tavir {

class TickSource {
public:
    virtual ~TickSource() = default;
    virtual uint32_t Ticks() const = 0;
};

// Milliseconds of the system's steady clock since the program started.
class SteadyTickSource : public TickSource {
public:
    uint32_t Ticks() const override;
};

// A tick count that moves only when told to.
class FixedTickSource : public TickSource {
public:
    explicit FixedTickSource(uint32_t ticks = 0) : ticks_(ticks) {}
    uint32_t Ticks() const override { return ticks_; }
    void Set(uint32_t ticks) { ticks_ = ticks; }
    void Advance(uint32_t ms) { ticks_ += ms; }

private:
    uint32_t ticks_;
};

// The installed source's tick count (the steady clock's unless one is installed).
uint32_t GetCurrentTime();

// Makes source the one GetCurrentTime reads (null: the steady clock again) and
// returns the one installed before. The source must outlive its installation.
TickSource *InstallService(TickSource *source);

}  // namespace tavir
