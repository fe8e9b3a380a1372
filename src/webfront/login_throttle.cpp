#include "webfront/login_throttle.h"

#include <utility>

namespace webfront {

LoginThrottle::LoginThrottle(Clock clock) : clock_(std::move(clock)) {}

bool LoginThrottle::refused(const std::string& address)
{
    const auto found = entries_.find(address);
    return found != entries_.end() && clock_() < found->second.lockedUntil;
}

void LoginThrottle::recordFailure(const std::string& address)
{
    const ClockTime now = clock_();
    if (entries_.find(address) == entries_.end()) {
        prune(now);
        if (entries_.size() >= maxAddresses)
            dropOldest(now);
    }
    Entry& entry = entries_[address];
    const ClockTime windowStart = plusSeconds(now, -windowSeconds);
    while (!entry.failures.empty() && !(windowStart < entry.failures.front()))
        entry.failures.pop_front();
    entry.failures.push_back(now);
    if (entry.failures.size() > maxFailures)
        entry.failures.pop_front();
    if (entry.failures.size() >= maxFailures)
        entry.lockedUntil = plusSeconds(now, windowSeconds);
}

void LoginThrottle::dropOldest(const ClockTime& now)
{
    // Locks go last, so that a flood of new addresses does not free a locked one.
    auto oldest = entries_.end();
    bool oldestLocked = true;
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
        const bool locked = now < it->second.lockedUntil;
        if (oldest == entries_.end() || (oldestLocked && !locked) ||
            (locked == oldestLocked && it->second.failures.back() < oldest->second.failures.back())) {
            oldest = it;
            oldestLocked = locked;
        }
    }
    if (oldest != entries_.end())
        entries_.erase(oldest);
}

void LoginThrottle::prune(const ClockTime& now)
{
    const ClockTime windowStart = plusSeconds(now, -windowSeconds);
    for (auto it = entries_.begin(); it != entries_.end();) {
        const Entry& entry = it->second;
        // An entry lives while it is locked or one of its failures may still count.
        if (now < entry.lockedUntil || windowStart < entry.failures.back())
            ++it;
        else
            it = entries_.erase(it);
    }
}

} // namespace webfront
