/*
 * Prints wall-clock milliseconds and a label to stderr if TAVIR_TRACE was set, even to nothing, at
 * the first call.
 */
#pragma once
#include <cstdio>
#include <cstdlib>
#include <ctime>
inline void traceStart(const char *what) {
    static bool on = getenv("TAVIR_TRACE") != nullptr;
    if (!on) return;
    timespec ts; clock_gettime(CLOCK_REALTIME, &ts);
    fprintf(stderr, "T %.3f %s\n", ts.tv_sec * 1000.0 + ts.tv_nsec / 1e6, what);
}
