#include "webfront/install_progress_page.h"

#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <tinyxml.h>

#include "common/messages.h"
#include "logged_in_gate.h"
#include "support/required_programs.h"
#include "support/temp_dir.h"
#include "webfront/percentage_service.h"
#include "webfront/progress_rows.h"

namespace {

const char* const htmlHeader =
    "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nX-Frame-Options: DENY\r\nCache-Control: no-store\r\n\r\n";
const char* const percentageHead =
    "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nPragma: No-cache\r\nCache-Control: post-check=0, pre-check=0, "
    "no-store, no-cache, must-revalidate, post-check=0, pre-check=0\r\n\r\n";
const char* const redirect = "HTTP/1.1 303 See Other\r\nLocation: /install_progress.html\r\n\r\n";

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

std::string product(const std::string& attributes, const std::string& children)
{
    return "<product " + attributes + ">" + children + "</product>";
}

std::string withStatus(const std::string& id, const std::string& status)
{
    return product("id=\"" + id + "\" name=\"N" + id + "\" action=\"install\" version=\"1.0\"",
                   "<progress status=\"" + status + "\" percentage=\"0\"/>");
}

PageValues valuesOf(const std::string& inner)
{
    TiXmlDocument document;
    document.Parse(("<quillmate status=\"ok\">" + inner + "</quillmate>").c_str());
    EXPECT_FALSE(document.Error()) << inner;
    PageValues values;
    webfront::setProgressValues(document.RootElement()->FirstChildElement(), values);
    return values;
}

// Whether the element with this id is rendered without the hiding style.
bool shown(const std::string& html, const std::string& id)
{
    const std::string::size_type at = html.find("id=\"" + id + "\"");
    if (at == std::string::npos)
        return false;
    const std::string tag = html.substr(at, html.find('>', at) - at);
    return !contains(tag, "display: none");
}

TEST(ProgressRows, HostileProductRow)
{
    Messages::setLocale("en_US");
    const PageValues values = valuesOf(
        "<products>" +
        product("id=\"x&quot;&gt;&lt;img src=x onerror=alert(1)&gt;'\" name=\"&lt;/script&gt;&lt;b&gt;N&lt;/b&gt;\" "
                "action=\"install\" version=\"1.0 &quot;beta&quot;\"",
                "<progress status=\"started\" percentage=\"0\"/>") +
        "</products>");
    const std::string id = "x&quot;&gt;&lt;img src=x onerror=alert(1)&gt;&#39;";
    EXPECT_EQ(
        "  <tr>\n"
        "    <th><div class=\"product\" style=\"background-image: url('/get_enabled_product_icon?prod_id="
        "x%22%3E%3Cimg%20src%3Dx%20onerror%3Dalert%281%29%3E%27');\">&lt;/script&gt;&lt;b&gt;N&lt;/b&gt; "
        "1.0 &quot;beta&quot;</div></th>\n"
        "    <td>\n"
        "      <span id=\"" + id + "_waiting\" class=\"note-wait\" style=\"display: none\">Waiting...</span>\n"
        "      <span id=\"" + id + "_ok\" class=\"note-ok\" style=\"display: none\">&nbsp;</span>\n"
        "      <span id=\"" + id + "_error\" class=\"note-error\" style=\"display: none\">&nbsp;</span>\n"
        "      <span id=\"" + id + "_inprogress\" class=\"note-wait\">In progress...</span>\n"
        "      <table id=\"" + id + "_progress\" class=\"gauge\" width=\"100%\" cellspacing=\"0\" "
        "style=\"display: none\"><tr>\n"
        "        <td><img src=\"/images/gauge/begin-empty.gif\" alt=\"\" id=\"" + id + "_start_image_empty\" />"
        "<img src=\"/images/gauge/begin-filled.gif\" alt=\"\" id=\"" + id + "_start_image_filled\" "
        "style=\"display: none\" /></td>\n"
        "        <td width=\"0%\" class=\"bar-filled\" id=\"" + id + "_filled_part\">"
        "<img src=\"/images/gauge/empty.gif\" alt=\"0% completed\" id=\"" + id + "_empty_half1\" />"
        "<img src=\"/images/gauge/fill.gif\" alt=\"0% completed\" id=\"" + id + "_filled_half1\" "
        "style=\"display: none\" /></td>\n"
        "        <td width=\"100%\" class=\"bar-empty\" id=\"" + id + "_empty_part\">"
        "<img src=\"/images/gauge/empty.gif\" alt=\"100% to go\" id=\"" + id + "_empty_half2\" />"
        "<img src=\"/images/gauge/fill.gif\" alt=\"100% to go\" id=\"" + id + "_filled_half2\" "
        "style=\"display: none\" /></td>\n"
        "        <td><img src=\"/images/gauge/end-empty.gif\" alt=\"\" id=\"" + id + "_end_image_empty\" />"
        "<img src=\"/images/gauge/end-filled.gif\" alt=\"\" id=\"" + id + "_end_image_filled\" "
        "style=\"display: none\" /></td>\n"
        "      </tr></table>\n"
        "    </td>\n"
        "  </tr>\n",
        values.at("products_status"));
    // Only "waiting" and "in_progress" hold the OK button back.
    EXPECT_EQ(0u, values.count("successor_visibility"));
}

TEST(ProgressRows, StatusesShowTheirNoteAndHoldTheButton)
{
    Messages::setLocale("en_US");
    const struct {
        const char* status;
        const char* shownSuffix; // empty: nothing shown
        bool holdsButton;
    } cases[] = {
        {"waiting", "_waiting", true},  {"started", "_inprogress", false}, {"in_progress", "_progress", true},
        {"completed", "_ok", false},    {"failed", "_error", false},       {"paused", "", false},
    };
    const char* const suffixes[] = {"_waiting", "_ok", "_error", "_inprogress", "_progress"};
    for (const auto& c : cases) {
        const PageValues values = valuesOf("<products>" + withStatus("p", c.status) + "</products>");
        for (const char* suffix : suffixes) {
            const bool expected = std::string(c.shownSuffix) == suffix;
            EXPECT_EQ(expected, shown(values.at("products_status"), std::string("p") + suffix))
                << c.status << " " << suffix;
        }
        EXPECT_EQ(c.holdsButton ? 1u : 0u, values.count("successor_visibility")) << c.status;
    }

    // One product waiting and one done: the button stays hidden, each row
    // shows its own note and no gauge.
    const PageValues mixed =
        valuesOf("<products>" + withStatus("a", "waiting") + withStatus("b", "completed") + "</products>");
    EXPECT_EQ("style=\"display:none\"", mixed.at("successor_visibility"));
    EXPECT_TRUE(shown(mixed.at("products_status"), "a_waiting"));
    EXPECT_TRUE(shown(mixed.at("products_status"), "b_ok"));
    EXPECT_FALSE(shown(mixed.at("products_status"), "a_progress"));
    EXPECT_FALSE(shown(mixed.at("products_status"), "b_progress"));
}

TEST(ProgressRows, IncompleteProductsGetNoRow)
{
    Messages::setLocale("en_US");
    const char* const products[] = {
        "<product name=\"N\" action=\"install\" version=\"1\"><progress status=\"waiting\"/></product>",
        "<product id=\"a\" action=\"install\" version=\"1\"><progress status=\"waiting\"/></product>",
        "<product id=\"a\" name=\"N\" version=\"1\"><progress status=\"waiting\"/></product>",
        "<product id=\"a\" name=\"N\" action=\"install\"><progress status=\"waiting\"/></product>",
        "<product id=\"a\" name=\"N\" action=\"install\" version=\"1\"/>",
        "<product id=\"a\" name=\"N\" action=\"install\" version=\"1\"><other/></product>",
        "<product id=\"a\" name=\"N\" action=\"install\" version=\"1\"><progress status=\"waiting\"/>"
        "<progress percentage=\"9\"/></product>",
    };
    for (const char* p : products) {
        const PageValues values = valuesOf(std::string("<products>") + p + "</products>");
        EXPECT_EQ(0u, values.count("products_status")) << p;
        EXPECT_EQ(0u, values.count("successor_visibility")) << p;
    }
}

TEST(ProgressRows, CaptionConsoleAndOrder)
{
    Messages::setLocale("en_US");
    EXPECT_TRUE(valuesOf("").empty());
    const PageValues values = valuesOf("<console>first&lt;br /&gt;&#x0A;</console><products>" +
                                       withStatus("a", "started") + "</products><products>" +
                                       withStatus("b", "started") + "</products><console/><console>second</console>");
    EXPECT_EQ("Processed products:", values.at("progress_caption"));
    // The backend has escaped the console for the page already.
    EXPECT_EQ("first<br />\nsecond", values.at("console_content"));
    const std::string rows = values.at("products_status");
    EXPECT_LT(rows.find("id=\"a_ok\""), rows.find("id=\"b_ok\""));
}

class ProgressPageTest : public ::testing::Test {
protected:
    void SetUp() override { Messages::setLocale("en_US"); }

