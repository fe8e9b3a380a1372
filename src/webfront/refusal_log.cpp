#include "webfront/refusal_log.h"

namespace webfront {

const char* const RefusalLog::otherAddresses = "(other addresses)";

std::size_t RefusalLog::note(const std::string& address, Clock::time_point now, std::string& toldAs)
{
    // Addresses are cheap to an attacker with a network of them.
    toldAs = address;
    if (addresses_.size() >= maxAddresses && addresses_.count(address) == 0)
        toldAs = otherAddresses;
    const auto found = addresses_.find(toldAs);
    if (found == addresses_.end()) {
        addresses_[toldAs].lastLine = now;
        return 1;
    }
    Entry& entry = found->second;
    ++entry.held;
    if (now - entry.lastLine < interval_)
        return 0;
    const std::size_t told = entry.held;
    entry.held = 0;
    entry.lastLine = now;
    return told;
}

std::map<std::string, std::size_t> RefusalLog::takeDue(Clock::time_point now)
{
    // Addresses quiet for a whole interval are forgotten, so a scan of many
    // addresses cannot grow the table for good.
    std::map<std::string, std::size_t> due;
    for (auto it = addresses_.begin(); it != addresses_.end();) {
        if (now - it->second.lastLine < interval_) {
            ++it;
            continue;
        }
        if (it->second.held)
            due[it->first] = it->second.held;
        it = addresses_.erase(it);
    }
    return due;
}

RefusalLog::Clock::time_point RefusalLog::nextDue() const
{
    Clock::time_point next = Clock::time_point::max();
    for (const auto& entry : addresses_)
        if (entry.second.lastLine + interval_ < next)
            next = entry.second.lastLine + interval_;
    return next;
}

} // namespace webfront
