#ifndef BRIM_WEBFRONT_SESSION_GATE_H
#define BRIM_WEBFRONT_SESSION_GATE_H

#include <functional>
#include <string>

#include "webfront/check_thread.h"
#include "webfront/http_request.h"
#include "webfront/login_log.h"
#include "webfront/login_throttle.h"
#include "webfront/pending_logins.h"
#include "webfront/session_clock.h"
#include "webfront/sessions.h"

// What stands before every page but the static files: the browser's session,
// its login by the one-time secret or by password, and the form-token check of
// a logged-in session's POST.
//
// In the server's handlers only (one at a time); password checks run on a
// check thread of the gate's own (webfront/check_thread.h) while their
// requests are parked.
// The backend exchanges of the answers it writes (redirects, locale) fail as
// those do; ids from the kernel's random source throw `error` (system) when it
// fails; what the password check throws comes out of logInWithPassword.
namespace webfront {

// The error page's text when no session can be made for a browser.
extern const char* const tooManySessions;

// Writes the login page for the gate's current session.
typedef std::function<void(HttpRequest& request)> LoginPageWriter;

class SessionGate {
public:
    // `announcedId`: the backend's QM_WEB_UI_SESSION_ID, empty when unset.
    // The gate registers itself as the pages' form-token source until it is
    // destroyed (the latest gate made wins).
    SessionGate(Clock clock, const std::string& announcedId, PasswordChecker checkPassword,
                LoginPageWriter showLoginPage);
    ~SessionGate();
    SessionGate(const SessionGate&) = delete;
    SessionGate& operator=(const SessionGate&) = delete;

    // The one-time login secret; empty: none.
    void setWebSecret(const std::string& secret) { webSecret_ = secret; }

    // True when the page may be built. False when the gate has answered (login
    // page, redirect, error page, 403 for a POST without the session's form
    // token or from another origin), waits for the rest of a POST's body, or
    // the login page parked the request. A request whose password login is
    // parked goes back to the login page with the session it came with. A
    // login form posted while no session can be made still reaches the
    // password check; the one-time secret logs in even then.
    bool checkSession(HttpRequest& request);

    // For the login page: logs the current session in, under a fresh id, when
    // `login` and `password` pass the check; true then. The check runs on the
    // check thread: the call parks `request` (sets `parked`, returns false) and
    // the caller returns without output; called again with the same request
    // (and the same fields), it parks it again until the verdict is due, then
    // answers. An address has one check at a time: later logins from it wait
    // parked, unpinned, at most PendingLogins::maxWaitingPerAddress of them;
    // more are refused unchecked. An address with too many recent failures is
    // refused without a check; an empty login or password is refused at once
    // and not counted (a language change of the form sends them). The session
    // is pinned only while its check runs. After a refusal the session the
    // login came with is current again (or a new one, or none when the table
    // is full); a right password always logs a session in, a new one when
    // that one is gone.
    bool logInWithPassword(HttpRequest& request, const std::string& login, const std::string& password);

    // Whether the request's cookie names a logged-in, unexpired session (whose
    // expiry is then renewed). Makes no session, answers nothing, leaves the
    // current session alone: for answers that need no login page.
    bool loggedIn(const HttpRequest& request);

    SessionTable& sessions() { return table_; }
    // The current session's form token; empty when there is no session.
    std::string csrfToken();

private:
    bool loginWithSecret(HttpRequest& request);
    // The login's answer once its address has the turn: refused unchecked, or
    // its check started and the request parked.
    bool startCheck(HttpRequest& request, PendingLogin& pending, const std::string& login,
                    const std::string& password);
    bool finishCheck(HttpRequest& request, const std::string& login, bool accepted);
    void dropAbandonedLogins();
    // Logs the session `id` in, or a new one when it is gone; made current.
    void logIn(const std::string& id);

    Clock clock_;
    SessionTable table_;
    LoginThrottle throttle_;
    LoginLog log_;
    PendingLogins pending_;
    LoginPageWriter showLoginPage_;
    std::string webSecret_;
    // Last, so that it stops first.
    CheckThread checks_;
};

// The process's gate, made on first use: the monotonic clock,
// QM_WEB_UI_SESSION_ID as read then, the PAM password check of the user the
// installer runs as, and the login page.
SessionGate& sessionGate();
// sessionGate().checkSession(request).
bool checkSession(HttpRequest& request);

} // namespace webfront

#endif
