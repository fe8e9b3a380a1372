#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "common/messages.h"
#include "fake_backend_link.h"
#include "parked_calls.h"
#include "support/log_capture.h"
#include "webfront/pending_logins.h"
#include "webfront/session_gate.h"

namespace {

using webfront::ClockTime;
using webfront::SessionGate;

const std::string rightPassword = "s3cret";

// A gate over a test clock, a password check that counts its calls (a wrong
// password asks for `failDelay`, "held" waits for `release`, "boom" throws),
// and a login page that notes the session it was shown for; a POST to it logs
// root in with the body as password and says "in" or "out".
class GateFixture {
public:
    GateFixture(const std::string& announcedId = "")
        : gate([this] { return now; }, announcedId,
               [this](const std::string& user, const std::string& password, const std::string&) {
                   ++passwordChecks;
                   if (password == "boom")
                       throw std::runtime_error("no PAM");
                   if (password == "held") {
                       std::unique_lock<std::mutex> lock(mutex);
                       // Given up on after a while, so that a failure cannot hang the test.
                       released.wait_for(lock, std::chrono::seconds(20), [this] { return isReleased; });
                   }
                   const bool right = user == "root" && password == rightPassword;
                   return password_check::Verdict(right, right ? std::chrono::milliseconds(0) : failDelay);
               },
               [this](HttpRequest& request) {
                   if (request.method == "POST") {
                       const bool in = gate.logInWithPassword(request, "root", request.input);
                       if (!request.parked) {
                           request.printf("HTTP/1.1 200 OK\r\n\r\n%s", in ? "in" : "out");
                           request.endOfOutput();
                       }
                       return;
                   }
                   loginPages.push_back(gate.sessions().currentSessionId());
                   request.printf("HTTP/1.1 200 OK\r\n\r\nlogin");
                   request.endOfOutput();
               })
    {
        backend.answers["get_current_page"] = test::answerText("ok", "<page id=\"releases\"/>");
    }

    HttpRequest request(const std::string& cookie, const std::string& query = "", const std::string& method = "GET")
    {
        HttpRequest r;
        r.method = method;
        r.path = "/";
        r.queryString = query;
        r.clientAddress = "192.0.2.1";
        r.overTls = true;
        r.headers.emplace_back("Host", "installer:8447");
        if (!cookie.empty())
            r.headers.emplace_back("Cookie", "sessionID=" + cookie);
        return r;
    }

    HttpRequest post(const std::string& address, const std::string& cookie, const std::string& password)
    {
        HttpRequest r = request(cookie, "", "POST");
        r.clientAddress = address;
        r.input = password;
        return r;
    }

    // What the server would do with a request: the gate, then the page.
    void handle(HttpRequest& r)
    {
        if (gate.checkSession(r)) {
            r.printf("HTTP/1.1 200 OK\r\n\r\npage");
            r.endOfOutput();
        }
    }

    // A new browser's session, from the login page.
    std::string visit()
    {
        HttpRequest r = request("");
        handle(r);
        return gate.sessions().currentSessionId();
    }

    void release()
    {
        {
            const std::lock_guard<std::mutex> lock(mutex);
            isReleased = true;
        }
        released.notify_all();
    }

    // A logged-in session's id.
    std::string logIn()
    {
        HttpRequest first = request("");
        EXPECT_FALSE(gate.checkSession(first));
        EXPECT_TRUE(test::logIn(gate, first, "root", rightPassword));
        return gate.sessions().currentSessionId();
    }

