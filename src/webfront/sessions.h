#ifndef BRIM_WEBFRONT_SESSIONS_H
#define BRIM_WEBFRONT_SESSIONS_H

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

#include "webfront/session_clock.h"

// The browser sessions of the web server, keyed by the id the cookie
// "sessionID" carries. At most one session is logged in ("active"); a login
// moves the session to a fresh id, so a cookie seen before the login never
// opens a logged-in session.
//
// Single-threaded, like the server's handlers; no locks. Ids and tokens come
// from the kernel's random source, whose failure throws `error` (system).
namespace webfront {

struct WebSession {
    // The cookies of the session's latest request, "sessionID" among them.
    std::map<std::string, std::string> vars;
    bool active = false;
    ClockTime expiry;
    // What every form of this session must post back as "csrf_token".
    std::string csrfToken;
};

// What lookupSession found.
enum SessionLookup {
    sessionLoggedIn = 0,        // a known, logged-in, unexpired session
    sessionUnknown = 2,         // an id neither known nor announced
    sessionNotLoggedIn = 3,     // a new, inactive or just expired session
    sessionMalformedCookie = 4, // a bad Cookie header, or one without "sessionID"
    sessionTableFull = 5,       // a session was needed and none could be made
    sessionAnnouncedLogin = 6,  // the announced id logged a new session in
};

class SessionTable {
public:
    static constexpr std::size_t maxSessions = 32;
    static constexpr std::int64_t lifetimeSeconds = 3600;
    // Cookie names and values beyond these lengths make a header malformed.
    static constexpr std::size_t maxCookieName = 5001;
    static constexpr std::size_t maxCookieValue = 5000;

    // `announcedId`: the id the backend announced (QM_WEB_UI_SESSION_ID), empty
    // when none; it logs a browser in once, then is forgotten.
    SessionTable(Clock clock, const std::string& announcedId);

    // Finds the session of a Cookie header (null: no header) and makes it the
    // current one; a missing or empty header makes a new session. On
    // sessionUnknown and sessionMalformedCookie no session is current.
    SessionLookup lookupSession(const char* cookieHeader);
    // A new inactive session, made current; false when all places are taken
    // by sessions that cannot be dropped (nothing is current then).
    bool createSession();
    // A new inactive session, made current, for a login that is never refused
    // (the one-time secret, a right password): when the table is full the
    // oldest inactive unpinned session goes, else the logged-in one (the login
    // logs it out anyway); when every session is pinned the table holds one
    // more than maxSessions until the next session made drops the excess.
    void createSessionForLogin();
    // A session for `id` that is logged in at once (under a fresh id, as every
    // login), made current; false as createSession.
    bool createSessionWithId(const std::string& id);

    // Logs the session `id` in: every other session is logged out, this one
    // moves to a fresh id with a fresh form token and a renewed expiry, and the
    // old id is gone. Returns the new id. An unknown id is an internal error.
    std::string activateSession(const std::string& id);
    // Expiry = now + lifetimeSeconds.
    void renewSession(WebSession& session);
    // Before its expiry the session is renewed (true); after it, logged out (false).
    bool touchSession(WebSession& session);
    // Removes the inactive session that expires first (on a tie the first in id
    // order); nothing when every session is active or pinned.
    void dropOldestInactiveSession();
    // A pinned session is never dropped to make room (a password check in
    // flight holds it); pins nest.
    void pin(const std::string& id);
    void unpin(const std::string& id);

    // The session of the request being served; null when the last lookup failed.
    WebSession* currentSession();
    // Its id; empty when none.
    const std::string& currentSessionId() const { return currentId_; }
    // The session under `id`, or null.
    WebSession* findSession(const std::string& id);
    // Makes the session under `id` the current one again (after other requests
    // were served meanwhile); false, and none current, when it is gone.
    bool makeCurrent(const std::string& id);
    const std::map<std::string, WebSession>& sessions() const { return sessions_; }

private:
    std::string unusedId() const;
    bool makeRoom();
    void addSession();

    Clock clock_;
    std::string announcedId_;
    std::map<std::string, WebSession> sessions_;
    std::map<std::string, int> pins_;
    std::string currentId_;
};

} // namespace webfront

#endif
