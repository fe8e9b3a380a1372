#include "webfront/session_clock.h"

#include <ctime>

namespace webfront {

ClockTime monotonicNow()
{
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    ClockTime t;
    t.seconds = now.tv_sec;
    t.microseconds = now.tv_nsec / 1000;
    return t;
}

} // namespace webfront
