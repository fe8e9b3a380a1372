#include "webfront/login_log.h"

#include <cstddef>

#include "common/log.h"
#include "common/quoting.h"

namespace webfront {

namespace {

// `held`: the line tells only events held back.
void tell(LoginLog::Kind kind, const std::string& address, const std::string& user, std::size_t count, bool held)
{
    LogRecord line(1);
    switch (kind) {
    case LoginLog::throttled:
        line << "Web login from " << quoteC(address) << " refused unchecked: too many failed logins";
        break;
    case LoginLog::lineFull:
        line << "Web login from " << quoteC(address) << " refused unchecked: too many logins waiting";
        break;
    default:
        // The lines of held counts know no single user.
        if (user.empty())
            line << "Web login refused from " << quoteC(address);
        else
            line << "Web login refused for user " << quoteC(user) << " from " << quoteC(address);
        break;
    }
    if (count > 1 || held)
        line << " (" << count << " times since the last such line)";
    line << "\n";
}

} // namespace

RefusalLog::Clock::time_point LoginLog::now() const
{
    const ClockTime time = clock_();
    return RefusalLog::Clock::time_point(std::chrono::seconds(time.seconds) +
                                         std::chrono::microseconds(time.microseconds));
}

void LoginLog::note(Kind kind, const std::string& address, const std::string& user)
{
    std::string toldAs;
    const std::size_t count = kinds_[kind].note(address, now(), toldAs);
    if (count)
        tell(kind, toldAs, toldAs == address ? user : std::string(), count, false);
}

void LoginLog::tellHeld()
{
    for (int kind = 0; kind < kindCount; ++kind)
        for (const auto& held : kinds_[kind].takeDue(now()))
            tell(static_cast<Kind>(kind), held.first, std::string(), held.second, true);
}

} // namespace webfront
