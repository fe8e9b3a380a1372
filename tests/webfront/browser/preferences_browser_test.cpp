// The preferences page in headless Chromium over fake answers: the blocks its
// script shows and hides, and the request an untouched form sends.

#include <map>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "browser_fixture.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

class PreferencesBrowserTest : public test::BrowserTest {
protected:
    // The set_preferences requests the server was sent, one a line.
    std::string savedRequests()
    {
        std::string found;
        const std::string record = dir_.read("requests.log");
        for (std::size_t at = record.find("set_preferences"); at != std::string::npos;
             at = record.find("set_preferences", at + 1)) {
            const std::size_t start = record.rfind("<request>", at);
            found += record.substr(start, record.find("</request>", at) + 10 - start) + "\n";
        }
        return found;
    }
};

TEST_F(PreferencesBrowserTest, BlocksFollowSourceTypeAndBoxes)
{
    const std::string markup = "&quot;&gt;&lt;img src=x onerror=&quot;window.__xss=1&quot;&gt;&lt;/script&gt;";
    const std::string literal = "\"><img src=x onerror=\"window.__xss=1\"></script>";
    answer("get_preferences",
           test::answerText("ok", "<preferences><source type=\"orvane\"><mirror src=\"" + markup +
                                      "\" /><target path=\"/var/dl\"><error>" + markup + "</error></target></source>"
                                      "<proxy use=\"false\" /><ports use=\"system\"><target path=\"/usr/ports\" />"
                                      "<cvsup use=\"false\" from=\"cvs.example\" />"
                                      "<master_site_override>&lt;/textarea&gt;" +
                                      markup + "</master_site_override></ports></preferences>"));
    std::map<std::string, std::string> seen = play("preferences_blocks");
    EXPECT_EQ("undefined", seen["xss_type"]);
    EXPECT_EQ("0", seen["injected_images"]);
    EXPECT_EQ(literal, seen["mirror_value"]);
    EXPECT_EQ("</textarea>" + literal, seen["override_value"]);
    EXPECT_EQ(literal, seen["target_error"]);
    EXPECT_EQ("target_dir proxy_use", seen["on_load"]);
    EXPECT_EQ("true", seen["cvsup_url_disabled"]);
    EXPECT_EQ("mirror_url target_dir proxy_use", seen["mirror"]);
    EXPECT_EQ("source_path", seen["local"]);
    EXPECT_EQ("target_dir proxy_use", seen["official"]);
    EXPECT_EQ("target_dir proxy_use proxyBlock", seen["proxy_ticked"]);
    EXPECT_EQ("target_dir proxy_use proxyBlock proxy-auth", seen["auth_ticked"]);
    EXPECT_EQ("target_dir proxy_use", seen["proxy_unticked"]);
    EXPECT_EQ("target_dir proxy_use proxyBlock proxy-auth tarball portsdir", seen["custom_ports"]);
    EXPECT_EQ("target_dir proxy_use proxyBlock proxy-auth portsdir", seen["product_ports"]);
    EXPECT_EQ("target_dir proxy_use proxyBlock proxy-auth", seen["system_ports"]);
    EXPECT_EQ("false", seen["cvsup_url_disabled_after_tick"]);
    EXPECT_EQ("", seen["script_errors"]);
}

// The backend names a set proxy user without "use"; saving what the page shows
// must keep the credentials, the stored password included (sent empty).
TEST_F(PreferencesBrowserTest, UntouchedSaveSendsTheAuthenticationAsShown)
{
    answer("get_preferences",
           test::answerText("ok", "<preferences><source type=\"mirror\"><mirror src=\"http://mirror.example/brim\" />"
                                  "<target path=\"/var/dl\" /></source><proxy use=\"true\" host=\"proxy.lan\" "
                                  "port=\"3128\"><auth user=\"joe\" password=\"\" /></proxy></preferences>"));
    answer("set_preferences", test::answerText("ok"));
    std::map<std::string, std::string> seen = play("preferences_save_untouched");
    EXPECT_EQ("mirror_url target_dir proxy_use proxyBlock proxy-auth", seen["on_load"]);
    EXPECT_EQ("password", seen["password_type"]);
    EXPECT_EQ("", seen["password_value"]);
    EXPECT_EQ("true", seen["auth_checked"]);
    EXPECT_EQ("/summary.html", seen["after"]);
    EXPECT_EQ("", seen["script_errors"]);
    EXPECT_EQ("<request><command value=\"set_preferences\" /><preferences><source type=\"mirror\">"
              "<mirror src=\"http://mirror.example/brim\" /><source path=\"\" /><target path=\"/var/dl\" /></source>"
              "<proxy use=\"true\" host=\"proxy.lan\" port=\"3128\"><auth use=\"true\" user=\"joe\" password=\"\" />"
              "</proxy></preferences></request>\n",
              savedRequests());
    // The language shown is the current one: nothing to switch.
    EXPECT_THAT(dir_.read("requests.log"), Not(HasSubstr("set_locale")));
}

} // namespace