    ClockTime now{100, 0};
    test::FakeBackendLink backend;
    int passwordChecks = 0;
    std::chrono::milliseconds failDelay{0};
    std::mutex mutex;
    std::condition_variable released;
    bool isReleased = false;
    std::vector<std::string> loginPages;
    SessionGate gate;
};

// Ends the held check even when the test fails early.
struct Releaser {
    GateFixture& f;
    ~Releaser() { f.release(); }
};

std::string bodyOf(const HttpRequest& r)
{
    const std::string::size_type end = r.output.find("\r\n\r\n");
    return end == std::string::npos ? r.output : r.output.substr(end + 4);
}

std::string cookieOf(const std::string& output)
{
    const std::string mark = "Set-Cookie: sessionID=";
    const std::string::size_type at = output.find(mark);
    return at == std::string::npos ? std::string() : output.substr(at + mark.size(), 24);
}

TEST(SessionGate, OneTimeSecretLogsInOnce)
{
    GateFixture f;
    f.gate.setWebSecret("abcdefghijklmnopqrst");

    HttpRequest wrong = f.request("", "secret=abcdefghijklmnopqrsu");
    EXPECT_FALSE(f.gate.checkSession(wrong));
    EXPECT_EQ(1u, f.loginPages.size());

    HttpRequest first = f.request("", "secret=abcdefghijklmnopqrst");
    EXPECT_FALSE(f.gate.checkSession(first));
    EXPECT_EQ(0u, first.output.find("HTTP/1.1 303 See Other\r\n")) << first.output;
    const std::string id = cookieOf(first.output);
    EXPECT_EQ(24u, id.size()) << first.output;
    EXPECT_NE(std::string::npos, first.output.find("Location: /summary.html\r\n")) << first.output;

    HttpRequest next = f.request(id);
    EXPECT_TRUE(f.gate.checkSession(next));
    EXPECT_EQ("", next.output);

    // The same link in another browser meets the login page.
    HttpRequest again = f.request("", "secret=abcdefghijklmnopqrst");
    EXPECT_FALSE(f.gate.checkSession(again));
    EXPECT_EQ(2u, f.loginPages.size());
}

TEST(SessionGate, PasswordLoginChangesTheIdAndLogsTheOldCookieOut)
{
    GateFixture f;
    HttpRequest first = f.request("");
    EXPECT_FALSE(f.gate.checkSession(first));
    ASSERT_EQ(1u, f.loginPages.size());
    const std::string before = f.loginPages[0];

    EXPECT_FALSE(test::logIn(f.gate, first, "root", "wrong"));
    EXPECT_EQ(before, f.gate.sessions().currentSessionId());
    EXPECT_TRUE(test::logIn(f.gate, first, "root", rightPassword));
    const std::string after = f.gate.sessions().currentSessionId();
    EXPECT_NE(before, after);

    HttpRequest old = f.request(before);
    EXPECT_FALSE(f.gate.checkSession(old));
    ASSERT_EQ(2u, f.loginPages.size());
    EXPECT_NE(before, f.loginPages[1]); // a new session, not the old id back
    HttpRequest fresh = f.request(after);
    EXPECT_TRUE(f.gate.checkSession(fresh));
}

TEST(SessionGate, SixthWrongPasswordAndTheRightOneRefusedUnchecked)
{
    GateFixture f;
    HttpRequest form = f.request("");
    f.gate.checkSession(form);
    test::LogCapture log(1);
    for (int i = 0; i < 5; ++i)
        EXPECT_FALSE(test::logIn(f.gate, form, "root", "guess" + std::to_string(i)));
    EXPECT_EQ(5, f.passwordChecks);
    EXPECT_NE(std::string::npos, log.text().find("192.0.2.1")) << log.text();
    EXPECT_EQ(std::string::npos, log.text().find("guess")) << log.text();
    EXPECT_FALSE(test::logIn(f.gate, form, "root", "guess5"));
    EXPECT_FALSE(test::logIn(f.gate, form, "root", rightPassword));
    EXPECT_EQ(5, f.passwordChecks);

    // Another address is not held up.
    HttpRequest other = f.request("");
    other.clientAddress = "192.0.2.2";
    f.gate.checkSession(other);
    EXPECT_TRUE(test::logIn(f.gate, other, "root", rightPassword));
    EXPECT_EQ(6, f.passwordChecks);

    f.now.seconds += 600;
    HttpRequest later = f.request("");
    f.gate.checkSession(later);
    EXPECT_TRUE(test::logIn(f.gate, later, "root", rightPassword));
    EXPECT_EQ(7, f.passwordChecks);
}

TEST(SessionGate, EmptyFieldsAreNeitherCheckedNorCounted)
{
    GateFixture f;
    HttpRequest form = f.request("");
    f.gate.checkSession(form);
    for (int i = 0; i < 10; ++i) {
        EXPECT_FALSE(test::logIn(f.gate, form, "root", ""));
        EXPECT_FALSE(test::logIn(f.gate, form, "", rightPassword));
    }
    EXPECT_EQ(0, f.passwordChecks);
    EXPECT_TRUE(test::logIn(f.gate, form, "root", rightPassword));
}

TEST(SessionGate, LoggedInPostNeedsTokenAndOwnOrigin)
{
    GateFixture f;
    const std::string id = f.logIn();
    const std::string token = f.gate.csrfToken();
    ASSERT_FALSE(token.empty());

    struct Case {
        const char* what;
        std::string body;
        const char* origin;
        bool passes;
    };
    const std::vector<Case> cases = {
        {"no token", "action=cancel", nullptr, false},
        {"wrong token", "action=cancel&csrf_token=x", nullptr, false},
        {"token from another site", "action=cancel&csrf_token=" + token, "https://evil.example", false},
        {"token", "action=cancel&csrf_token=" + token, nullptr, true},
        {"token, own origin", "action=cancel&csrf_token=" + token, "https://installer:8447", true},
    };
    const std::string locale = Messages::getLocale();
    for (const Case& c : cases) {
        f.backend.requests.clear();
        // The locale would reach the backend, were the post let through.
        HttpRequest post = f.request(id, "locale=de_DE", "POST");
        post.input = c.body;
        if (c.origin)
            post.headers.emplace_back("Origin", c.origin);
        EXPECT_EQ(c.passes, f.gate.checkSession(post)) << c.what;
        if (!c.passes) {
            EXPECT_EQ(0u, post.output.find("HTTP/1.1 403 Forbidden\r\n")) << c.what << "\n" << post.output;
            EXPECT_TRUE(f.backend.requests.empty()) << c.what;
        }
    }
    Messages::setLocale(locale);
    // Refused posts leave the session logged in.
    HttpRequest get = f.request(id);
    EXPECT_TRUE(f.gate.checkSession(get));
}

TEST(SessionGate, PostStillArrivingGetsNoAnswer)
{
    GateFixture f;
    HttpRequest post = f.request("", "", "POST");
    post.morePostData = true;
    EXPECT_FALSE(f.gate.checkSession(post));
    EXPECT_EQ("", post.output);
    EXPECT_TRUE(f.gate.sessions().sessions().empty());
}

TEST(SessionGate, AnnouncedIdRedirectsWithAFreshCookieOnce)
{
    const std::string announced = "announcedannouncedannoun";
    GateFixture f(announced);
    HttpRequest first = f.request(announced);
    EXPECT_FALSE(f.gate.checkSession(first));
    EXPECT_EQ(0u, first.output.find("HTTP/1.1 303 See Other\r\n")) << first.output;
    const std::string id = cookieOf(first.output);
    EXPECT_EQ(24u, id.size());
    EXPECT_NE(announced, id);
    HttpRequest next = f.request(id);
    EXPECT_TRUE(f.gate.checkSession(next));

    HttpRequest again = f.request(announced);
    EXPECT_FALSE(f.gate.checkSession(again));
    EXPECT_EQ(1u, f.loginPages.size());
}

TEST(SessionGatePasswordChecks, WrongLoginsFromManyAddressesHoldUpNeitherTheRightPasswordNorTheSecret)
{
    GateFixture f;
    f.failDelay = std::chrono::milliseconds(300);
    f.gate.setWebSecret("abcdefghijklmnopqrst");
    HttpRequest page = f.request("");
    f.handle(page);
    const std::string operatorId = f.gate.sessions().currentSessionId();

    std::vector<test::ServedRequest> requests;
    for (int address = 1; address <= 16; ++address)
        for (int outstanding = 0; outstanding < 2; ++outstanding)
            requests.emplace_back(f.post("127.0.0." + std::to_string(address), "", "wrong"));
    requests.emplace_back(f.post("192.0.2.1", operatorId, rightPassword));
    requests.emplace_back(f.request("", "secret=abcdefghijklmnopqrst"));
    test::serveTogether(requests, [&](HttpRequest& r) { f.handle(r); });

    const test::ServedRequest& login = requests[32];
    const test::ServedRequest& secret = requests[33];
    ASSERT_TRUE(login.answered);
    EXPECT_EQ("in", bodyOf(login.request)) << login.request.output;
    // Sooner than a single failure delay.
    EXPECT_LT(login.after.count(), 250);
    ASSERT_TRUE(secret.answered);
    EXPECT_EQ(0u, secret.request.output.find("HTTP/1.1 303 See Other\r\n")) << secret.request.output;
    for (int i = 0; i < 32; ++i) {
        EXPECT_TRUE(requests[i].answered) << i;
        EXPECT_EQ("out", bodyOf(requests[i].request)) << i << "\n" << requests[i].request.output;
        // Each waited for its refusal's delay.
        EXPECT_GE(requests[i].after.count(), 300) << i;
    }
    EXPECT_EQ(33, f.passwordChecks);
}

TEST(SessionGatePasswordChecks, OnlyTheSessionOfARunningCheckIsPinned)
{
    GateFixture f;
    Releaser releaser{f};
    const std::string running = f.visit();
    const std::string waiting = f.visit();
    std::vector<test::ServedRequest> logins;
    logins.emplace_back(f.post("192.0.2.8", running, "held"));
    logins.emplace_back(f.post("192.0.2.8", waiting, "wrong"));
    test::serveTogether(logins, [&](HttpRequest& r) { f.handle(r); }, std::chrono::milliseconds(100));
    EXPECT_FALSE(logins[0].answered);
    EXPECT_FALSE(logins[1].answered);

    // A flood of new visitors takes every place that can be had, oldest first.
    for (std::size_t i = 0; i < 2 * webfront::SessionTable::maxSessions; ++i) {
        ++f.now.microseconds;
        HttpRequest visitor = f.request("");
        f.handle(visitor);
        EXPECT_EQ(std::string::npos, visitor.output.find("Too many sessions.")) << i;
    }
    EXPECT_NE(nullptr, f.gate.sessions().findSession(running));
    EXPECT_EQ(nullptr, f.gate.sessions().findSession(waiting));

    f.release();
    test::serveTogether(logins, [&](HttpRequest& r) { f.handle(r); });
    for (const test::ServedRequest& login : logins)
        EXPECT_EQ("out", bodyOf(login.request)) << login.request.output;
    EXPECT_EQ(2, f.passwordChecks);
    // The refusal unpinned the session: the next flood may drop it.
    for (std::size_t i = 0; i < webfront::SessionTable::maxSessions; ++i) {
        ++f.now.microseconds;
        HttpRequest visitor = f.request("");
        f.handle(visitor);
    }
    EXPECT_EQ(nullptr, f.gate.sessions().findSession(running));
}

TEST(SessionGatePasswordChecks, TheThrottleSeesEachVerdictBeforeTheNextCheckOfTheAddress)
{
    GateFixture f;
    f.failDelay = std::chrono::milliseconds(50);
    for (int i = 0; i < 4; ++i) {
        HttpRequest wrong = f.post("192.0.2.9", "", "wrong");
        ASSERT_TRUE(test::serve(wrong, [&](HttpRequest& r) { f.handle(r); }));
    }
    // The fifth failure locks the address while the others wait their turn.
    std::vector<test::ServedRequest> logins;
    logins.emplace_back(f.post("192.0.2.9", "", "wrong"));
    logins.emplace_back(f.post("192.0.2.9", "", "wrong"));
    logins.emplace_back(f.post("192.0.2.9", "", rightPassword));
    test::serveTogether(logins, [&](HttpRequest& r) { f.handle(r); });
    for (const test::ServedRequest& login : logins)
        EXPECT_EQ("out", bodyOf(login.request)) << login.request.output;
    EXPECT_EQ(5, f.passwordChecks);
}

TEST(SessionGatePasswordChecks, LoginsBeyondTheWaitingLineAreRefusedUnchecked)
{
    GateFixture f;
    Releaser releaser{f};
    test::LogCapture log(1);
    std::vector<test::ServedRequest> logins;
    logins.emplace_back(f.post("192.0.2.10", "", "held"));
    for (std::size_t i = 0; i < webfront::PendingLogins::maxWaitingPerAddress + 2; ++i)
        logins.emplace_back(f.post("192.0.2.10", "", "wrong"));
    test::serveTogether(logins, [&](HttpRequest& r) { f.handle(r); }, std::chrono::milliseconds(100));
    std::size_t refusedAtOnce = 0;
    for (const test::ServedRequest& login : logins)
        if (login.answered) {
            EXPECT_EQ("out", bodyOf(login.request));
            ++refusedAtOnce;
        }
    EXPECT_EQ(2u, refusedAtOnce);
    EXPECT_NE(std::string::npos, log.text().find("too many logins waiting")) << log.text();

    f.release();
    test::serveTogether(logins, [&](HttpRequest& r) { f.handle(r); });
    EXPECT_EQ(1 + static_cast<int>(webfront::PendingLogins::maxWaitingPerAddress), f.passwordChecks);
}

TEST(SessionGatePasswordChecks, SecretAndRightPasswordLogInWhenEverySessionIsPinned)
{
    GateFixture f;
    f.gate.setWebSecret("abcdefghijklmnopqrst");
    for (std::size_t i = 0; i < webfront::SessionTable::maxSessions; ++i)
        f.gate.sessions().pin(f.visit());

    struct Case {
        const char* what;
        HttpRequest request;
        std::string answer;
    };
    std::vector<Case> cases = {
        {"visitor", f.request(""), "Too many sessions."},
        {"right password", f.post("192.0.2.11", "", rightPassword), "in"},
        {"secret", f.request("", "secret=abcdefghijklmnopqrst"), "303 See Other"},
    };
    for (Case& c : cases) {
        ASSERT_TRUE(test::serve(c.request, [&](HttpRequest& r) { f.handle(r); })) << c.what;
        EXPECT_NE(std::string::npos, c.request.output.find(c.answer)) << c.what << "\n" << c.request.output;
    }
    // Each login took the place of the one before it: one over the bound at most.
    EXPECT_EQ(webfront::SessionTable::maxSessions + 1, f.gate.sessions().sessions().size());
    HttpRequest in = f.request(cookieOf(cases[2].request.output));
    EXPECT_TRUE(f.gate.checkSession(in));
}

TEST(SessionGatePasswordChecks, RefusalLinesAreToldOnceAMinutePerAddress)
{
    GateFixture f;
    test::LogCapture log(1);
    for (int i = 0; i < 205; ++i) {
        HttpRequest wrong = f.post("192.0.2.12", "", "wrong");
        ASSERT_TRUE(test::serve(wrong, [&](HttpRequest& r) { f.handle(r); }));
    }
    EXPECT_EQ(5, f.passwordChecks);
    const auto count = [&log](const std::string& part) {
        std::size_t n = 0;
        const std::string text = log.text();
        for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
            ++n;
        return n;
    };
    EXPECT_EQ(1u, count("Web login refused for user \"root\" from \"192.0.2.12\"\n")) << log.text();
    EXPECT_EQ(1u, count("refused unchecked: too many failed logins\n")) << log.text();

    // The next login event after a quiet minute tells what was held back.
    f.now.seconds += 61;
    HttpRequest other = f.post("192.0.2.13", "", rightPassword);
    ASSERT_TRUE(test::serve(other, [&](HttpRequest& r) { f.handle(r); }));
    EXPECT_EQ(1u, count("Web login refused from \"192.0.2.12\" (4 times since the last such line)\n")) << log.text();
    EXPECT_EQ(1u, count("too many failed logins (199 times since the last such line)\n")) << log.text();
}

TEST(SessionGatePasswordChecks, AFailingCheckLeavesTheAddressFree)
{
    GateFixture f;
    HttpRequest boom = f.post("192.0.2.14", "", "boom");
    EXPECT_THROW(test::serve(boom, [&](HttpRequest& r) { f.handle(r); }), std::runtime_error);
    HttpRequest right = f.post("192.0.2.14", "", rightPassword);
    ASSERT_TRUE(test::serve(right, [&](HttpRequest& r) { f.handle(r); }));
    EXPECT_EQ("in", bodyOf(right));
}

TEST(SessionGatePasswordChecks, ALoginTheServerGaveUpOnFreesItsAddressAndCounts)
{
    GateFixture f;
    for (int i = 0; i < 5; ++i) {
        // Parked once and never called again.
        HttpRequest dropped = f.post("192.0.2.15", "", "wrong" + std::to_string(i));
        f.handle(dropped);
        ASSERT_TRUE(dropped.parked);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        f.now.seconds += webfront::PendingLogins::abandonedSeconds + 1;
        HttpRequest next = f.post("192.0.2.15", "", "");
        f.handle(next);
    }
    EXPECT_EQ(5, f.passwordChecks);
    // Five refusals counted: the address is locked.
    HttpRequest right = f.post("192.0.2.15", "", rightPassword);
    ASSERT_TRUE(test::serve(right, [&](HttpRequest& r) { f.handle(r); }));
    EXPECT_EQ("out", bodyOf(right));
    EXPECT_EQ(5, f.passwordChecks);
}

} // namespace
