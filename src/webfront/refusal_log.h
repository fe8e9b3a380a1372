#ifndef BRIM_WEBFRONT_REFUSAL_LOG_H
#define BRIM_WEBFRONT_REFUSAL_LOG_H

#include <chrono>
#include <cstddef>
#include <map>
#include <string>

// Decides which of the connection guard's refusals and closings reach the log:
// a client reconnecting as fast as it is refused must not fill /tmp with one
// line each. The first event of an address is told at once; later ones are
// counted and told as one line per address per interval.
//
// Not thread-safe: its owner's mutex guards it. Nothing throws but
// std::bad_alloc.
namespace webfront {

class RefusalLog {
public:
    typedef std::chrono::steady_clock Clock;

    // Beyond this many addresses in an interval, new ones are counted as one.
    static constexpr std::size_t maxAddresses = 4096;
    static const char* const otherAddresses;

    explicit RefusalLog(std::chrono::seconds interval = std::chrono::seconds(60)) : interval_(interval) {}

    // One event of `address` at `now`; `toldAs` is the address the line
    // names (otherAddresses when the table is full). Returns how many events
    // the line to write now stands for (this one and those held back since
    // the last line), or 0 when no line is due.
    std::size_t note(const std::string& address, Clock::time_point now, std::string& toldAs);
    // The counts held back for a whole interval by addresses that fell quiet,
    // to be told now; their entries are forgotten.
    std::map<std::string, std::size_t> takeDue(Clock::time_point now);
    // When takeDue will next have something; Clock::time_point::max() if never.
    Clock::time_point nextDue() const;

    std::size_t addressCount() const { return addresses_.size(); }

private:
    struct Entry {
        Clock::time_point lastLine;
        std::size_t held = 0;
    };
    const std::chrono::seconds interval_;
    std::map<std::string, Entry> addresses_;
};

} // namespace webfront

#endif
