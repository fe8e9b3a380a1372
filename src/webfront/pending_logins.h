#ifndef BRIM_WEBFRONT_PENDING_LOGINS_H
#define BRIM_WEBFRONT_PENDING_LOGINS_H

#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "webfront/http_request.h"
#include "webfront/session_clock.h"

// The password logins the session gate has parked, known by their request
// (the server calls the handler again with the same object), each in the line
// of its client address: the first of a line has its turn, the others wait
// behind it, at most maxWaitingPerAddress of them.
//
// Handler thread only. Nothing throws but std::bad_alloc.
namespace webfront {

struct PendingLogin {
    std::string address;
    // The request's body: a request object reused for another request is not
    // taken for this one.
    std::string input;
    std::string sessionId;    // current when the login came
    std::uint64_t ticket = 0; // of its password check; 0 while none runs
    ClockTime lastCall;
};

class PendingLogins {
public:
    static constexpr std::size_t maxWaitingPerAddress = 4;
    // The server calls a parked request again within a fraction of a second;
    // one left this long was given up on.
    static constexpr std::int64_t abandonedSeconds = 30;

    // The parked login of `request`, its last call noted; null when none.
    PendingLogin* find(const HttpRequest& request, const ClockTime& now);
    // Puts a login of `request` at the end of its address's line; null when
    // too many wait there already.
    PendingLogin* add(const HttpRequest& request, const std::string& sessionId, const ClockTime& now);
    // Whether the login of `request` has its address's turn.
    bool hasTurn(const HttpRequest& request) const;
    // Takes the login out of its line; true when another now has the turn.
    bool remove(const HttpRequest& request);
    // Takes out the logins whose request was not called for abandonedSeconds.
    std::vector<PendingLogin> takeAbandoned(const ClockTime& now);

    std::size_t size() const { return logins_.size(); }

private:
    bool remove(const HttpRequest* request);

    std::map<const HttpRequest*, PendingLogin> logins_;
    std::map<std::string, std::deque<const HttpRequest*> > lines_;
};

} // namespace webfront

#endif
