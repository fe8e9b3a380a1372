#include "webfront/preferences_page.h"

#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/messages.h"
#include "logged_in_gate.h"
#include "support/required_programs.h"
#include "support/temp_dir.h"
#include "webfront/held_passwords.h"
#include "webfront/preferences_request.h"

namespace {

const char* const htmlHeader =
    "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nX-Frame-Options: DENY\r\nCache-Control: no-store\r\n\r\n";
const char* const redirect = "HTTP/1.1 303 See Other\r\nLocation: /install_progress.html\r\n\r\n";

// As the backend answers with a proxy user set.
const char* const shown =
    "<preferences><source type=\"mirror\"><mirror src=\"http://m.example/&quot;&gt;&lt;script&gt;\" />"
    "<target path=\"/var/dl\" /></source><proxy use=\"true\" host=\"proxy.lan\" port=\"3128\">"
    "<auth user=\"joe\" password=\"\" /></proxy></preferences>";

const char* const untouched =
    "srctype=mirror&mirror_url=http%3A%2F%2Fm.example%2F&source_path=&target_path=%2Fvar%2Fdl&use_proxy=true&"
    "proxy_host=proxy.lan&proxy_port=3128&proxy_auth=true&proxy_user=joe&proxy_pwd=&login_locale=en_US";

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

std::size_t count(const std::string& text, const std::string& part)
{
    std::size_t found = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++found;
    return found;
}

class PreferencesPageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Messages::setLocale("en_US");
        webfront::heldPasswords().clear();
    }
    void TearDown() override
    {
        Messages::setLocale("en_US");
        webfront::heldPasswords().clear();
    }

    HttpRequest call(const std::string& method = "GET", const std::string& body = "")
    {
        site.backend.requests.clear();
        site.backend.commands.clear();
        HttpRequest r = site.request(site.sessionId, "/preferences.html", method,
                                     method == "POST" ? body + "&csrf_token=" + site.token : body);
        webfront::showPreferencesPage(r, site.gate);
        EXPECT_TRUE(r.outputEnded);
        return r;
    }

    test::LoggedInGate site;
};

TEST_F(PreferencesPageTest, GetShowsTheForm)
{
    site.backend.answers["get_preferences"] = test::answerText("ok", shown);
    const HttpRequest r = call();
    ASSERT_EQ(0u, r.output.find(htmlHeader)) << r.output;
    EXPECT_EQ(std::vector<std::string>{"<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>\n"
                                       "<request><command value=\"get_preferences\" /></request>"},
              site.backend.requests);
    EXPECT_TRUE(contains(r.output, "<input type=\"hidden\" name=\"csrf_token\" value=\"" + site.token + "\" />"));
    EXPECT_TRUE(contains(r.output, "name=\"mirror_url\" value=\"http://m.example/&quot;&gt;&lt;script&gt;\""));
    EXPECT_TRUE(contains(r.output, "id=\"proxy_auth_ctl\" checked=\"checked\""));
    EXPECT_TRUE(contains(r.output, "name=\"proxy_user\" value=\"joe\""));
    EXPECT_TRUE(contains(r.output, "<input type=\"password\" class=\"input-text\"\n                  name=\"proxy_pwd\" value=\"\""));
    EXPECT_TRUE(contains(r.output, "<option value=\"mirror\" selected=\"selected\">"));
    EXPECT_TRUE(contains(r.output, "<select name=\"login_locale\">"));
    EXPECT_TRUE(contains(r.output, "<!--\n      <fieldset>\n        <legend>FreeBSD ports</legend>"));
    EXPECT_TRUE(contains(r.output, "<button type=\"submit\" ><span>Save</span>"));
    EXPECT_FALSE(contains(r.output, "<script>"));
    EXPECT_FALSE(contains(r.output, "msg-warning"));

    BRIM_REQUIRE_PROGRAMS("xmllint");
    test::TempDir dir;
    const std::string path = dir.write("preferences.html", r.output.substr(std::string(htmlHeader).size()));
    EXPECT_EQ(0, std::system(("xmllint --html --noout " + path + " 2>&1").c_str()));
}

