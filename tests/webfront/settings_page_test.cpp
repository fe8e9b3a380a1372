#include "webfront/settings_page.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <tinyxml.h>

#include "common/messages.h"
#include "logged_in_gate.h"
#include "webfront/backend_exchange.h"

namespace {

const std::string settingsAnswer =
    "<products><product id=\"panel\" name=\"Panel\"><components><component id=\"web\" description=\"Web\"><settings>"
    "<setting id=\"mail\" type=\"email\" value=\"x@\"><name>Mail</name><description>d</description>"
    "<error-message>Not an address</error-message><error>Not an address</error></setting>"
    "<setting id=\"tls\" type=\"boolean\" value=\"\"><name>TLS</name><settings>"
    "<setting id=\"cert\" type=\"path\" value=\"/c\"><name>Cert</name></setting></settings></setting>"
    "</settings></component></components></product></products>";

std::string between(const std::string& text, const std::string& from, const std::string& to)
{
    const std::string::size_type start = text.find(from);
    if (start == std::string::npos)
        return "<missing " + from + ">";
    const std::string::size_type end = text.find(to, start + from.size());
    return text.substr(start + from.size(), end == std::string::npos ? std::string::npos : end - start - from.size());
}

std::size_t count(const std::string& text, const std::string& part)
{
    std::size_t n = 0;
    for (std::string::size_type at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

class SettingsPageTest : public ::testing::Test {
protected:
    void SetUp() override { Messages::setLocale("en_US"); }

    HttpRequest call(const std::string& method = "GET", const std::string& body = "")
    {
        HttpRequest r = site.request(site.sessionId, "/cp.html", method, body);
        webfront::showSettingsPage(r, site.gate);
        EXPECT_TRUE(r.outputEnded);
        return r;
    }

    std::string post(const std::string& fields) { return "csrf_token=" + site.token + "&" + fields; }

    test::LoggedInGate site;
};

TEST_F(SettingsPageTest, GetShowsTheFieldsOfTheAnswer)
{
    site.backend.answers["get_components_settings"] = test::answerText("ok", settingsAnswer);
    const HttpRequest r = call();

    ASSERT_EQ(std::vector<std::string>{webfront::commandRequest("get_components_settings")}, site.backend.requests);
    EXPECT_EQ(0u, r.output.find("HTTP/1.1 200 OK\r\nContent-Type: text/html\r\n")) << r.output;
    EXPECT_NE(std::string::npos, r.output.find(Messages::getMessage("web_components_params")));
    EXPECT_NE(std::string::npos, r.output.find("name=\"panel_mail\" id=\"panel_mail\" value=\"x@\""));
    EXPECT_EQ("panel ", between(r.output, "name=\"product_list\" value=\"", "\""));
    EXPECT_EQ("mail tls cert ", between(r.output, "name=\"panel_parameters\" value=\"", "\""));
    EXPECT_NE(std::string::npos, r.output.find("\thandleClick_panel_tls(document.getElementById(\"panel_tls\"));\n"));
    EXPECT_EQ(2u, count(r.output, "name=\"csrf_token\" value=\"" + site.token + "\""));
    // Cancelling is a confirmed POST of its own form, never a link.
    EXPECT_NE(std::string::npos, r.output.find("<button type=\"submit\" form=\"clear_form\" onclick=\"return "
                                               "confirm('"));
    EXPECT_NE(std::string::npos, r.output.find("method=\"post\" action=\"clear.html\">\n      <input "
                                               "type=\"hidden\" name=\"csrf_token\""));
    EXPECT_EQ(0u, count(r.output, "href=\"clear.html"));
    EXPECT_EQ("", between(r.output, "value=\"Continue\" ", "/>"));
    EXPECT_EQ(0u, count(r.output, "msg-warning"));
    // No tag of the template is left unexpanded.
    EXPECT_EQ(0u, count(r.output, "{@"));
}

TEST_F(SettingsPageTest, HostileAnswerKeepsThePageWellFormed)
{
    const std::string markup = "&lt;img src=x onerror=&quot;window.__xss=1&quot;&gt;&lt;/script&gt;'";
    site.backend.answers["get_components_settings"] = test::answerText(
        "bad_values", "<warning>" + markup + "</warning><products><product id=\"p'&quot;\" name=\"" + markup +
                          "\"><settings><setting id=\"" + markup + "\" type=\"boolean\"><name>" + markup +
                          "</name><error>" + markup + "</error><settings><setting id=\"x\" type=\"string\" value=\"" +
                          markup + "\"/></settings></setting></settings></product></products>");
    const HttpRequest r = call();
    const std::string body = r.output.substr(r.output.find("\r\n\r\n") + 4);
    TiXmlDocument page;
    page.Parse(body.c_str());
    EXPECT_FALSE(page.Error()) << page.ErrorDesc() << " row " << page.ErrorRow() << "\n" << body;
    EXPECT_EQ(0u, count(body, "<img"));
    EXPECT_EQ(3u, count(body, "</script>")) << "only the template's three script elements end";
}

TEST_F(SettingsPageTest, AcceptedPostGoesOnToTheCurrentPage)
{
    site.backend.answers["set_component_params"] = test::answerText("ok");
    const HttpRequest r = call("POST", post("product_list=panel+&panel_parameters=mail+tls+cert+"
                                            "&panel_mail=a%40b.example&panel_tls=false"));

    EXPECT_EQ("HTTP/1.1 303 See Other\r\nLocation: /install_progress.html\r\n\r\n", r.output);
    ASSERT_EQ((std::vector<std::string>{"set_component_params", "get_current_page"}), site.backend.commands);
    EXPECT_EQ("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>\n<request><command "
              "value=\"set_component_params\" /><products><product id=\"panel\"><settings><setting id=\"mail\" "
              "value=\"a@b.example\" /><setting id=\"tls\" value=\"false\" /></settings></product></products>"
              "</request>\n",
              site.backend.requests[0]);
}

TEST_F(SettingsPageTest, RefusedValuesShowThePageAgainWithTheirErrors)
{
    site.backend.answers["set_component_params"] =
        test::answerText("bad_values", "<warning>Check the mail</warning>" + settingsAnswer);
    const HttpRequest r = call("POST", post("product_list=panel+&panel_parameters=mail+&panel_mail=x%40"));

    const std::string::size_type fields = r.output.find(Messages::getMessage("web_bad_fields_values"));
    const std::string::size_type own = r.output.find("Check the mail");
    const std::string::size_type params = r.output.find(Messages::getMessage("web_bad_param_values"));
    ASSERT_NE(std::string::npos, fields);
    ASSERT_NE(std::string::npos, params);
    EXPECT_LT(fields, own);
    EXPECT_LT(own, params);
    EXPECT_EQ(3u, count(r.output, "class=\"msg-warning\""));
    EXPECT_NE(std::string::npos, r.output.find("<div class=\"label form-error\">"));
    EXPECT_NE(std::string::npos, r.output.find("<div class=\"form-error-description\">Not an address</div>"));
}

TEST_F(SettingsPageTest, ErrorShowsOnlyTheBoxAndDisablesContinue)
{
    struct Case {
        const char* what;
        std::string method;
        std::string body;
    };
    const Case cases[] = {
        {"refused POST", "POST", post("product_list=panel+&panel_parameters=mail+&panel_mail=x")},
        {"GET with no release", "GET", ""},
        {"backend unreachable", "GET", ""},
    };
    site.backend.answers["set_component_params"] =
        "<?xml version=\"1.0\" ?>\n<quillmate status=\"error\" error_message=\"bad &lt;b&gt;value\"/>\n";
    site.backend.answers["get_components_settings"] =
        "<?xml version=\"1.0\" ?>\n<quillmate status=\"error\" error_message=\"releases not selected yet\"/>\n";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        site.backend.failing = std::string(c.what) == "backend unreachable";
        const HttpRequest r = call(c.method, c.body);
        EXPECT_EQ(1u, count(r.output, "class=\"msg-error\"")) << r.output;
        EXPECT_EQ(0u, count(r.output, "<b>"));
        EXPECT_EQ(0u, count(r.output, Messages::getMessage("web_components_params")));
        EXPECT_EQ("", between(r.output, "<div id=\"container\">\n", "\n      </div>"));
        EXPECT_EQ("disabled=\"disabled\"", between(r.output, "value=\"Continue\" ", "/>"));
    }
}

TEST_F(SettingsPageTest, ProductWithoutNameIsTheErrorPage)
{
    site.backend.answers["get_components_settings"] =
        test::answerText("ok", "<products><product id=\"a\" name=\"A\"/><product id=\"b\"/></products>");
    const HttpRequest r = call();
    EXPECT_NE(std::string::npos, r.output.find("Internal error occured:<br>\r\n" +
                                               Messages::getMessage("web_err_pl_responce_no_prodname")));
    EXPECT_EQ(std::string::npos, r.output.find("<h3>A</h3>"));
}

TEST_F(SettingsPageTest, PostWithoutTokenSendsNothing)
{
    site.backend.answers["set_component_params"] = test::answerText("ok");
    const HttpRequest r = call("POST", "product_list=panel+&panel_parameters=mail+&panel_mail=x");
    EXPECT_EQ(0u, r.output.find("HTTP/1.1 403 Forbidden\r\n")) << r.output;
    EXPECT_TRUE(site.backend.commands.empty());
}

} // namespace
