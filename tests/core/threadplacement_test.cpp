// A helper thread moved off its maker's CPU may run on every other CPU the
// process may use, and on that one only where it is the process's only CPU.
#include <gtest/gtest.h>

#include <future>
#include <pthread.h>
#include <sched.h>
#include <thread>

#include "platform/threadPlacement.h"

using namespace tavir;

TEST(ThreadPlacement, HelperMayUseEveryCpuButOne)
{
    cpu_set_t process;
    CPU_ZERO(&process);
    ASSERT_EQ(sched_getaffinity(0, sizeof process, &process), 0);
    std::promise<void> moved;
    std::thread helper([f = moved.get_future()]() mutable { f.wait(); });
    KeepOffCallersCpu(helper.native_handle());
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    const int got = pthread_getaffinity_np(helper.native_handle(), sizeof allowed, &allowed);
    moved.set_value();
    helper.join();
    ASSERT_EQ(got, 0);
    const int cpus = CPU_COUNT(&process);
    EXPECT_EQ(CPU_COUNT(&allowed), cpus > 1 ? cpus - 1 : cpus);
    // Only CPUs of the process's own set.
    CPU_OR(&process, &process, &allowed);
    EXPECT_EQ(CPU_COUNT(&process), cpus);
}
