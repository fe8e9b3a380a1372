#include "webfront/summary_page.h"

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <tinyxml.h>

#include "common/messages.h"
#include "support/required_programs.h"
#include "support/temp_dir.h"
#include "fake_backend_link.h"
#include "parked_calls.h"
#include "system/opsys.h"
#include "webfront/session_gate.h"
#include "webfront/summary_notices.h"

namespace {

using webfront::SessionGate;

const char* const htmlHeader =
    "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nX-Frame-Options: DENY\r\nCache-Control: no-store\r\n\r\n";

const char* const richProducts =
    "<products>"
    "<product id=\"panel\" name=\"Panel\" current_version=\"10.0\"><releases>"
    "<release id=\"p10\" action=\"update\" version=\"10.0\" num_of_not_installed_components=\"3\"/>"
    "<release id=\"p101\" action=\"update\" version=\"10.0.1\" details_url=\"https://example.test/10.0.1\"/>"
    "<release id=\"p11\" action=\"upgrade\" version=\"11.0\"/></releases></product>"
    "<product id=\"mail's &quot;box&quot;\" name=\"&lt;b&gt;Mail&lt;/b&gt;\">"
    "<product_site src=\"javascript:alert(1)\"/></product>"
    "<product id=\"shop\" name=\"Shop\"><product_site src=\"https://example.test/shop\"/></product>"
    "<product id=\"anonymous\"/>"
    "</products>";

// The page behind a gate of its own: a test clock, a password check that
// takes root's "pw", and a login page that says so.
class SummaryPageTest : public ::testing::Test {
protected:
    SummaryPageTest()
        : gate([this] { return now; }, "",
               [](const std::string& user, const std::string& password, const std::string&) {
                   return user == "root" && password == "pw";
               },
               [](HttpRequest& request) {
                   request.printf("HTTP/1.1 200 OK\r\n\r\nlogin page");
                   request.endOfOutput();
               })
    {
    }

    void SetUp() override
    {
        Messages::setLocale("en_US");
        backend.answers["get_current_page"] = test::answerText("ok", "<page id=\"components\"/>");
        HttpRequest first = request("");
        EXPECT_FALSE(gate.checkSession(first));
        EXPECT_TRUE(test::logIn(gate, first, "root", "pw"));
        sessionId = gate.sessions().currentSessionId();
    }

    HttpRequest request(const std::string& cookie)
    {
        HttpRequest r;
        r.method = "GET";
        r.path = "/summary.html";
        r.clientAddress = "192.0.2.7";
        if (!cookie.empty())
            r.headers.emplace_back("Cookie", "sessionID=" + cookie);
        return r;
    }

    // The page as the logged-in browser gets it.
    HttpRequest show(const std::string& answer)
    {
        backend.answers["get_releases_list"] = answer;
        backend.requests.clear();
        backend.commands.clear();
        HttpRequest r = request(sessionId);
        if (gate.checkSession(r))
            webfront::renderSummaryPage(r, gate.sessions().currentSessionId());
        return r;
    }