TEST_F(PreferencesPageTest, SavedGoesOnWithTheRedirectAlone)
{
    site.backend.answers["set_preferences"] = test::answerText("ok");
    const HttpRequest r = call("POST", untouched);
    EXPECT_EQ(redirect, r.output);
    EXPECT_EQ((std::vector<std::string>{"set_preferences", "get_current_page"}), site.backend.commands);
    EXPECT_EQ(webfront::preferencesRequest(webfront::postedPreferences(untouched)), site.backend.requests.at(0));
    EXPECT_TRUE(contains(site.backend.requests.at(0), "<auth use=\"true\" user=\"joe\" password=\"\" />"));
}

TEST_F(PreferencesPageTest, RefusedValuesShowEachFieldsError)
{
    site.backend.answers["set_preferences"] = test::answerText(
        "bad_values",
        "<preferences><source type=\"mirror\"><mirror src=\"\" /><source path=\"\" /><target path=\"/x\" />"
        "<error>XML error: &lt;b&gt;no&lt;/b&gt;</error></source><proxy use=\"true\" host=\"h\" port=\"1\">"
        "<auth use=\"true\" user=\"u\" password=\"\"><error>Bad &apos;user&apos;</error></auth></proxy>"
        "<ports use=\"custom\"><target path=\"/p\"><error /></target><cvsup use=\"false\" from=\"\" />"
        "<master_site_override>&lt;/textarea&gt;x</master_site_override></ports></preferences>");
    const HttpRequest r = call("POST", untouched);
    ASSERT_EQ(0u, r.output.find(htmlHeader)) << r.output;
    EXPECT_EQ(std::vector<std::string>{"set_preferences"}, site.backend.commands);
    const std::string bad = "Some fields contain improper values. Please specify proper values.";
    // One box, inside the form above the fields.
    EXPECT_TRUE(contains(r.output, "class=\"preferences\">\n<div class=\"msg-warning\">" + bad + "</div>\n"));
    EXPECT_EQ(1u, count(r.output, "msg-warning")) << r.output;
    EXPECT_EQ(1u, count(r.output, bad)) << r.output;
    EXPECT_TRUE(contains(r.output, "<div class=\"label form-error\">\n                <label class=\"field-name\">"
                                   "Login</label>"));
    EXPECT_TRUE(contains(r.output, "<div class=\"form-error-description\">Bad &#39;user&#39;</div>\n"));
    EXPECT_TRUE(contains(r.output, "<div class=\"label form-error\">\n            <label class=\"field-name\">"
                                   "Directory to unpack the ports to"));
    EXPECT_TRUE(contains(r.output, "cols=\"30\">&lt;/textarea&gt;x</textarea>"));
    EXPECT_TRUE(contains(r.output, "id=\"custom_ports\"\n              checked=\"checked\""));
    // The source's own error is no field's.
    EXPECT_FALSE(contains(r.output, "XML error"));
    EXPECT_TRUE(contains(r.output, "<button type=\"submit\" ><span>Save</span>"));
}

TEST_F(PreferencesPageTest, WarningShowsThePageAgain)
{
    site.backend.answers["set_preferences"] =
        test::answerText("warning", std::string("<warning>Check the &lt;mirror&gt;</warning>") + shown);
    const HttpRequest r = call("POST", untouched);
    ASSERT_EQ(0u, r.output.find(htmlHeader)) << r.output;
    EXPECT_TRUE(contains(r.output, "Check the &lt;mirror&gt;"));
    EXPECT_TRUE(contains(r.output, "name=\"proxy_user\" value=\"joe\""));
}