    HttpRequest call(void (*handler)(HttpRequest&, webfront::SessionGate&), const std::string& path,
                     bool loggedIn = true)
    {
        site.backend.requests.clear();
        site.backend.commands.clear();
        HttpRequest r = site.request(loggedIn ? site.sessionId : "", path);
        handler(r, site.gate);
        EXPECT_TRUE(r.outputEnded);
        return r;
    }

    HttpRequest page(bool loggedIn = true)
    {
        return call(webfront::showInstallProgressPage, "/install_progress.html", loggedIn);
    }
    HttpRequest percentage(bool loggedIn = true)
    {
        return call(webfront::showPercentage, "/percentage.html", loggedIn);
    }

    test::LoggedInGate site;
};

TEST_F(ProgressPageTest, RendersTheRowsAndTheConsole)
{
    site.backend.answers["get_progress"] = test::answerText(
        "ok", "<products>" + withStatus("a", "waiting") + "</products>" +
                  "<console>&lt;b&gt;as sent&lt;/b&gt;&lt;br /&gt;&#x0A;</console>");
    const HttpRequest r = page();
    ASSERT_EQ(0u, r.output.find(htmlHeader)) << r.output;
    EXPECT_EQ(std::vector<std::string>{"<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>\n"
                                       "<request><command value=\"get_progress\" /></request>"},
              site.backend.requests);
    EXPECT_TRUE(contains(r.output, "<title>Brimcore Products Installer</title>"));
    EXPECT_TRUE(contains(r.output, "<caption>Processed products:</caption>"));
    EXPECT_TRUE(contains(r.output, "<div id=\"console_content\"><b>as sent</b><br />\n</div>"));
    EXPECT_TRUE(contains(r.output, "<div id=\"successor\" class=\"button-container simple\" "
                                   "style=\"display:none\">"));
    EXPECT_TRUE(contains(r.output, "<span id=\"a_waiting\" class=\"note-wait\">Waiting...</span>"));
    EXPECT_TRUE(contains(r.output, "<a href=\"/log.html\">"));
    EXPECT_FALSE(contains(r.output, "evalJSON("));

    BRIM_REQUIRE_PROGRAMS("xmllint");
    test::TempDir dir;
    const std::string path = dir.write("progress.html", r.output.substr(std::string(htmlHeader).size()));
    EXPECT_EQ(0, std::system(("xmllint --html --noout " + path + " 2>&1").c_str()));
}

TEST_F(ProgressPageTest, FailedExchangeShowsTheErrorAlone)
{
    site.backend.failing = true;
    const HttpRequest r = page();
    ASSERT_EQ(0u, r.output.find(htmlHeader)) << r.output;
    EXPECT_TRUE(contains(r.output, "<div class=\"msg-error\">backend unreachable for get_progress"));
    EXPECT_TRUE(contains(r.output, "<caption></caption>"));
    EXPECT_TRUE(contains(r.output, "<div id=\"console_content\"></div>"));
    EXPECT_TRUE(contains(r.output, "<div id=\"successor\" class=\"button-container simple\" >"));
}

TEST_F(ProgressPageTest, PercentageAnswersJson)
{
    site.backend.answers["get_progress_delta"] = test::answerText(
        "ok", "<products>" + withStatus("a", "in_progress") + "</products><console>\"x\"</console>");
    const HttpRequest r = percentage();
    EXPECT_EQ(std::string(percentageHead) +
                  "[[{\"prodId\":\"a\",\"status\":\"in_progress\",\"percentage\":\"0\"}],[{\"output\":\"x\"}]]",
              r.output);
    EXPECT_EQ(std::vector<std::string>{"<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>\n"
                                       "<request><command value=\"get_progress_delta\" /></request>"},
              site.backend.requests);

    // A failed exchange ends the script's polling.
    site.backend.answers["get_progress_delta"] = test::answerText("error\" error_message=\"broken");
    EXPECT_EQ(std::string(percentageHead) + "[]", percentage().output);
    site.backend.failing = true;
    EXPECT_EQ(std::string(percentageHead) + "[]", percentage().output);
}

TEST_F(ProgressPageTest, NoJobRedirectsAndNoSessionMeetsTheGate)
{
    site.backend.answers["get_progress"] = test::answerText("bad_page");
    site.backend.answers["get_progress_delta"] = test::answerText("bad_page");
    EXPECT_EQ(redirect, page().output);
    EXPECT_EQ(redirect, percentage().output);

    for (const HttpRequest& r : {page(false), percentage(false)}) {
        EXPECT_EQ("HTTP/1.1 200 OK\r\n\r\nlogin page", r.output);
    }
    EXPECT_TRUE(site.backend.commands.empty());
}

} // namespace
