#include "webfront/login_page.h"

#include <string>

#include <gtest/gtest.h>

#include "common/messages.h"
#include "fake_backend_link.h"
#include "parked_calls.h"
#include "webfront/current_user.h"
#include "webfront/message_boxes.h"
#include "webfront/session_gate.h"

namespace {

using webfront::SessionGate;

// The gate as the server has it, with the login page behind it, a test clock
// and a stand-in for PAM that knows two users' passwords; as the real check,
// only the installer's user may log in.
class LoginPageTest : public ::testing::Test {
protected:
    LoginPageTest()
        : user(password_check::getCurrentUserName()),
          gate([this] { return now; }, "",
               [this](const std::string& login, const std::string& password, const std::string&) {
                   ++passwordChecks;
                   const bool pamAccepts = (login == user && password == "pw") ||
                                           (login == "alice" && password == "alices-pw");
                   return login == user && pamAccepts;
               },
               [this](HttpRequest& request) { webfront::showLoginPage(request, gate); })
    {
    }

    void SetUp() override { Messages::setLocale("en_US"); }
    void TearDown() override { Messages::setLocale("en_US"); }

    HttpRequest request(const std::string& cookie, const std::string& body = "", bool post = false)
    {
        HttpRequest r;
        r.method = post ? "POST" : "GET";
        r.path = "/summary.html";
        r.input = body;
        r.clientAddress = "192.0.2.9";
        r.overTls = true;
        r.headers.emplace_back("Host", "installer:8447");
        if (!cookie.empty())
            r.headers.emplace_back("Cookie", "sessionID=" + cookie);
        return r;
    }

    // What the browser gets for a request the gate does not let through.
    HttpRequest answer(const std::string& cookie, const std::string& body = "", bool post = false)
    {
        HttpRequest r = request(cookie, body, post);
        bool passed = false;
        EXPECT_TRUE(test::serve(r, [&](HttpRequest& called) { passed = gate.checkSession(called); }));
        EXPECT_FALSE(passed);
        EXPECT_TRUE(r.outputEnded);
        return r;
    }

    // The session a first visit made.
    std::string visit()
    {
        answer("");
        return gate.sessions().currentSessionId();
    }

    std::string header(const std::string& id) const
    {
        return "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nSet-Cookie: sessionID=" + id +
               "; Path=/; HttpOnly; SameSite=Lax; Secure\r\nX-Frame-Options: DENY\r\nCache-Control: no-store\r\n\r\n";
    }

    std::string token(const std::string& id) { return gate.sessions().findSession(id)->csrfToken; }

