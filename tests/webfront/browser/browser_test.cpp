// The front end in headless Chromium: the login form and the summary page.

#include <cstdlib>
#include <map>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "browser_fixture.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using test::BrowserTest;

// XML attribute text as the backend's printer writes it.
std::string attribute(const std::string& text)
{
    std::string out;
    for (char c : text) {
        switch (c) {
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '&': out += "&amp;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

std::string productElement(const std::string& id, const std::string& name, const std::string& site)
{
    std::string product = "<product id=\"" + attribute(id) + "\" name=\"" + attribute(name) + "\">";
    if (!site.empty())
        product += "<product_site src=\"" + attribute(site) + "\"/>";
    return product + "<releases><release id=\"" + attribute(id) +
           "-1\" version=\"2.0\" name=\"Two\" display_tag=\"\" selected=\"true\" action=\"install\"/></releases>"
           "</product>";
}

std::string releasesAnswer(const std::string& products)
{
    return test::answerText("ok", "<products>" + products + "</products>");
}

TEST_F(BrowserTest, LanguageSwitchKeepsLoginAndPassword)
{
    std::map<std::string, std::string> seen = play("language_switch");
    EXPECT_FALSE(seen["chosen"].empty());
    EXPECT_EQ(seen["chosen"], seen["selected"]);
    EXPECT_EQ("operator", seen["login"]);
    EXPECT_EQ("kept secret 1", seen["password"]);
    EXPECT_EQ("0", seen["error_boxes"]);
    // Only the front end's language changes until a login succeeds.
    EXPECT_THAT(dir_.read("requests.log"), Not(HasSubstr("set_locale")));
}

TEST_F(BrowserTest, FailedLoginShowsMarkupAsText)
{
    std::map<std::string, std::string> seen = play("failed_login");
    EXPECT_EQ("undefined", seen["x_type"]);
    EXPECT_EQ("0", seen["injected_images"]);
    EXPECT_EQ("\"><img src=x onerror=window.__x=1>", seen["login"]);
    EXPECT_EQ("1", seen["error_boxes"]);
}

TEST_F(BrowserTest, SummaryKeepsProductMarkupAndScriptSitesAsText)
{
    answer("get_releases_list",
           releasesAnswer(productElement("evil", "<img src=x onerror=window.__y=1>", "javascript:window.__y=2") +
                          productElement("plain", "Plain Product", "https://products.example.test/plain")));
    std::map<std::string, std::string> seen = play("summary_markup");
    EXPECT_EQ("/summary.html", seen["path"]);
    EXPECT_EQ("200", seen["status"]);
    EXPECT_EQ("undefined", seen["y_type"]);
    EXPECT_EQ("0", seen["injected_images"]);
    EXPECT_EQ("0", seen["script_links"]);
    EXPECT_EQ("1", seen["site_links"]);
    EXPECT_EQ("2", seen["rows"]);
    EXPECT_THAT(seen["first_row"], HasSubstr("<img src=x onerror=window.__y=1>"));
    EXPECT_THAT(dir_.read("requests.log"), HasSubstr("get_releases_list"));
}

TEST_F(BrowserTest, TenThousandProductsArriveWhole)
{
    std::string products;
    for (int i = 0; i < 10000; ++i)
        products += productElement("p" + std::to_string(i), "Product number " + std::to_string(i), "");
    answer("get_releases_list", releasesAnswer(products));
    std::map<std::string, std::string> seen = play("summary_large");
    EXPECT_EQ("/summary.html", seen["path"]);
    EXPECT_EQ("200", seen["status"]);
    EXPECT_GT(std::atol(seen["bytes"].c_str()), 1L << 20);
    EXPECT_EQ("10000", seen["rows"]);
    EXPECT_THAT(seen["last_row"], HasSubstr("Product number 9999"));
    EXPECT_EQ("1", seen["footer"]);
}

TEST_F(BrowserTest, SettingsFormLeavesOutDisabledFieldsAndSendsUntickedAsFalse)
{
    const std::string markup = "&lt;img src=x onerror=&quot;window.__xss=1&quot;&gt;";
    answer("get_current_page", test::answerText("ok", "<page id=\"params\"/>"));
    answer("set_component_params", test::answerText("ok"));
    answer("get_components_settings",
           test::answerText(
               "ok",
               "<products><product id=\"panel\" name=\"" + markup + "\"><components>"
               "<component id=\"web\" description=\"&lt;/script&gt;&lt;script&gt;window.__xss=2&lt;/script&gt;\">"
               "<settings>"
               "<setting id=\"tls\" type=\"boolean\" value=\"true\"><name>Use TLS</name><settings>"
               "<setting id=\"cert\" type=\"path\" value=\"/saved/cert.pem\"><name>Certificate</name></setting>"
               "</settings></setting>"
               "<setting id=\"notify\" type=\"boolean\" value=\"false\"><name>Notify</name></setting>"
               "<setting id=\"it's &quot;odd&quot;\" type=\"boolean\" value=\"false\"><name>&lt;b&gt;Odd&lt;/b&gt;"
               "</name><settings><setting id=\"inner'&lt;/script&gt;\" type=\"string\" value=\"&quot;&gt;" + markup +
               "\"/><setting id=\"note\" type=\"static-text\" value=\"n\"/></settings></setting>"
               "<setting id=\"mode\" type=\"enum\" value=\"b\"><name>Mode</name><choice id=\"a\"><name>A</name>"
               "</choice><choice id=\"b\"><name>&lt;i&gt;B&lt;/i&gt;</name><settings>"
               "<setting id=\"level\" type=\"integer\" value=\"3\"/></settings></choice></setting>"
               "<setting id=\"mail\" type=\"email\" value=\"x@\"><name>Mail</name><error>" + markup +
               " bad</error></setting>"
               "<setting id=\"secret\" type=\"password\" value=\"\"/>"
               "</settings></component></components></product></products>"));
    std::map<std::string, std::string> seen = play("settings_form");
    EXPECT_EQ("/cp.html", seen["path"]);
    EXPECT_EQ("undefined", seen["xss_type"]);
    EXPECT_EQ("0", seen["injected_images"]);
    EXPECT_EQ("<img src=x onerror=\"window.__xss=1\">", seen["heading"]);
    EXPECT_EQ("<b>Odd</b>", seen["odd_label"]);
    EXPECT_EQ("false", seen["cert_disabled_on_load"]);
    EXPECT_EQ("true", seen["inner_disabled_on_load"]);
    EXPECT_EQ("\"><img src=x onerror=\"window.__xss=1\">", seen["inner_value"]);
    EXPECT_EQ("block", seen["choice_block"]);
    EXPECT_EQ("true", seen["cert_disabled_after_click"]);
    EXPECT_EQ("false", seen["inner_disabled_after_click"]);
    EXPECT_EQ("/cp.html", seen["after_path"]);
    EXPECT_EQ("0", seen["page_errors"]);
    EXPECT_EQ("0", seen["dialogs"]);

    const std::string log = dir_.read("requests.log");
    const std::string::size_type start = log.find("set_component_params");
    ASSERT_NE(std::string::npos, start) << log;
    const std::string sent = log.substr(start, log.find('\n', start) - start);
    EXPECT_THAT(sent, HasSubstr("<setting id=\"tls\" value=\"false\" />"));
    EXPECT_THAT(sent, HasSubstr("<setting id=\"notify\" value=\"false\" />"));
    // An id with quotes comes back whole.
    EXPECT_THAT(sent, HasSubstr("<setting id='it&apos;s &quot;odd&quot;' value=\"false\" /><setting id=\"mode\" "
                                "value=\"b\" />"));
    EXPECT_THAT(sent, HasSubstr("<setting id=\"level\" value=\"3\" />"));
    EXPECT_THAT(sent, HasSubstr("<setting id=\"mail\" value=\"x@\" />"));
    EXPECT_THAT(sent, HasSubstr("<setting id=\"secret\" value=\"\" />"));
    // Disabled by their boxes: the backend keeps what it has.
    EXPECT_THAT(sent, Not(HasSubstr("cert")));
    EXPECT_THAT(sent, Not(HasSubstr("inner")));
    EXPECT_THAT(sent, Not(HasSubstr("note")));
}

} // namespace
