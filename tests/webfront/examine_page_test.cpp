#include "webfront/examine_page.h"

#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <tinyxml.h>

#include "common/messages.h"
#include "logged_in_gate.h"
#include "support/required_programs.h"
#include "support/temp_dir.h"
#include "webfront/examine_answer.h"

namespace {

const char* const htmlHeader =
    "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nX-Frame-Options: DENY\r\nCache-Control: no-store\r\n\r\n";
const char* const redirect = "HTTP/1.1 303 See Other\r\nLocation: /install_progress.html\r\n\r\n";

const char* const issues =
    "<examine><warnings>"
    "<warning name=\"&lt;img src=x onerror=&quot;window.__xss=1&quot;&gt;\"><output>ignored</output>"
    "<error>Disk &lt;b&gt;low&lt;/b&gt;&#x0A;see https://example.test/disk?a=1&amp;b=2 now</error></warning>"
    "</warnings></examine>";

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

std::string between(const std::string& text, const std::string& from, const std::string& to)
{
    const std::size_t start = text.find(from);
    if (start == std::string::npos)
        return "(no " + from + ")";
    const std::size_t end = text.find(to, start + from.size());
    return text.substr(start + from.size(), end == std::string::npos ? std::string::npos : end - start - from.size());
}

TEST(ExamineAnswer, IssuesBox)
{
    Messages::setLocale("en_US");
    const struct {
        const char* name;
        const char* answer; // the element under the root
        const char* html;
    } cases[] = {
        {"no element", "", "<div class=\"msg-warning\">\n</div>\n"},
        {"no warnings", "<examine/>", "<div class=\"msg-warning\">\n</div>\n"},
        {"name only", "<examine><warnings><warning name='Space'/></warnings></examine>",
         "<div class=\"msg-warning\">\n<div class=\"warning-name\">Space</div>\n</div>\n"},
        {"empty error", "<examine><warnings><warning name='Space'><error/></warning>"
                        "<warning name='Mail'><error></error></warning></warnings></examine>",
         "<div class=\"msg-warning\">\n<div class=\"warning-name\">Space</div>\n"
         "<div class=\"warning-name\">Mail</div>\n</div>\n"},
        {"hostile name and message with breaks and an address", issues,
         "<div class=\"msg-warning\">\n"
         "<div class=\"warning-name\">&lt;img src=x onerror=&quot;window.__xss=1&quot;&gt;</div>\n"
         "<div>Disk &lt;b&gt;low&lt;/b&gt;<br/>\nsee <a href=\"https://example.test/disk?a=1&amp;b=2\" "
         "target=\"_blank\">https://example.test/disk?a=1&amp;b=2</a> now</div>\n"
         "</div>\n"},
        {"other children skipped, first warnings only",
         "<examine><note name='x'/><warnings><info name='skip'/><warning name='A'/></warnings>"
         "<warnings><warning name='B'/></warnings></examine>",
         "<div class=\"msg-warning\">\n<div class=\"warning-name\">A</div>\n</div>\n"},
    };
    for (const auto& c : cases) {
        TiXmlDocument document;
        document.Parse(("<quillmate>" + std::string(c.answer) + "</quillmate>").c_str());
        ASSERT_FALSE(document.Error()) << c.name;
        EXPECT_EQ(c.html, webfront::examineIssues(document.RootElement()->FirstChildElement())) << c.name;
    }
}

TEST(ExamineAnswer, OnlyExactlyTrueGoesOn)
{
    const struct {
        const char* form;
        bool ignore;
    } cases[] = {
        {"csrf_token=t&strong_yes=true", true}, {"strong_yes=TRUE", false}, {"strong_yes=1", false},
        {"strong_yes=true+", false},            {"strong_yes=", false},     {"csrf_token=t", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.ignore, webfront::ignoresIssues(c.form)) << c.form;
}

// As the backend's own tests send it: "examine" beside "command".
TEST(ExamineAnswer, ConfirmationRequest)
{
    EXPECT_EQ("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>\n"
              "<request><command value=\"set_pre_examine\" /><examine ignore=\"true\" /></request>\n",
              webfront::setPreExamineRequest(true));
    EXPECT_EQ("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>\n"
              "<request><command value=\"set_pre_examine\" /><examine ignore=\"false\" /></request>\n",
              webfront::setPreExamineRequest(false));
}

class ExaminePageTest : public ::testing::Test {
protected:
    void SetUp() override { Messages::setLocale("en_US"); }

    HttpRequest call(const std::string& method = "GET", const std::string& body = "")
    {
        site.backend.requests.clear();
        site.backend.commands.clear();
        HttpRequest r = site.request(site.sessionId, "/examine.html", method, body);
        webfront::showExaminePage(r, site.gate);
        EXPECT_TRUE(r.outputEnded);
        return r;
    }

    test::LoggedInGate site;
};

TEST_F(ExaminePageTest, GetShowsTheIssues)
{
    site.backend.answers["get_pre_examine"] = test::answerText("ok", issues);
    const HttpRequest r = call();
    ASSERT_EQ(0u, r.output.find(htmlHeader)) << r.output;
    EXPECT_EQ(std::vector<std::string>{"<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>\n"
                                       "<request><command value=\"get_pre_examine\" /></request>"},
              site.backend.requests);
    EXPECT_TRUE(contains(r.output, "<h1>Checking Components Before Updating</h1>"));
    EXPECT_TRUE(contains(r.output, "<div class=\"warning-name\">&lt;img src=x"));
    EXPECT_TRUE(contains(r.output, "<div class=\"label\">\n          <label><input type=\"checkbox\" "
                                   "class=\"chbox\" name=\"strong_yes\" value=\"true\" />"));
    EXPECT_TRUE(contains(r.output, "<input type=\"hidden\" name=\"csrf_token\" value=\"" + site.token + "\" />"));
    EXPECT_FALSE(contains(r.output, "error-description"));
    EXPECT_FALSE(contains(r.output, "<img"));

    BRIM_REQUIRE_PROGRAMS("xmllint");
    test::TempDir dir;
    const std::string path = dir.write("examine.html", r.output.substr(std::string(htmlHeader).size()));
    EXPECT_EQ(0, std::system(("xmllint --html --noout " + path + " 2>&1").c_str()));
}

TEST_F(ExaminePageTest, ConfirmedGoesOnWithTheRedirectAlone)
{
    site.backend.answers["set_pre_examine"] = test::answerText("ok");
    const HttpRequest r = call("POST", "strong_yes=true&csrf_token=" + site.token);
    EXPECT_EQ(redirect, r.output);
    EXPECT_EQ((std::vector<std::string>{"set_pre_examine", "get_current_page"}), site.backend.commands);
    EXPECT_EQ(webfront::setPreExamineRequest(true), site.backend.requests[0]);
}

TEST_F(ExaminePageTest, UnconfirmedAsksForTheBox)
{
    site.backend.answers["set_pre_examine"] = test::answerText("warning", issues);
    const HttpRequest r = call("POST", "strong_yes=TRUE&csrf_token=" + site.token);
    EXPECT_EQ(webfront::setPreExamineRequest(false), site.backend.requests.at(0));
    EXPECT_TRUE(contains(r.output, "<div class=\"warning-name\">&lt;img src=x"));
    EXPECT_TRUE(contains(r.output, "<div class=\"label form-error\">"));
    EXPECT_TRUE(contains(r.output, "<div class=\"error-description\">Select the check box to continue.</div>\n"));
}

TEST_F(ExaminePageTest, FailureShowsTheErrorBoxAndAnEmptyList)
{
    const struct {
        const char* name;
        const char* method;
        std::string answer; // empty: unreachable
        std::string box;
    } cases[] = {
        {"error on GET", "GET", test::answerText("error\" error_message=\"releases not selected yet"),
         "releases not selected yet"},
        {"unreachable on POST", "POST", "", "backend unreachable for set_pre_examine"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        site.backend.answers.erase("get_pre_examine");
        site.backend.answers.erase("set_pre_examine");
        if (!c.answer.empty())
            site.backend.answers["get_pre_examine"] = c.answer;
        const HttpRequest r = call(c.method, "csrf_token=" + site.token);
        ASSERT_EQ(0u, r.output.find(htmlHeader)) << r.output;
        EXPECT_EQ("\t<div class=\"msg-error\">" + c.box + "\n\t</div>\n\n",
                  between(r.output, "<div class=\"wrapper\">\n", "    <form"));
        EXPECT_TRUE(contains(r.output, "<div class=\"msg-warning\">\n</div>\n"));
        EXPECT_TRUE(contains(r.output, "<div class=\"label\">\n          <label>"));
    }
}

TEST_F(ExaminePageTest, BadPageRedirectsAlone)
{
    site.backend.answers["get_pre_examine"] = test::answerText("bad_page");
    EXPECT_EQ(redirect, call().output);
}

} // namespace
