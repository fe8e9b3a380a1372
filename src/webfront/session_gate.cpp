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
#include "webfront/handler_lock.h"
#include "webfront/response_writers.h"

namespace webfront {

namespace {

const char* const tooManySessions = "Too many sessions.";

// Holds a session in the table while it lives.
class SessionPin {
public:
    SessionPin(SessionTable& table, const std::string& id) : table_(table), id_(id) { table_.pin(id_); }
    ~SessionPin() { table_.unpin(id_); }
    SessionPin(const SessionPin&) = delete;
    SessionPin& operator=(const SessionPin&) = delete;

private:
    SessionTable& table_;
    const std::string id_;
};

} // namespace

SessionGate::SessionGate(Clock clock, const std::string& announcedId, PasswordChecker checkPassword,
                         LoginPageWriter showLoginPage)
    : table_(clock, announcedId), throttle_(clock), checkPassword_(std::move(checkPassword)),
      showLoginPage_(std::move(showLoginPage))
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
        if (!table_.createSession()) {
            sendErrorPage(request, tooManySessions);
            return false;
        }
        break;
    case sessionNotLoggedIn:
        break;
    case sessionTableFull:
        sendErrorPage(request, tooManySessions);
        return false;
    case sessionAnnouncedLogin:
        redirectWithCookie(request, table_.currentSessionId());
        return false;
    default:
        sendErrorPage(request, "Undefined result from checkSession() function.");
        return false;
    }
    if (loginWithSecret(request))
        applyQueryLocale(request);
    else
        showLoginPage_(request);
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
    redirectWithCookie(request, table_.activateSession(table_.currentSessionId()));
    return true;
}

bool SessionGate::logInWithPassword(const HttpRequest& request, const std::string& login,
                                    const std::string& password)
{
    const std::string& address = request.clientAddress;
    // Other requests run while this one waits or checks: they move the current
    // session, and a flood of new sessions must not push this one out.
    const std::string sessionId = table_.currentSessionId();
    const SessionPin pinned(table_, sessionId);
    // One check at a time from an address: the throttle sees each result
    // before it admits the next.
    waitUnlocked([this, &address] { return checking_.count(address) == 0; });
    table_.makeCurrent(sessionId);
    if (throttle_.refused(address)) {
        LogRecord(1) << "Web login from " << quoteC(address) << " refused unchecked: too many failed logins\n";
        return false;
    }
    if (login.empty() || password.empty())
        return false;
    bool accepted = false;
    checking_.insert(address);
    try {
        // PAM may hold a refusal for seconds; other pages are served meanwhile.
        runUnlocked([&] { accepted = checkPassword_(login, password, address); });
    } catch (...) {
        checking_.erase(address);
        notifyHandlers();
        table_.makeCurrent(sessionId);
        throw;
    }
    checking_.erase(address);
    notifyHandlers();
    const bool sessionKept = table_.makeCurrent(sessionId);
    if (!accepted) {
        LogRecord(1) << "Web login refused for user " << quoteC(login) << " from " << quoteC(address) << "\n";
        throttle_.recordFailure(address);
        return false;
    }
    if (!sessionKept) {
        // A right password is never refused: the browser gets a new session.
        if (!table_.createSession()) {
            LogRecord(1) << "Web login from " << quoteC(address) << " dropped: no session could be made for it\n";
            return false;
        }
        table_.activateSession(table_.currentSessionId());
        return true;
    }
    table_.activateSession(sessionId);
    return true;
}

} // namespace webfront
