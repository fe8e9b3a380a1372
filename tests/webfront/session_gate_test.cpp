#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/messages.h"
#include "fake_backend_link.h"
#include "support/log_capture.h"
#include "webfront/session_gate.h"

namespace {

using webfront::ClockTime;
using webfront::SessionGate;

const std::string rightPassword = "s3cret";

// A gate over a test clock, a password check that counts its calls, and a
// login page that notes the session it was shown for.
class GateFixture {
public:
    GateFixture(const std::string& announcedId = "")
        : gate([this] { return now; }, announcedId,
               [this](const std::string& user, const std::string& password, const std::string&) {
                   ++passwordChecks;
                   return user == "root" && password == rightPassword;
               },
               [this](HttpRequest& request) {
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

    // A logged-in session's id.
    std::string logIn()
    {
        HttpRequest first = request("");
        EXPECT_FALSE(gate.checkSession(first));
        EXPECT_TRUE(gate.logInWithPassword(first, "root", rightPassword));
        return gate.sessions().currentSessionId();
    }

    ClockTime now{100, 0};
    test::FakeBackendLink backend;
    int passwordChecks = 0;
    std::vector<std::string> loginPages;
    SessionGate gate;
};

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

    EXPECT_FALSE(f.gate.logInWithPassword(first, "root", "wrong"));
    EXPECT_EQ(before, f.gate.sessions().currentSessionId());
    EXPECT_TRUE(f.gate.logInWithPassword(first, "root", rightPassword));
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
        EXPECT_FALSE(f.gate.logInWithPassword(form, "root", "guess" + std::to_string(i)));
    EXPECT_EQ(5, f.passwordChecks);
    EXPECT_NE(std::string::npos, log.text().find("192.0.2.1")) << log.text();
    EXPECT_EQ(std::string::npos, log.text().find("guess")) << log.text();
    EXPECT_FALSE(f.gate.logInWithPassword(form, "root", "guess5"));
    EXPECT_FALSE(f.gate.logInWithPassword(form, "root", rightPassword));
    EXPECT_EQ(5, f.passwordChecks);

    // Another address is not held up.
    HttpRequest other = f.request("");
    other.clientAddress = "192.0.2.2";
    f.gate.checkSession(other);
    EXPECT_TRUE(f.gate.logInWithPassword(other, "root", rightPassword));
    EXPECT_EQ(6, f.passwordChecks);

    f.now.seconds += 600;
    HttpRequest later = f.request("");
    f.gate.checkSession(later);
    EXPECT_TRUE(f.gate.logInWithPassword(later, "root", rightPassword));
    EXPECT_EQ(7, f.passwordChecks);
}

TEST(SessionGate, EmptyFieldsAreNeitherCheckedNorCounted)
{
    GateFixture f;
    HttpRequest form = f.request("");
    f.gate.checkSession(form);
    for (int i = 0; i < 10; ++i) {
        EXPECT_FALSE(f.gate.logInWithPassword(form, "root", ""));
        EXPECT_FALSE(f.gate.logInWithPassword(form, "", rightPassword));
    }
    EXPECT_EQ(0, f.passwordChecks);
    EXPECT_TRUE(f.gate.logInWithPassword(form, "root", rightPassword));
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

} // namespace
