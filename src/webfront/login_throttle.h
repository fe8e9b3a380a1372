#ifndef BRIM_WEBFRONT_LOGIN_THROTTLE_H
#define BRIM_WEBFRONT_LOGIN_THROTTLE_H

#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <string>

#include "webfront/session_clock.h"

// Slows password guessing: after maxFailures failed logins from one client
// address within windowSeconds, that address is refused without a password
// check until windowSeconds after its last failure. Remembers at most
// maxAddresses addresses; entries whose failures have aged out are pruned,
// and when still full the one with the oldest last failure goes, an unlocked
// one before any locked one.
//
// Single-threaded, like the server's handlers. Nothing throws but std::bad_alloc.
namespace webfront {

class LoginThrottle {
public:
    static constexpr std::size_t maxFailures = 5;
    static constexpr std::int64_t windowSeconds = 600;
    static constexpr std::size_t maxAddresses = 1024;

    explicit LoginThrottle(Clock clock);

    // Whether a login from `address` is to be refused without checking it.
    bool refused(const std::string& address);
    // Notes a refused password from `address`.
    void recordFailure(const std::string& address);

    std::size_t addressCount() const { return entries_.size(); }

private:
    struct Entry {
        std::deque<ClockTime> failures; // the latest, oldest first, within the window
        ClockTime lockedUntil;
    };

    void prune(const ClockTime& now);
    void dropOldest(const ClockTime& now);

    Clock clock_;
    std::map<std::string, Entry> entries_;
};

} // namespace webfront

#endif
