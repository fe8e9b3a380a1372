#include "webfront/pending_logins.h"

#include <algorithm>

namespace webfront {

PendingLogin* PendingLogins::find(const HttpRequest& request, const ClockTime& now)
{
    const auto found = logins_.find(&request);
    if (found == logins_.end() || found->second.address != request.clientAddress ||
        found->second.input != request.input)
        return nullptr;
    found->second.lastCall = now;
    return &found->second;
}

PendingLogin* PendingLogins::add(const HttpRequest& request, const std::string& sessionId, const ClockTime& now)
{
    // A leftover of an object the server reused goes first.
    remove(request);
    std::deque<const HttpRequest*>& line = lines_[request.clientAddress];
    if (line.size() > maxWaitingPerAddress)
        return nullptr;
    line.push_back(&request);
    PendingLogin& login = logins_[&request];
    login.address = request.clientAddress;
    login.input = request.input;
    login.sessionId = sessionId;
    login.lastCall = now;
    return &login;
}

bool PendingLogins::hasTurn(const HttpRequest& request) const
{
    const auto line = lines_.find(request.clientAddress);
    return line != lines_.end() && !line->second.empty() && line->second.front() == &request;
}

bool PendingLogins::remove(const HttpRequest& request) { return remove(&request); }

bool PendingLogins::remove(const HttpRequest* request)
{
    // Only the address is used: an abandoned request's object may be gone.
    const auto found = logins_.find(request);
    if (found == logins_.end())
        return false;
    const auto line = lines_.find(found->second.address);
    logins_.erase(found);
    if (line == lines_.end())
        return false;
    std::deque<const HttpRequest*>& waiting = line->second;
    const bool hadTurn = !waiting.empty() && waiting.front() == request;
    waiting.erase(std::remove(waiting.begin(), waiting.end(), request), waiting.end());
    if (waiting.empty()) {
        lines_.erase(line);
        return false;
    }
    return hadTurn;
}

std::vector<PendingLogin> PendingLogins::takeAbandoned(const ClockTime& now)
{
    const ClockTime limit = plusSeconds(now, -abandonedSeconds);
    std::vector<const HttpRequest*> gone;
    for (const auto& entry : logins_)
        if (entry.second.lastCall < limit)
            gone.push_back(entry.first);
    std::vector<PendingLogin> taken;
    for (const HttpRequest* request : gone) {
        taken.push_back(logins_[request]);
        remove(request);
    }
    return taken;
}

} // namespace webfront