    webfront::ClockTime now{1000, 0};
    test::FakeBackendLink backend;
    SessionGate gate;
    std::string sessionId;
};

std::string between(const std::string& text, const std::string& from, const std::string& to)
{
    const std::size_t start = text.find(from);
    if (start == std::string::npos)
        return "(no " + from + ")";
    const std::size_t end = text.find(to, start + from.size());
    return text.substr(start + from.size(), end == std::string::npos ? std::string::npos : end - start - from.size());
}

std::string boxesOf(const std::string& page)
{
    return between(page, "<div class=\"wrapper\">\n", "    <div class=\"actions\">");
}
std::string actionsOf(const std::string& page)
{
    return between(page, "<ul class=\"clear\">\n        <li class=\"install", "</ul>");
}
std::string tableOf(const std::string& page) { return between(page, "<table", "</table>"); }

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

const char* const richPage =
"<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Transitional//EN\" \"http://www.w3.org/TR/xhtml1/DTD"
    "/xhtml1-transitional.dtd\">\n"
    "<html xmlns=\"http://www.w3.org/1999/xhtml\">\n"
    "<head>\n"
    "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\" />\n"
    "\n"
    "<link rel=\"stylesheet\" type=\"text/css\" href=\"/css/style.css?3.14.0\" />\n"
    "<!--[if lte IE 7]><link rel=\"stylesheet\" type=\"text/css\" href=\"/css/ie.css?3.14.0\" /><![endif]-"
    "->\n"
    "<title>Brimcore Installer</title>\n"
    "</head>\n"
    "<body>\n"
    "<div id=\"page\">\n"
    "  <div id=\"header\">\n"
    "    <div class=\"header-container\">\n"
    "      <h1>Install and Update Brimcore Products</h1>\n"
    "      <ul class=\"clear\">\n"
    "        <li class=\"selected\"><span>Summary</span></li>\n"
    "        <li><a href=\"preferences.html\">Preferences</a></li>\n"
    "      </ul>\n"
    "    </div>\n"
    "    <h2><a href=\"https://www.brimcore.example/\" target=\"_blank\" class=\"logo\">Brimcore</a></h2>\n"
    "  </div>\n"
    "  <div class=\"wrapper\">\n"
    "\t<div class=\"msg-warning\">Mirror slow, see <a href=\"https://example.test/status\" target=\"_blank"
    "\">https://example.test/status</a>\t</div>\n"
    "\n"
    "    <div class=\"actions\">\n"
    "      <ul class=\"clear\">\n"
    "        <li class=\"install_upgrade_product\"><div><a href=\"iup.html\">Install or Upgrade Products"
    "</a> <span>Install new products or upgrade the installed ones</span></div></li>\n"
    "        <li class=\"add_remove_components\"><div><a href=\"add_components.html\">Add Components</a>"
    " <span>Install additional components of the installed products</span></div></li>\n"
    "        <li class=\"update_components\"><div><a href=\"update_components.html\">Update Components</"
    "a> <span>Install the available updates of the installed components</span></div></li>\n"
    "      </ul>\n"
    "    </div>\n"
    "    <table class=\"product_summary\" cellspacing=\"0\">\n"
    "      <caption>Products summary:</caption>\n"
    "      <tbody>\n"
    "<tr><th><div class=\"product\" style=\"background-image: url('/get_enabled_product_icon?prod_id=pa"
    "nel');\">Panel <span>v. 10.0</span></div></th><td><span class=\"note\">Latest available version:</"
    "span> <span>v. 11.0</span><br /> <span>v. 10.0.1 <a href=\"https://example.test/10.0.1\" target=\""
    "_blank\">Details</a></span><br /><span class=\"note\">Updates are available</span></td></tr>\n"
    "<tr><th><div class=\"product disabled\" style=\"background-image: url('/get_disabled_product_icon?"
    "prod_id=mail%27s%20%22box%22');\">&lt;b&gt;Mail&lt;/b&gt; <span class=\"status\">Not installed</sp"
    "an></div></th><td>Product details</td></tr>\n"
    "<tr><th><div class=\"product disabled\" style=\"background-image: url('/get_disabled_product_icon?"
    "prod_id=shop');\">Shop <span class=\"status\">Not installed</span></div></th><td><a href=\"https://"
    "example.test/shop\" target=\"_blank\">Product details</a></td></tr>\n"
    "\n"
    "      </tbody>\n"
    "    </table>\n"
    "  </div>\n"
    "  <div id=\"footer\">\n"
    "    <p>By using Brimcore Installer, you accept the <a href=\"https://www.brimcore.example/legal/"
    "terms/\" target=\"_blank\">Terms and Conditions</a> &copy; Copyright 2012 Brimcore. All rights res"
    "erved.</p>\n"
    "  </div>\n"
    "</div>\n"
    "</body>\n"
    "</html>\n";

const char* const disabledActions =
    "_upgrade_product disabled\"><div>Install or Upgrade Products <span>Install new products or upgrade the "
    "installed ones</span></div></li>\n"
    "        <li class=\"add_remove_components disabled\"><div>Add Components <span>Install additional components "
    "of the installed products</span></div></li>\n"
    "        <li class=\"update_components disabled\"><div>Update Components <span>Install the available updates "
    "of the installed components</span></div></li>\n      ";

const char* const emptyTable = " class=\"product_summary\" cellspacing=\"0\">\n      <caption></caption>\n"
                               "      <tbody>\n\n      </tbody>\n    ";

TEST_F(SummaryPageTest, RichAnswerGivesTheWholePage)
{
    const HttpRequest r = show(test::answerText(
        "ok", "<warning>Mirror slow, see https://example.test/status</warning>" + std::string(richProducts)));
    EXPECT_EQ(htmlHeader + std::string(richPage), r.output);
    EXPECT_TRUE(r.outputEnded);

    ASSERT_EQ(std::vector<std::string>{"get_releases_list"}, backend.commands);
    EXPECT_EQ(webfront::releasesListRequest(sessionId), backend.requests[0]);
    EXPECT_TRUE(contains(backend.requests[0], "session_id=\"" + sessionId + "\""));
}

TEST_F(SummaryPageTest, RichPageIsCleanHtml)
{
    BRIM_REQUIRE_PROGRAMS("xmllint");
    const HttpRequest r = show(test::answerText("ok", richProducts));
    test::TempDir dir;
    const std::string path = dir.write("summary.html", r.output.substr(std::string(htmlHeader).size()));
    EXPECT_EQ(0, std::system(("xmllint --html --noout " + path + " 2>&1").c_str()));
}

TEST_F(SummaryPageTest, RequestCarriesTheSessionIdAsAnAttribute)
{
    EXPECT_EQ("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>\n"
              "<request><command value=\"get_releases_list\" session_id=\"abcdefghijklmnopqrstuvwx\" /></request>",
              webfront::releasesListRequest("abcdefghijklmnopqrstuvwx"));
    // Whatever the id holds stays inside its attribute.
    const std::string odd = "a\" value=\"clear\"><x>&'";
    TiXmlDocument document;
    document.Parse(webfront::releasesListRequest(odd).c_str());
    ASSERT_FALSE(document.Error()) << document.ErrorDesc();
    const TiXmlElement* command = document.RootElement()->FirstChildElement("command");
    ASSERT_TRUE(command);
    EXPECT_EQ("get_releases_list", std::string(command->Attribute("value")));
    EXPECT_EQ(odd, std::string(command->Attribute("session_id")));
    EXPECT_FALSE(command->FirstChild());
}

TEST_F(SummaryPageTest, SelfUpgradeShowsTheNoticeAndReloads)
{
    const struct {
        const char* status;
        const char* headline;
    } cases[] = {{"prepare_self_upgrade", "Downloading a new version of Brimcore Installer..."},
                 {"start_self_upgrade", "Brimcore Installer was updated."}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        // Products in the answer are not shown while the installer upgrades itself.
        const HttpRequest r = show(test::answerText(c.status, "<warning>first</warning>" + std::string(richProducts)));
        EXPECT_TRUE(contains(r.output, "<meta http-equiv=\"refresh\" content=\"5\">\n"));
        EXPECT_EQ("\t<div class=\"msg-warning\">first\t</div>\n\t<div class=\"msg-warning\">" +
                      webfront::selfUpgradeNotice(c.status) + "\t</div>\n\n",
                  boxesOf(r.output));
        EXPECT_TRUE(contains(boxesOf(r.output), c.headline));
        EXPECT_EQ(disabledActions, actionsOf(r.output));
        EXPECT_EQ(emptyTable, tableOf(r.output));
    }
}

TEST_F(SummaryPageTest, FailedRequestStillGivesAWholePage)
{
    const struct {
        const char* name;
        std::string answer; // empty: the backend cannot be reached
        const char* box;
    } cases[] = {
        {"error status", test::answerText("error\" error_message=\"No &lt;catalogue&gt;", richProducts),
         "\t<div class=\"msg-error\">No &lt;catalogue&gt;\n\t</div>\n\n"},
        {"unreachable", "", "\t<div class=\"msg-error\">backend unreachable for get_releases_list\n\t</div>\n\n"},
        {"wrong root", "<answer status=\"ok\"/>",
         "\t<div class=\"msg-error\">Bad response from backend: wrong root element.\n\t</div>\n\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        backend.failing = c.answer.empty();
        const HttpRequest r = show(c.answer);
        EXPECT_EQ(c.box, boxesOf(r.output));
        EXPECT_EQ(disabledActions, actionsOf(r.output));
        EXPECT_EQ(emptyTable, tableOf(r.output));
        EXPECT_FALSE(contains(r.output, "http-equiv=\"refresh\""));
        EXPECT_TRUE(r.outputEnded);
    }
}

TEST_F(SummaryPageTest, NoProductsWarnsNamingTheSystem)
{
    std::ostringstream system;
    system << Opsys();
    for (const std::string& inner : {std::string(), std::string("<products><product id=\"x\"/></products>")}) {
        SCOPED_TRACE(inner);
        const HttpRequest r = show(test::answerText("ok", inner));
        EXPECT_EQ("\t<div class=\"msg-warning\">" + webfront::noReleasesWarning(system.str()) + "\t</div>\n\n",
                  boxesOf(r.output));
        EXPECT_TRUE(contains(boxesOf(r.output), "<a href=\"preferences.html\">"));
        EXPECT_EQ(disabledActions, actionsOf(r.output));
        EXPECT_EQ(emptyTable, tableOf(r.output));
    }
}

// A product an interrupted run was changing, its packages all in place: the
// summary names the run and leads to the releases page that finishes it. A
// job of this session that failed is named as one that did not finish.
TEST_F(SummaryPageTest, AnInterruptedRunIsNamedAndInstallingStaysOpen)
{
    const std::string product = "<products><product id=\"plumwick\" name=\"Plumwick\" current_version=\"2.0\">"
                                "<releases><release id=\"plumwick-2.0\" action=\"update\" version=\"2.0\"/>"
                                "</releases>";
    const std::string notice = "\t<div class=\"msg-warning\">An earlier run of the installer was interrupted while "
                               "it was changing plumwick to release plumwick-2.0. The last step it completed: a "
                               "post-installation action. Ask for the same release again to finish what it left."
                               "\t</div>\n\n";
    const std::string unfinished =
        "\t<div class=\"msg-warning\">The installation of plumwick to release plumwick-2.0 did not finish. The last "
        "step it completed: none. What it left is marked on the components page; the next installation of the "
        "product carries it out unless you change it there.\t</div>\n\n";
    const struct {
        const char* what;
        std::string element;
        std::string boxes;
        bool installLink;
    } cases[] = {
        {"finished", "", "\n", false},
        {"interrupted", "<interrupted_run release_id=\"plumwick-2.0\" last_step=\"post-action\"/>", notice, true},
        {"failed in this session",
         "<interrupted_run release_id=\"plumwick-2.0\" last_step=\"none\" did_not_finish=\"true\"/>", unfinished,
         true},
        {"not marked true", "<interrupted_run release_id=\"plumwick-2.0\" last_step=\"post-action\" "
         "did_not_finish=\"yes\"/>", notice, true},
        {"incomplete element", "<interrupted_run last_step=\"post-action\"/>", "\n", false},
        {"its changes", "<interrupted_run release_id=\"plumwick-2.0\" last_step=\"none\"><install component=\"base\"/>"
         "<install component=\"we&lt;b\"/><remove component=\"mail\"/><remove/></interrupted_run>",
         "\t<div class=\"msg-warning\">An earlier run of the installer was interrupted while it was changing "
         "plumwick to release plumwick-2.0. The last step it completed: none. Ask for the same release again to "
         "finish what it left. The changes it was making: the installation of base, we&lt;b; the removal of mail."
         "\t</div>\n\n",
         true},
        {"a release the source does not offer",
         "<interrupted_run release_id=\"plumwick-9.9\" last_step=\"post-action\"/>",
         "\t<div class=\"msg-warning\">An earlier run of the installer was interrupted while it was changing "
         "plumwick to release plumwick-9.9. The last step it completed: a post-installation action. This source "
         "does not offer that release, so the run cannot be finished from it: installing another release of the "
         "product or removing the product closes this record.\t</div>\n\n",
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const HttpRequest r = show(test::answerText("ok", product + c.element + "</product></products>"));
        EXPECT_EQ(c.boxes, boxesOf(r.output));
        EXPECT_EQ(c.installLink, contains(actionsOf(r.output), "<a href=\"iup.html\">")) << actionsOf(r.output);
    }
}

TEST_F(SummaryPageTest, BadPageIsTheRedirectAlone)
{
    const HttpRequest r = show(test::answerText("bad_page", richProducts));
    EXPECT_EQ("HTTP/1.1 303 See Other\r\nLocation: /select_components.html\r\n\r\n", r.output);
    EXPECT_TRUE(r.outputEnded);
}

TEST_F(SummaryPageTest, MalformedWarningGivesTheErrorPageAndTheNextRequestIsServed)
{
    const HttpRequest r = show(test::answerText("ok", "<warning>a<b/>c</warning>" + std::string(richProducts)));
    EXPECT_EQ(std::string(htmlHeader) +
                  "\r\n<html>\r\n<head><title>Brimcore Installer</title></head>\r\n<body>\r\n"
                  "Internal error occured:<br>\r\nThere is not only text node in element &apos;warning&apos; "
                  "(row:2 col:24)<br>\r\n<hr>\r\n</body></html>\r\n",
              r.output);
    EXPECT_TRUE(r.outputEnded);

    const HttpRequest next = show(test::answerText("ok", richProducts));
    EXPECT_TRUE(contains(next.output, "<caption>Products summary:</caption>"));
}

TEST_F(SummaryPageTest, TenThousandProductsArriveWhole)
{
    std::string products = "<products>";
    for (int i = 0; i < 10000; ++i) {
        const std::string n = std::to_string(i);
        products += "<product id=\"p" + n + "\" name=\"Product " + n + "\" current_version=\"1.0\"><releases>"
                    "<release id=\"r\" action=\"upgrade\" version=\"2.0\" details_url=\"https://example.test/" + n +
                    "\"/></releases></product>";
    }
    const HttpRequest r = show(test::answerText("ok", products + "</products>"));
    EXPECT_GT(r.output.size(), 1u << 20);
    EXPECT_TRUE(contains(r.output, ">Product 9999 <span>v. 1.0</span>"));
    EXPECT_EQ("</html>\n", r.output.substr(r.output.size() - 8));
}

} // namespace
