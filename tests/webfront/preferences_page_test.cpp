#include "webfront/preferences_page.h"

#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/messages.h"
#include "logged_in_gate.h"
#include "support/temp_dir.h"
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

class PreferencesPageTest : public ::testing::Test {
protected:
    void SetUp() override { Messages::setLocale("en_US"); }
    void TearDown() override { Messages::setLocale("en_US"); }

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

    if (std::system("xmllint --version >/dev/null 2>&1") != 0)
        return;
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
    // Once among the boxes, once inside the form.
    EXPECT_TRUE(contains(r.output, "<div class=\"msg-warning\">" + bad + "\t</div>\n"));
    EXPECT_TRUE(contains(r.output, "class=\"preferences\">\n<div class=\"msg-warning\">" + bad + "</div>\n"));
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

} // namespace