    const std::string user;
    webfront::ClockTime now{500, 0};
    test::FakeBackendLink backend;
    int passwordChecks = 0;
    SessionGate gate;
};

std::string formOf(const std::string& page)
{
    const std::size_t start = page.find("    <form");
    const std::size_t end = page.find("</form>\n");
    if (start == std::string::npos || end == std::string::npos)
        return "(no form in)\n" + page;
    return page.substr(start, end + 8 - start);
}

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

std::string replaced(std::string text, const std::string& from, const std::string& to)
{
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// The login page in English for USER, its form carrying TOKEN and the
// language selector at SELECTOR.
const char* const loginPage =
    "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Transitional//EN\" \"http://www.w3.org/TR/xhtml1/DTD/"
    "xhtml1-transitional.dtd\">\n"
    "<html xmlns=\"http://www.w3.org/1999/xhtml\">\n"
    "<head>\n"
    "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\" />\n"
    "<title>Brimcore Installer</title>\n"
    "<link rel=\"stylesheet\" type=\"text/css\" href=\"/css/style.css?3.14.0\" />\n"
    "<!--[if lte IE 7]><link rel=\"stylesheet\" type=\"text/css\" href=\"/css/ie.css?3.14.0\" /><![endif]-->\n"
    "<script type=\"text/javascript\">\n"
    "//<![CDATA[\n"
    "function show_note() {\n"
    "    document.getElementById('submitter').disabled = true;\n"
    "    document.getElementById('wait_note').style.display = 'block';\n"
    "    return true;\n"
    "}\n"
    "//]]>\n"
    "</script>\n"
    "</head>\n"
    "<body class=\"login\">\n"
    "<div id=\"page\">\n"
    "  <div id=\"header\">\n"
    "    <div class=\"header-container\">\n"
    "      <h1>Install and Update Brimcore Products with <span>Brimcore Installer</span></h1>\n"
    "    </div>\n"
    "  </div>\n"
    "  <div class=\"wrapper\">\n"
    "    <form method=\"post\" action=\"\" onsubmit=\"return show_note();\">\n"
    "      <div class=\"login-form\">\n"
    "        <input type=\"hidden\" name=\"csrf_token\" value=\"TOKEN\" />\n"
    "        <p class=\"notice\">Log in with the name and password of the system user that runs Brimcore "
    "Installer.</p>\n"
    "        <div class=\"field\">\n"
    "          <label>Language</label>\n"
    "    SELECTOR\n"
    "        </div>\n"
    "        <div class=\"field\">\n"
    "          <label for=\"login\">Login</label>\n"
    "          <input type=\"text\" id=\"login\" name=\"login\" value=\"USER\" />\n"
    "        </div>\n"
    "        <div class=\"field\">\n"
    "          <label for=\"password\">Password</label>\n"
    "          <input type=\"password\" id=\"password\" name=\"password\" value=\"\" />\n"
    "        </div>\n"
    "        <div class=\"buttons\">\n"
    "          <input type=\"submit\" id=\"submitter\" value=\"Log In\" />\n"
    "        </div>\n"
    "        <div id=\"wait_note\" style=\"display: none;\">Logging in, please wait...</div>\n"
    "      </div>\n"
    "    </form>\n"
    "  </div>\n"
    "  <div id=\"footer\">\n"
    "    <p>&copy; Copyright 2012 Brimcore. All rights reserved.</p>\n"
    "  </div>\n"
    "</div>\n"
    "</body>\n"
    "</html>\n";

// The same form after a refused login: the refusal box, no password kept.
const char* const failedLoginForm =
    "    <form method=\"post\" action=\"\" onsubmit=\"return show_note();\">\n"
    "      <div class=\"login-form\">\n"
    "        <input type=\"hidden\" name=\"csrf_token\" value=\"TOKEN\" />\n"
    "        <p class=\"notice\">Log in with the name and password of the system user that runs Brimcore "
    "Installer.</p>\n"
    "        <div class=\"msg-error\">Incorrect login name or password.</div>\n"
    "        <div class=\"field\">\n"
    "          <label>Language</label>\n"
    "    SELECTOR\n"
    "        </div>\n"
    "        <div class=\"field\">\n"
    "          <label for=\"login\">Login</label>\n"
    "          <input type=\"text\" id=\"login\" name=\"login\" value=\"USER\" />\n"
    "        </div>\n"
    "        <div class=\"field\">\n"
    "          <label for=\"password\">Password</label>\n"
    "          <input type=\"password\" id=\"password\" name=\"password\" />\n"
    "        </div>\n"
    "        <div class=\"buttons\">\n"
    "          <input type=\"submit\" id=\"submitter\" value=\"Log In\" />\n"
    "        </div>\n"
    "        <div id=\"wait_note\" style=\"display: none;\">Logging in, please wait...</div>\n"
    "      </div>\n"
    "    </form>\n";

std::string filled(const std::string& golden, const std::string& user, const std::string& token)
{
    return replaced(replaced(replaced(golden, "USER", user), "TOKEN", token), "SELECTOR",
                    webfront::languageSelector(true));
}

TEST_F(LoginPageTest, GetShowsTheInstallersUserAndSetsTheSessionsCookie)
{
    const HttpRequest r = answer("");
    const std::string id = gate.sessions().currentSessionId();
    ASSERT_EQ(24u, id.size());
    EXPECT_EQ(header(id) + filled(loginPage, user, token(id)), r.output);
    EXPECT_EQ(0, passwordChecks);
    EXPECT_TRUE(backend.requests.empty());

    // A second visit keeps its session and cookie.
    EXPECT_EQ(0u, answer(id).output.find(header(id)));
}

TEST_F(LoginPageTest, RefusedLoginsShowTheFailedPageWithThePostedLogin)
{
    struct Case {
        const char* body;
        const char* shownLogin;
    };
    const Case cases[] = {
        {"login_locale=en_US&login=USER&password=wrong", "USER"},
        // PAM would take alice's password, but she does not run the installer.
        {"login_locale=en_US&login=alice&password=alices-pw", "alice"},
        // Trimmed, and escaped where it lands.
        {"login_locale=en_US&login=+%22%3E%3Cb%3Ex%3C%2Fb%3E%09&password=pw", "&quot;&gt;&lt;b&gt;x&lt;/b&gt;"},
        {"login_locale=en_US.UTF-8&login=USER&password=", "USER"},
    };
    const std::string id = visit();
    for (const Case& c : cases) {
        const HttpRequest r = answer(id, replaced(c.body, "USER", user), true);
        EXPECT_EQ(0u, r.output.find(header(id))) << c.body;
        EXPECT_EQ(filled(failedLoginForm, replaced(c.shownLogin, "USER", user), token(id)), formOf(r.output))
            << c.body;
    }
    EXPECT_TRUE(backend.requests.empty());
    ASSERT_NE(nullptr, gate.sessions().findSession(id));
    EXPECT_FALSE(gate.sessions().findSession(id)->active);
}

TEST_F(LoginPageTest, LanguageSwitchKeepsLoginAndPasswordAsText)
{
    const std::string id = visit();
    // "><img src=x onerror=alert(1)>
    const HttpRequest r =
        answer(id, "login_locale=de_DE&login=" + user + "&password=%22%3E%3Cimg+src%3Dx+onerror%3Dalert%281%29%3E",
               true);
    EXPECT_EQ(0u, Messages::getLocale().find("de_DE"));
    const std::string form = formOf(r.output);
    EXPECT_TRUE(contains(form, "<option value=\"de_DE\" selected=\"selected\">")) << form;
    EXPECT_TRUE(contains(form, "name=\"login\" value=\"" + user + "\" />")) << form;
    EXPECT_TRUE(contains(form, "name=\"password\" value=\"&quot;&gt;&lt;img src=x onerror=alert(1)&gt;\" />"))
        << form;
    EXPECT_FALSE(contains(r.output, "msg-error"));
    EXPECT_FALSE(contains(r.output, "<img"));
    // Only this page changed language: the backend was not asked.
    EXPECT_TRUE(backend.requests.empty());
    EXPECT_FALSE(gate.sessions().findSession(id)->active);
}

TEST_F(LoginPageTest, LoginMovesTheSessionToANewCookieAndOnToTheSummary)
{
    for (const char* locale : {"en_US", "de_DE"}) {
        SCOPED_TRACE(locale);
        backend.answers["set_locale"] = test::answerText("ok");
        backend.requests.clear();
        const std::string oldId = visit();
        const HttpRequest r =
            answer(oldId, std::string("login_locale=") + locale + "&login=" + user + "&password=pw", true);
        const std::string newId = gate.sessions().currentSessionId();
        EXPECT_NE(oldId, newId);
        EXPECT_EQ(header(newId) +
                      "<html>\r\n<head>\r\n<meta http-equiv=\"refresh\" content=\"0; url=/summary.html\">"
                      "</head><body>\r\n</body></html>\r\n",
                  r.output);
        ASSERT_EQ(1u, backend.requests.size());
        EXPECT_TRUE(contains(backend.requests[0], std::string("<locale name=\"") + locale + "\""))
            << backend.requests[0];

        // The new cookie passes the gate; the old one meets the login page.
        HttpRequest next = request(newId);
        EXPECT_TRUE(gate.checkSession(next));
        const HttpRequest old = answer(oldId);
        EXPECT_TRUE(contains(old.output, "name=\"password\""));
        EXPECT_FALSE(contains(old.output, oldId));
        Messages::setLocale("en_US");
    }
}

} // namespace
