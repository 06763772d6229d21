// The clock seam: a fixed clock installed for a scope, nested scopes, and the
// system clock back after a scope that a failed assertion left early.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <ctime>

#include "platform/clock.h"
#include "tests/shared/scopedOverride.h"

using namespace tavir;

namespace {

FixedClock outerClock(1000);
FixedClock innerClock(2000);

bool nearSystemTime(int32_t t)
{
    const int32_t now = static_cast<int32_t>(static_cast<uint32_t>(std::time(nullptr)));
    return t >= now - 5 && t <= now + 5;
}

}  // namespace

TEST(ClockOverride, NestedScopesRestoreTheClockBefore)
{
    {
        test::ScopedOverride<Clock> outer(outerClock);
        EXPECT_EQ(CurrentTime(), 1000);
        {
            test::ScopedOverride<Clock> inner(innerClock);
            EXPECT_EQ(CurrentTime(), 2000);
            innerClock.Set(2500);
            EXPECT_EQ(CurrentTime(), 2500);
        }
        EXPECT_EQ(CurrentTime(), 1000);
    }
    EXPECT_TRUE(nearSystemTime(CurrentTime()));
}

TEST(ClockOverride, FailedAssertionLeavesNoFixedClockBehind)
{
    EXPECT_FATAL_FAILURE(
        {
            test::ScopedOverride<Clock> fixed(outerClock);
            ASSERT_EQ(CurrentTime(), 0) << "fails on purpose";
        },
        "fails on purpose");
    EXPECT_TRUE(nearSystemTime(CurrentTime()));
}
