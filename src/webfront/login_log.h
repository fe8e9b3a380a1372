#ifndef BRIM_WEBFRONT_LOGIN_LOG_H
#define BRIM_WEBFRONT_LOGIN_LOG_H

#include <string>
#include <utility>

#include "webfront/refusal_log.h"
#include "webfront/session_clock.h"

// The log lines of refused web logins, which a client without a session can
// cause as fast as it is answered: each kind is told at most once a minute per
// address (webfront/refusal_log.h), later lines with the count of those held
// back since.
//
// Handler thread only. Nothing throws but std::bad_alloc and what the log throws.
namespace webfront {

class LoginLog {
public:
    enum Kind {
        throttled,   // refused unchecked after too many failures
        lineFull,    // refused unchecked: too many logins of the address wait
        wrongLogin,  // the check refused the login
        kindCount
    };

    explicit LoginLog(Clock clock) : clock_(std::move(clock)) {}

    // One refusal from `address`; `user` is the login tried, for wrongLogin.
    void note(Kind kind, const std::string& address, const std::string& user = std::string());
    // Tells what addresses that fell quiet held back.
    void tellHeld();

private:
    RefusalLog::Clock::time_point now() const;

    Clock clock_;
    RefusalLog kinds_[kindCount];
};

} // namespace webfront

#endif
