#ifndef BRIM_WEBFRONT_SESSION_CLOCK_H
#define BRIM_WEBFRONT_SESSION_CLOCK_H

#include <cstdint>
#include <functional>

// The time the session table and the login throttle reckon in, handed in so
// that tests can move it.
namespace webfront {

struct ClockTime {
    std::int64_t seconds = 0;
    std::int64_t microseconds = 0; // 0..999999
};

inline bool operator<(const ClockTime& a, const ClockTime& b)
{
    return a.seconds != b.seconds ? a.seconds < b.seconds : a.microseconds < b.microseconds;
}

inline ClockTime plusSeconds(ClockTime t, std::int64_t seconds)
{
    t.seconds += seconds;
    return t;
}

typedef std::function<ClockTime()> Clock;

// The monotonic clock: setting the wall clock neither ends nor prolongs a session.
ClockTime monotonicNow();

} // namespace webfront

#endif
