#include <cstdlib>

#include "webfront/installer_password.h"
#include "webfront/login_page.h"
#include "webfront/session_gate.h"

namespace webfront {

namespace {

std::string announcedSessionId()
{
    const char* id = std::getenv("QM_WEB_UI_SESSION_ID");
    return id ? id : "";
}

} // namespace

SessionGate& sessionGate()
{
    static SessionGate gate(monotonicNow, announcedSessionId(),
                            [](const std::string& user, const std::string& password, const std::string& address) {
                                return checkInstallerPassword(user, password, address);
                            },
                            [](HttpRequest& request) { showLoginPage(request, gate); });
    return gate;
}

bool checkSession(HttpRequest& request)
{
    return sessionGate().checkSession(request);
}

} // namespace webfront
