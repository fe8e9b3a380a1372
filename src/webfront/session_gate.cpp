#include "webfront/session_gate.h"

#include <cstring>
#include <map>
#include <utility>

#include <openssl/crypto.h>

#include "common/log.h"
#include "common/quoting.h"
#include "webfront/backend_exchange.h"
#include "webfront/cookie_header.h"
#include "webfront/csrf_check.h"
#include "webfront/form_token_source.h"
#include "webfront/handler_wakeup.h"
#include "webfront/response_writers.h"

namespace webfront {

const char* const tooManySessions = "Too many sessions.";

SessionGate::SessionGate(Clock clock, const std::string& announcedId, PasswordChecker checkPassword,
                         LoginPageWriter showLoginPage)
    : clock_(clock), table_(clock, announcedId), throttle_(clock), log_(clock), showLoginPage_(std::move(showLoginPage)),
      checks_(std::move(checkPassword))
{
    setFormTokenSource(this, [this] { return csrfToken(); });
}

SessionGate::~SessionGate() { dropFormTokenSource(this); }

bool SessionGate::loggedIn(const HttpRequest& request)
{
    const char* header = request.getHeader("Cookie");
    std::map<std::string, std::string> pairs;
    if (!header || !parseCookieHeader(header, SessionTable::maxCookieName, SessionTable::maxCookieValue, pairs))
        return false;
    const auto named = pairs.find("sessionID");
    WebSession* session = named == pairs.end() ? nullptr : table_.findSession(named->second);
    return session && session->active && table_.touchSession(*session);
}

std::string SessionGate::csrfToken()
{
    const WebSession* session = table_.currentSession();
    return session ? session->csrfToken : std::string();
}

bool SessionGate::checkSession(HttpRequest& request)
{
    if (request.method == "POST" && request.morePostData)
        return false;
    if (const PendingLogin* pending = pending_.find(request, clock_())) {
        // Called again while its login waits: a lookup would make a new
        // session for a request without a cookie on every call.
        table_.makeCurrent(pending->sessionId);
        showLoginPage_(request);
        return false;
    }
    bool haveSession = true;
    switch (table_.lookupSession(request.getHeader("Cookie"))) {
    case sessionLoggedIn:
        // Checked before anything reaches the backend.
        if (!postTokenAccepted(request, table_.currentSession()->csrfToken)) {
            LogRecord(1) << "Refused a form without its token or from another origin, from "
                         << quoteC(request.clientAddress) << "\n";
            sendForbidden(request);
            return false;
        }
        applyQueryLocale(request);
        return true;
    case sessionUnknown:
    case sessionMalformedCookie:
        haveSession = table_.createSession();
        break;
    case sessionNotLoggedIn:
        break;
    case sessionTableFull:
        haveSession = false;
        break;
    case sessionAnnouncedLogin:
        redirectWithCookie(request, table_.currentSessionId());
        return false;
    default:
        sendErrorPage(request, "Undefined result from checkSession() function.");
        return false;
    }
    if (loginWithSecret(request))
        applyQueryLocale(request);
    else if (haveSession || request.method == "POST") // a right password gets a session even then
        showLoginPage_(request);
    else
        sendErrorPage(request, tooManySessions);
    return false;
}

bool SessionGate::loginWithSecret(HttpRequest& request)
{
    const char* query = request.getEnv("QUERY_STRING");
    if (webSecret_.empty() || !query)
        return false;
    char secret[256];
    if (HttpRequest::getVar("secret", query, std::strlen(query), secret, sizeof secret) <= 0)
        return false;
    const std::size_t length = std::strlen(secret);
    if (length != webSecret_.size() || CRYPTO_memcmp(secret, webSecret_.data(), length) != 0)
        return false;
    // It works once.
    webSecret_.clear();
    logIn(table_.currentSessionId());
    redirectWithCookie(request, table_.currentSessionId());
    return true;
}

void SessionGate::logIn(const std::string& id)
{
    if (!table_.makeCurrent(id))
        table_.createSessionForLogin();
    table_.activateSession(table_.currentSessionId());
}

bool SessionGate::logInWithPassword(HttpRequest& request, const std::string& login, const std::string& password)
{
    log_.tellHeld();
    dropAbandonedLogins();
    if (login.empty() || password.empty())
        return false;
    PendingLogin* pending = pending_.find(request, clock_());
    if (!pending) {
        pending = pending_.add(request, table_.currentSessionId(), clock_());
        if (!pending) {
            log_.note(LoginLog::lineFull, request.clientAddress);
            return false;
        }
    }
    if (!pending_.hasTurn(request)) {
        request.parked = true;
        return false;
    }
    if (!pending->ticket)
        return startCheck(request, *pending, login, password);
    bool accepted = false;
    try {
        if (!checks_.take(pending->ticket, accepted)) {
            request.parked = true;
            return false;
        }
    } catch (...) {
        table_.unpin(pending->sessionId);
        table_.makeCurrent(pending->sessionId);
        if (pending_.remove(request))
            wakeHandlers();
        throw;
    }
    return finishCheck(request, login, accepted);
}

bool SessionGate::startCheck(HttpRequest& request, PendingLogin& pending, const std::string& login,
                             const std::string& password)
{
    const std::string& address = request.clientAddress;
    if (throttle_.refused(address)) {
        log_.note(LoginLog::throttled, address);
        table_.makeCurrent(pending.sessionId);
        if (pending_.remove(request))
            wakeHandlers();
        return false;
    }
    // Only while its check runs: a login waiting behind another holds no session.
    table_.pin(pending.sessionId);
    pending.ticket = checks_.submit(login, password, address);
    request.parked = true;
    return false;
}

bool SessionGate::finishCheck(HttpRequest& request, const std::string& login, bool accepted)
{
    const std::string& address = request.clientAddress;
    const std::string sessionId = pending_.find(request, clock_())->sessionId;
    table_.unpin(sessionId);
    // The next login of the address has its turn now that the throttle knows.
    if (!accepted)
        throttle_.recordFailure(address);
    if (pending_.remove(request))
        wakeHandlers();
    if (accepted) {
        logIn(sessionId);
        return true;
    }
    log_.note(LoginLog::wrongLogin, address, login);
    if (!table_.makeCurrent(sessionId))
        table_.createSession();
    return false;
}

void SessionGate::dropAbandonedLogins()
{
    bool turnPassed = false;
    for (const PendingLogin& gone : pending_.takeAbandoned(clock_())) {
        turnPassed = true;
        if (!gone.ticket)
            continue;
        table_.unpin(gone.sessionId);
        // A refusal the server never took still counts.
        bool accepted = true;
        try {
            if (!checks_.take(gone.ticket, accepted))
                checks_.forget(gone.ticket);
        } catch (...) {
            // Its failure has nobody to go to.
        }
        if (!accepted)
            throttle_.recordFailure(gone.address);
    }
    if (turnPassed)
        wakeHandlers();
}

} // namespace webfront
