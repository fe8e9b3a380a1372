#ifndef BRIM_BENCH_PROCESS_FIGURES_H
#define BRIM_BENCH_PROCESS_FIGURES_H

#include <chrono>
#include <cstdio>

// Elapsed time and peak memory, as the benchmarks print them.
namespace bench {

using Clock = std::chrono::steady_clock;

inline double msSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// This program's own high-water mark: unlike getrusage, not raised by the
// memory of the process that forked it.
inline long peakKiB()
{
    long kib = -1;
    FILE* status = std::fopen("/proc/self/status", "r");
    if (!status)
        return kib;
    char line[256];
    while (std::fgets(line, sizeof line, status))
        if (std::sscanf(line, "VmHWM: %ld", &kib) == 1)
            break;
    std::fclose(status);
    return kib;
}

} // namespace bench

#endif
