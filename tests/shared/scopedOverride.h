#pragma once
// Installs a test double of a platform service for one scope: the service that was
// installed before comes back when the scope ends, also when a failed assertion
// has left the test early.
//
//   FixedClock clock(4242);
//   ScopedOverride<Clock> fixed(clock);
//
// Works for every service with an InstallService(Service *) that returns the
// service installed before: Clock (platform/clock.h), TickSource
// (framework/tickCount.h).
namespace tavir::test {

template <class Service> class ScopedOverride {
public:
    explicit ScopedOverride(Service &service) : previous_(InstallService(&service)) {}
    ~ScopedOverride() { InstallService(previous_); }
    ScopedOverride(const ScopedOverride &) = delete;
    ScopedOverride &operator=(const ScopedOverride &) = delete;

private:
    Service *previous_;
};

}  // namespace tavir::test
