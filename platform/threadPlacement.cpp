/*
 * Takes the CPUs the calling thread may use, removes the one it is on, and gives the helper the
 * rest, if any are left.
 */
#include "platform/threadPlacement.h"

#include <pthread.h>
#include <sched.h>

namespace tavir {

void KeepOffCallersCpu(std::thread::native_handle_type thread)
{
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    const int here = sched_getcpu();
    if (here < 0 || here >= CPU_SETSIZE || sched_getaffinity(0, sizeof allowed, &allowed) != 0)
        return;
    CPU_CLR(here, &allowed);
    if (CPU_COUNT(&allowed) > 0)
        (void)pthread_setaffinity_np(thread, sizeof allowed, &allowed);
}

}  // namespace tavir
