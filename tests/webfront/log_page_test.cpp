#include "webfront/log_page.h"

#include <string>

#include <gtest/gtest.h>

#include "logged_in_gate.h"

namespace {

const char* const attachmentHeader = "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\n"
                                     "Content-Disposition: attachment; filename=brimcore-installation-log.txt\r\n\r\n";

class LogPageTest : public ::testing::Test {
protected:
    HttpRequest download(const std::string& answer)
    {
        site.backend.answers["get_log"] = answer;
        HttpRequest r = site.request(site.sessionId, "/log.html");
        webfront::downloadLog(r, site.gate);
        EXPECT_TRUE(r.outputEnded);
        return r;
    }

    test::LoggedInGate site;
};

TEST_F(LogPageTest, WithoutSessionTheGateAnswersAndTheBackendIsNotAsked)
{
    site.backend.answers["get_log"] = test::answerText("ok", "<log>secret</log>");
    HttpRequest r = site.request("", "/log.html");
    webfront::downloadLog(r, site.gate);
    EXPECT_EQ("HTTP/1.1 200 OK\r\n\r\nlogin page", r.output);
    EXPECT_TRUE(site.backend.requests.empty());
}

TEST_F(LogPageTest, TheFirstTextOfTheFirstLogIsTheAttachmentByteForByte)
{
    struct Case {
        const char* inner;
        const char* body;
    };
    const Case cases[] = {
        {"<log>line 1\n&lt;b&gt; &amp; \"2\"\r\n</log>", "line 1\n<b> & \"2\"\r\n"},
        {"<other>x</other><log>tail</log><log>second log</log>", "tail"},
        {"<log>one<br/>two</log>", "one"},
        {"<log><br/>after an element</log>", "after an element"},
        // Nothing to save: the answer ends empty.
        {"<log/>", nullptr},
        {"<log><br/></log>", nullptr},
        {"<other>x</other>", nullptr},
    };
    for (const Case& c : cases) {
        const HttpRequest r = download(test::answerText("ok", c.inner));
        EXPECT_EQ(c.body ? attachmentHeader + std::string(c.body) : std::string(), r.output) << c.inner;
    }
    ASSERT_FALSE(site.backend.requests.empty());
    EXPECT_EQ("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>\n"
              "<request>  <command value=\"get_log\" size=\"1000000\" /></request>",
              site.backend.requests[0]);
}

TEST_F(LogPageTest, NoJobRedirectsToTheCurrentPage)
{
    const HttpRequest r = download(test::answerText("bad_page"));
    EXPECT_EQ(0u, r.output.find("HTTP/1.1 303 See Other\r\nLocation: /")) << r.output;
    EXPECT_EQ((std::vector<std::string>{"get_log", "get_current_page"}), site.backend.commands);
}

TEST_F(LogPageTest, FailedExchangeIsPlainTextWithItsMessage)
{
    const HttpRequest r = download("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>\n"
                                   "<quillmate status=\"error\" error_message=\"no &lt;log&gt; today\" "
                                   "error_class=\"user\"></quillmate>\n");
    EXPECT_EQ(0u, r.output.find("HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\n\r\n")) << r.output;
    EXPECT_NE(std::string::npos, r.output.find("no <log> today")) << r.output;

    site.backend.failing = true;
    HttpRequest broken = site.request(site.sessionId, "/log.html");
    webfront::downloadLog(broken, site.gate);
    EXPECT_EQ(0u, broken.output.find("HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\n\r\n"));
    EXPECT_NE(std::string::npos, broken.output.find("backend unreachable for get_log")) << broken.output;
}

} // namespace
