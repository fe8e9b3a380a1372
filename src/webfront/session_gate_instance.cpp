#include <cstdlib>
#include <mutex>

#include "webfront/current_user.h"
#include "webfront/login_page.h"
#include "webfront/password_check.h"
#include "webfront/session_gate.h"

namespace webfront {

namespace {

bool checkCurrentUsersPassword(const std::string& user, const std::string& password, const std::string& address)
{
    // Checks run off the handler lock; PAM's modules are not all safe to run
    // side by side.
    static std::mutex oneAtATime;
    const std::lock_guard<std::mutex> lock(oneAtATime);
    return password_check::isCurrentUser(user.c_str()) &&
           password_check::authenticate(user.c_str(), password.c_str(), address);
}

std::string announcedSessionId()
{
    const char* id = std::getenv("QM_WEB_UI_SESSION_ID");
    return id ? id : "";
}

} // namespace

SessionGate& sessionGate()
{
    static SessionGate gate(monotonicNow, announcedSessionId(), checkCurrentUsersPassword,
                            [](HttpRequest& request) { showLoginPage(request, gate); });
    return gate;
}

bool checkSession(HttpRequest& request)
{
    return sessionGate().checkSession(request);
}

} // namespace webfront