TEST_F(PreferencesPageTest, FailureShowsTheErrorBoxOverAnEmptyForm)
{
    const struct {
        const char* name;
        const char* method;
        const char* command;
        std::string answer; // empty: unreachable
        std::string box;
    } cases[] = {
        {"error on GET", "GET", "get_preferences",
         test::answerText("error\" error_message=\"&lt;b&gt;broken&lt;/b&gt;"), "&lt;b&gt;broken&lt;/b&gt;"},
        {"installation running on POST", "POST", "set_preferences",
         test::answerText("error\" error_message=\"background installation task in progress"),
         "background installation task in progress"},
        {"unreachable", "GET", "get_preferences", "", "backend unreachable for get_preferences"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        site.backend.answers.clear();
        if (!c.answer.empty())
            site.backend.answers[c.command] = c.answer;
        const HttpRequest r = call(c.method, untouched);
        ASSERT_EQ(0u, r.output.find(htmlHeader)) << r.output;
        EXPECT_TRUE(contains(r.output, "<div class=\"msg-error\">" + c.box + "\n")) << r.output;
        EXPECT_TRUE(contains(r.output, "<button type=\"submit\" disabled=\"disabled\">"));
        EXPECT_TRUE(contains(r.output, "name=\"target_path\" value=\"\""));
        EXPECT_TRUE(contains(r.output, "<!--\n      <fieldset>"));
    }
}

TEST_F(PreferencesPageTest, MalformedAnswerGivesTheErrorPage)
{
    site.backend.answers["get_preferences"] = test::answerText(
        "ok", "<preferences><ports use=\"system\"><master_site_override>a<!-- -->b</master_site_override></ports>"
              "</preferences>");
    const HttpRequest r = call();
    EXPECT_TRUE(contains(r.output, "There is not only text node in element &apos;master_site_override&apos;"))
        << r.output;
    EXPECT_FALSE(contains(r.output, "name=\"srctype\""));
}

TEST_F(PreferencesPageTest, BadPageRedirectsAlone)
{
    site.backend.answers["get_preferences"] = test::answerText("bad_page");
    EXPECT_EQ(redirect, call().output);
}

TEST_F(PreferencesPageTest, PostInPiecesSendsOnceWhenWhole)
{
    site.backend.answers["set_preferences"] = test::answerText("ok");
    HttpRequest r = site.request(site.sessionId, "/preferences.html", "POST",
                                 "srctype=mirror&login_locale=en_US&csrf_token=" + site.token);
    r.morePostData = true;
    webfront::showPreferencesPage(r, site.gate);
    EXPECT_EQ("", r.output);
    EXPECT_TRUE(site.backend.commands.empty());
    r.input += "&mirror_url=http%3A%2F%2Fm%2F";
    r.morePostData = false;
    webfront::showPreferencesPage(r, site.gate);
    EXPECT_EQ(redirect, r.output);
    EXPECT_EQ((std::vector<std::string>{"set_preferences", "get_current_page"}), site.backend.commands);
    EXPECT_TRUE(contains(site.backend.requests.at(0), "<mirror src=\"http://m/\" />"));
}

// The language goes first, so the page after the save is in it already.
TEST_F(PreferencesPageTest, ChosenLanguageSwitchesBeforeSaving)
{
    site.backend.answers["set_preferences"] = test::answerText("ok");
    site.backend.answers["set_locale"] = test::answerText("ok");
    const struct {
        const char* current;
        const char* posted;
        std::vector<std::string> commands;
        const char* after;
    } cases[] = {
        {"en_US", "&login_locale=de_DE", {"set_locale", "set_preferences", "get_current_page"}, "de_DE"},
        {"de_DE.UTF-8", "&login_locale=de_DE", {"set_preferences", "get_current_page"}, "de_DE"},
        {"en_US", "&login_locale=en_US.UTF-8", {"set_preferences", "get_current_page"}, "en_US"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.posted);
        Messages::setLocale(c.current);
        const HttpRequest r = call("POST", std::string("srctype=official") + c.posted);
        EXPECT_EQ(redirect, r.output);
        EXPECT_EQ(c.commands, site.backend.commands);
        EXPECT_EQ(c.after, Messages::getLocale().substr(0, 5));
    }
}

// A save refused for another value shows the form without the passwords the
// operator typed; the corrected form, saved from that page, posts them back
// left out, and the backend must still get what was typed.
TEST_F(PreferencesPageTest, RefusedSaveKeepsTheTypedPasswordsForTheNextSave)
{
    const std::string typed =
        "srctype=mirror&mirror_url=https%3A%2F%2Fann%3Am1rr0r%40m.example%2Fdist%2F&target_path=%2Fvar%2Fdl&"
        "use_proxy=true&proxy_host=proxy.lan&proxy_port=99999&proxy_auth=true&proxy_user=pjoe&proxy_pwd=pr0xy&"
        "login_locale=en_US";
    // As the refusal shows them: the URL's user without the password, the proxy password empty.
    const std::string corrected =
        "srctype=mirror&mirror_url=https%3A%2F%2Fann%40m.example%2Fdist%2F&target_path=%2Fvar%2Fdl&use_proxy=true&"
        "proxy_host=proxy.lan&proxy_port=3128&proxy_auth=true&proxy_user=pjoe&proxy_pwd=&login_locale=en_US";
    const std::string refusal = test::answerText(
        "bad_values", "<preferences><source type=\"mirror\"><mirror src=\"https://ann@m.example/dist/\" />"
                      "<target path=\"/var/dl\" /></source><proxy use=\"true\" host=\"proxy.lan\" port=\"99999\">"
                      "<error>The port must be between 1 and 65535.</error><auth use=\"true\" user=\"pjoe\" "
                      "password=\"\" /></proxy></preferences>");
    const std::string kept = "<mirror src=\"https://ann:m1rr0r@m.example/dist/\" />";
    const std::string keptProxy = "<auth use=\"true\" user=\"pjoe\" password=\"pr0xy\" />";
    const struct {
        const char* name;
        std::string second; // the form posted after the refusal
        bool keptMirror;
        bool keptProxyPassword;
        std::string sent; // in the second request besides
    } cases[] = {
        {"both kept", corrected, true, true, ""},
        {"a password typed anew wins", std::string(corrected).replace(corrected.find("proxy_pwd="), 10, "proxy_pwd=n3w"),
         true, false, "password=\"n3w\""},
        {"another mirror gets no password", std::string(corrected).replace(corrected.find("m.example"), 9, "o.example"),
         false, true, "<mirror src=\"https://ann@o.example/dist/\" />"},
        {"another proxy user gets no password", std::string(corrected).replace(corrected.find("pjoe"), 4, "mary"),
         true, false, "user=\"mary\" password=\"\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        webfront::heldPasswords().clear();
        site.backend.answers["set_preferences"] = refusal;
        const HttpRequest refused = call("POST", typed);
        ASSERT_TRUE(contains(refused.output, "The port must be between 1 and 65535.")) << refused.output;
        EXPECT_FALSE(contains(refused.output, "m1rr0r"));
        EXPECT_FALSE(contains(refused.output, "pr0xy"));

        site.backend.answers["set_preferences"] = test::answerText("ok");
        EXPECT_EQ(redirect, call("POST", c.second).output);
        const std::string& sent = site.backend.requests.at(0);
        EXPECT_EQ(c.keptMirror, contains(sent, kept)) << sent;
        EXPECT_EQ(c.keptProxyPassword, contains(sent, keptProxy)) << sent;
        if (!c.sent.empty()) {
            EXPECT_TRUE(contains(sent, c.sent)) << sent;
        }
    }
}

// The passwords are held for one refused save of one session: a save that
// goes through forgets them, and another session never gets them.
TEST_F(PreferencesPageTest, HeldPasswordsServeOnlyTheNextSaveOfTheirSession)
{
    const std::string typed = "srctype=mirror&mirror_url=http%3A%2F%2Fann%3Apw%40m.example%2F&use_proxy=false&"
                              "login_locale=en_US";
    const std::string shown = "srctype=mirror&mirror_url=http%3A%2F%2Fann%40m.example%2F&use_proxy=false&"
                              "login_locale=en_US";
    site.backend.answers["set_preferences"] = test::answerText(
        "bad_values", "<preferences><source type=\"mirror\"><mirror src=\"http://ann@m.example/\">"
                      "<error>Not reachable</error></mirror></source></preferences>");
    call("POST", typed);
    site.backend.answers["set_preferences"] = test::answerText("ok");
    call("POST", shown);
    EXPECT_TRUE(contains(site.backend.requests.at(0), "<mirror src=\"http://ann:pw@m.example/\" />"));
    call("POST", shown);
    EXPECT_TRUE(contains(site.backend.requests.at(0), "<mirror src=\"http://ann@m.example/\" />"))
        << "forgotten after the save went through";

    webfront::HeldPasswords held;
    webfront::PreferencesForm posted = webfront::postedPreferences(typed);
    held.hold("session-a", posted);
    webfront::PreferencesForm other = webfront::postedPreferences(shown);
    held.fillIn("session-b", other);
    EXPECT_EQ("http://ann@m.example/", other.mirrorUrl.text);
    held.fillIn("", other);
    EXPECT_EQ("http://ann@m.example/", other.mirrorUrl.text);
    held.fillIn("session-a", other);
    EXPECT_EQ("http://ann:pw@m.example/", other.mirrorUrl.text);
}

} // namespace
