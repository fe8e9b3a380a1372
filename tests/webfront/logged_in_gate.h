#ifndef BRIM_TESTS_WEBFRONT_LOGGED_IN_GATE_H
#define BRIM_TESTS_WEBFRONT_LOGGED_IN_GATE_H

#include <string>

#include "fake_backend_link.h"
#include "parked_calls.h"
#include "webfront/http_request.h"
#include "webfront/session_gate.h"

namespace test {

// A gate of the test's own with one browser logged in (root, "pw"), over a
// test clock, and the fake backend behind the pages; the login page it would
// show reads "login page".
class LoggedInGate {
public:
    LoggedInGate()
        : gate([this] { return now; }, "",
               [](const std::string& user, const std::string& password, const std::string&) {
                   return user == "root" && password == "pw";
               },
               [](HttpRequest& request) {
                   request.printf("HTTP/1.1 200 OK\r\n\r\nlogin page");
                   request.endOfOutput();
               })
    {
        backend.answers["get_current_page"] = answerText("ok", "<page id=\"installation\"/>");
        HttpRequest first = request("", "/");
        gate.checkSession(first);
        test::logIn(gate, first, "root", "pw");
        sessionId = gate.sessions().currentSessionId();
        token = gate.sessions().currentSession()->csrfToken;
        backend.requests.clear();
        backend.commands.clear();
    }

    // A request of the logged-in browser, or of one without a cookie
    // (`cookie` empty).
    HttpRequest request(const std::string& cookie, const std::string& path, const std::string& method = "GET",
                        const std::string& body = "")
    {
        HttpRequest r;
        r.method = method;
        r.path = path;
        r.input = body;
        r.clientAddress = "192.0.2.5";
        r.headers.emplace_back("Host", "installer:8447");
        if (!cookie.empty())
            r.headers.emplace_back("Cookie", "sessionID=" + cookie);
        return r;
    }

    webfront::ClockTime now{2000, 0};
    FakeBackendLink backend;
    webfront::SessionGate gate;
    std::string sessionId;
    std::string token;
};

} // namespace test

#endif
