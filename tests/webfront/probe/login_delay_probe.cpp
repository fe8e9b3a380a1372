// Logs in through a session gate with the installer's PAM check, from several
// addresses at once, as the server's handler thread would serve them. Usage:
//   login_delay_probe SERVICE_DIR WRONG_COUNT
// WRONG_COUNT addresses try "wrong", one more "s3cret", all as the user the
// probe runs as. Prints a line per login: ADDRESS in|out MILLISECONDS (when
// it was answered), or "error: TEXT" with exit code 2.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/error.h"
#include "common/log.h"
#include "parked_calls.h"
#include "webfront/current_user.h"
#include "webfront/installer_password.h"
#include "webfront/session_gate.h"

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: login_delay_probe SERVICE_DIR WRONG_COUNT\n");
        return 2;
    }
    Log::consoleLevel = 2;
    try {
        const std::string serviceDir = argv[1];
        const std::string user = password_check::getCurrentUserName();
        webfront::SessionGate gate(
            webfront::monotonicNow, "",
            [&](const std::string& login, const std::string& password, const std::string& address) {
                return webfront::checkInstallerPassword(login, password, address, serviceDir);
            },
            [&](HttpRequest& request) {
                const bool in = gate.logInWithPassword(request, user, request.input);
                if (!request.parked) {
                    request.printf("HTTP/1.1 200 OK\r\n\r\n%s", in ? "in" : "out");
                    request.endOfOutput();
                }
            });
        std::vector<test::ServedRequest> logins;
        const int wrong = std::atoi(argv[2]);
        for (int i = 0; i <= wrong; ++i) {
            HttpRequest r;
            r.method = "POST";
            r.path = "/";
            r.clientAddress = "198.51.100." + std::to_string(i + 1);
            r.input = i < wrong ? "wrong" : "s3cret";
            logins.emplace_back(r);
        }
        test::serveTogether(logins, [&](HttpRequest& r) { gate.checkSession(r); });
        for (const test::ServedRequest& login : logins) {
            const std::string& out = login.request.output;
            std::printf("%s %s %lld\n", login.request.clientAddress.c_str(),
                        !login.answered ? "none" : out.substr(out.size() - 2) == "in" ? "in" : "out",
                        static_cast<long long>(login.after.count()));
        }
        return 0;
    } catch (const error& e) {
        std::printf("error: %s\n", e.getText().c_str());
        return 2;
    }
}
