#include "webfront/cancel_clear_pages.h"

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "logged_in_gate.h"

namespace {

typedef std::function<void(HttpRequest&, webfront::SessionGate&)> Handler;

const char* const refreshPage =
    "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nX-Frame-Options: DENY\r\nCache-Control: no-store\r\n\r\n"
    "<html>\r\n<head>\r\n<meta http-equiv=\"refresh\" content=\"0; url=/summary.html\">"
    "</head><body>\r\n</body></html>\r\n";

bool startsWith(const std::string& text, const std::string& start) { return text.compare(0, start.size(), start) == 0; }

class CancelClearTest : public ::testing::Test {
protected:
    HttpRequest call(const Handler& handler, const std::string& path, const std::string& cookie,
                     const std::string& method, const std::string& body = "")
    {
        HttpRequest r = site.request(cookie, path, method, body);
        handler(r, site.gate);
        EXPECT_TRUE(r.outputEnded);
        return r;
    }

    test::LoggedInGate site;
};

struct Page {
    const char* path;
    const char* command;
    Handler handler;
};

const Page pages[] = {
    {"/cancel.html", "cancel", [](HttpRequest& r, webfront::SessionGate& g) { webfront::handleCancel(r, g); }},
    {"/clear.html", "clear", [](HttpRequest& r, webfront::SessionGate& g) { webfront::handleClear(r, g); }},
};

TEST_F(CancelClearTest, NothingIsSentWithoutALoggedInPostWithItsToken)
{
    for (const Page& page : pages) {
        SCOPED_TRACE(page.path);
        site.backend.answers[page.command] = test::answerText("ok");
        site.backend.commands.clear();

        for (const char* method : {"GET", "POST"}) {
            const HttpRequest r = call(page.handler, page.path, "", method, "csrf_token=" + site.token);
            EXPECT_EQ("HTTP/1.1 200 OK\r\n\r\nlogin page", r.output);
        }
        EXPECT_TRUE(site.backend.commands.empty());

        // A link followed: on to the current page, nothing done.
        const HttpRequest get = call(page.handler, page.path, site.sessionId, "GET");
        EXPECT_EQ("HTTP/1.1 303 See Other\r\nLocation: /install_progress.html\r\n\r\n", get.output);
        EXPECT_EQ(std::vector<std::string>{"get_current_page"}, site.backend.commands);
        site.backend.commands.clear();

        for (const std::string& body : {std::string(), std::string("csrf_token=wrong"),
                                       "csrf_token=" + site.token.substr(1)}) {
            const HttpRequest post = call(page.handler, page.path, site.sessionId, "POST", body);
            EXPECT_TRUE(startsWith(post.output, "HTTP/1.1 403 Forbidden\r\n")) << post.output;
        }
        EXPECT_TRUE(site.backend.commands.empty());
    }
}

TEST_F(CancelClearTest, PostedCommandEndsOnSummaryOrCurrentPage)
{
    const std::string redirect = "HTTP/1.1 303 See Other\r\nLocation: /install_progress.html\r\n\r\n";
    const std::string cannotCancel =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>\n"
        "<quillmate status=\"error\" error_message=\"not canceled yet\" error_class=\"user\"></quillmate>\n";
    struct Case {
        const char* command;
        std::string answer; // empty: the exchange fails
        std::string response;
        std::vector<std::string> commands;
    };
    const Case cases[] = {
        {"cancel", test::answerText("ok"), refreshPage, {"cancel"}},
        {"cancel", test::answerText("bad_page"), redirect, {"cancel", "get_current_page"}},
        {"cancel", cannotCancel, redirect, {"cancel", "get_current_page"}},
        {"cancel", "", redirect, {"cancel", "get_current_page"}},
        {"clear", test::answerText("ok"), refreshPage, {"clear"}},
        {"clear", test::answerText("bad_page"), redirect, {"clear", "get_current_page"}},
        {"clear", cannotCancel, refreshPage, {"clear"}},
        {"clear", "", refreshPage, {"clear"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.command) + " answered " + c.answer);
        const Page& page = std::string(c.command) == "cancel" ? pages[0] : pages[1];
        site.backend.answers.erase(c.command);
        if (!c.answer.empty())
            site.backend.answers[c.command] = c.answer;
        site.backend.commands.clear();
        site.backend.requests.clear();
        const HttpRequest r = call(page.handler, page.path, site.sessionId, "POST", "csrf_token=" + site.token);
        EXPECT_EQ(c.response, r.output);
        EXPECT_EQ(c.commands, site.backend.commands);
        ASSERT_FALSE(site.backend.requests.empty());
        EXPECT_EQ("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>\n<request>  <command value=\"" +
                      std::string(c.command) + "\" /></request>",
                  site.backend.requests[0]);
    }
}

} // namespace
