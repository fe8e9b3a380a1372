#ifndef BRIM_WEBFRONT_SESSION_GATE_H
#define BRIM_WEBFRONT_SESSION_GATE_H

#include <functional>
#include <set>
#include <string>

#include "webfront/http_request.h"
#include "webfront/login_throttle.h"
#include "webfront/session_clock.h"
#include "webfront/sessions.h"

// What stands before every page but the static files: the browser's session,
// its login by the one-time secret or by password, and the form-token check of
// a logged-in session's POST.
//
// Under the server's handler lock only (the server runs one handler at a time). The backend
// exchanges of the answers it writes (redirects, locale) fail as those do;
// ids from the kernel's random source throw `error` (system) when it fails.
namespace webfront {

// Whether `user` may log in with `password`; the caller has checked neither.
typedef std::function<bool(const std::string& user, const std::string& password, const std::string& clientAddress)>
    PasswordChecker;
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
    // token or from another origin) or waits for the rest of a POST's body.
    bool checkSession(HttpRequest& request);

    // For the login page: logs the current session in, under a fresh id, when
    // `login` and `password` pass the check. An address with too many recent
    // failures is refused without a check; an empty login or password is
    // refused and not counted (a language change of the form sends them).
    // The check runs without the handler lock (other requests are served
    // meanwhile), one at a time per address: a second login from the address
    // waits for the first's result. The current session is the same after it.
    bool logInWithPassword(const HttpRequest& request, const std::string& login, const std::string& password);

    // Whether the request's cookie names a logged-in, unexpired session (whose
    // expiry is then renewed). Makes no session, answers nothing, leaves the
    // current session alone: for answers that need no login page.
    bool loggedIn(const HttpRequest& request);

    SessionTable& sessions() { return table_; }
    // The current session's form token; empty when there is no session.
    std::string csrfToken();

private:
    bool loginWithSecret(HttpRequest& request);

    SessionTable table_;
    LoginThrottle throttle_;
    std::set<std::string> checking_; // addresses whose password check runs
    PasswordChecker checkPassword_;
    LoginPageWriter showLoginPage_;
    std::string webSecret_;
};

// The process's gate, made on first use: the monotonic clock,
// QM_WEB_UI_SESSION_ID as read then, the PAM password check of the user the
// installer runs as, and the login page.
SessionGate& sessionGate();
// sessionGate().checkSession(request).
bool checkSession(HttpRequest& request);

} // namespace webfront

#endif
