#include "webfront/sessions.h"

#include <cstring>
#include <utility>

#include "common/error.h"
#include "common/error_kinds.h"
#include "webfront/cookie_header.h"
#include "webfront/session_ids.h"

namespace webfront {

SessionTable::SessionTable(Clock clock, const std::string& announcedId)
    : clock_(std::move(clock)), announcedId_(announcedId)
{
}

WebSession* SessionTable::currentSession()
{
    return currentId_.empty() ? nullptr : findSession(currentId_);
}

WebSession* SessionTable::findSession(const std::string& id)
{
    const auto found = sessions_.find(id);
    return found == sessions_.end() ? nullptr : &found->second;
}

bool SessionTable::makeCurrent(const std::string& id)
{
    const bool known = findSession(id) != nullptr;
    currentId_ = known ? id : std::string();
    return known;
}

void SessionTable::renewSession(WebSession& session)
{
    session.expiry = plusSeconds(clock_(), lifetimeSeconds);
}

bool SessionTable::touchSession(WebSession& session)
{
    if (clock_() < session.expiry) {
        renewSession(session);
        return true;
    }
    session.active = false;
    return false;
}

void SessionTable::dropOldestInactiveSession()
{
    auto oldest = sessions_.end();
    for (auto it = sessions_.begin(); it != sessions_.end(); ++it) {
        if (it->second.active || pins_.count(it->first))
            continue;
        if (oldest == sessions_.end() || it->second.expiry < oldest->second.expiry)
            oldest = it;
    }
    if (oldest == sessions_.end())
        return;
    if (oldest->first == currentId_)
        currentId_.clear();
    sessions_.erase(oldest);
}

void SessionTable::pin(const std::string& id) { ++pins_[id]; }

void SessionTable::unpin(const std::string& id)
{
    const auto found = pins_.find(id);
    if (found != pins_.end() && --found->second == 0)
        pins_.erase(found);
}

bool SessionTable::makeRoom()
{
    // More than one goes after a login exceeded the bound.
    while (sessions_.size() >= maxSessions) {
        const std::size_t before = sessions_.size();
        dropOldestInactiveSession();
        if (sessions_.size() == before)
            return false;
    }
    return true;
}

std::string SessionTable::unusedId() const
{
    std::string id;
    do
        id = newSessionId();
    while (sessions_.count(id) != 0);
    return id;
}

bool SessionTable::createSession()
{
    if (!makeRoom())
        return false;
    addSession();
    return true;
}

void SessionTable::createSessionForLogin()
{
    if (!makeRoom()) {
        for (auto it = sessions_.begin(); it != sessions_.end(); ++it) {
            if (it->second.active && !pins_.count(it->first)) {
                sessions_.erase(it);
                break;
            }
        }
    }
    addSession();
}

void SessionTable::addSession()
{
    const std::string id = unusedId();
    WebSession& session = sessions_[id];
    session.vars["sessionID"] = id;
    session.csrfToken = newCsrfToken();
    renewSession(session);
    currentId_ = id;
}

bool SessionTable::createSessionWithId(const std::string& id)
{
    if (!makeRoom())
        return false;
    WebSession& session = sessions_[id];
    session.vars["sessionID"] = id;
    currentId_ = id;
    activateSession(id);
    return true;
}

std::string SessionTable::activateSession(const std::string& id)
{
    const auto found = sessions_.find(id);
    if (found == sessions_.end())
        throw error(errkind::internal) << "No session to log in";
    for (auto& entry : sessions_)
        entry.second.active = false;

    // A fresh id: whoever learnt the old one before the login gains nothing.
    WebSession session = std::move(found->second);
    sessions_.erase(found);
    const std::string newId = unusedId();
    session.vars["sessionID"] = newId;
    session.active = true;
    session.csrfToken = newCsrfToken();
    renewSession(session);
    sessions_[newId] = std::move(session);
    if (currentId_ == id)
        currentId_ = newId;
    return newId;
}

SessionLookup SessionTable::lookupSession(const char* cookieHeader)
{
    currentId_.clear();
    if (!cookieHeader || !*cookieHeader)
        return createSession() ? sessionNotLoggedIn : sessionTableFull;
    std::map<std::string, std::string> pairs;
    if (!parseCookieHeader(cookieHeader, maxCookieName, maxCookieValue, pairs))
        return sessionMalformedCookie;
    const auto named = pairs.find("sessionID");
    if (named == pairs.end())
        return sessionMalformedCookie;
    const std::string id = named->second;

    WebSession* session = findSession(id);
    if (!session) {
        if (announcedId_.empty() || id != announcedId_)
            return sessionUnknown;
        if (!createSessionWithId(id))
            return sessionTableFull;
        // Once per process: a session logged out later must not come back
        // without a password.
        announcedId_.clear();
        return sessionAnnouncedLogin;
    }
    currentId_ = id;
    session->vars = std::move(pairs);
    if (session->active && touchSession(*session))
        return sessionLoggedIn;
    return sessionNotLoggedIn;
}

} // namespace webfront
