// The installation progress page in headless Chromium: the fake server
// renders the page from a "get_progress" answer and answers the page's polls
// from numbered "get_progress_delta" answers, in turn; progress_scenarios.js
// plays one scenario and prints what the browser saw.

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include <tinyxml.h>

#include "browser_fixture.h"
#include "common/messages.h"
#include "common/quoting.h"

namespace {

struct ProductState {
    std::string id;
    std::string status;
    std::string percentage;
};

// A progress answer printed as the backend prints it (control bytes as
// character references); `console` is the element's text as the backend
// makes it for the command, none when empty.
std::string progressAnswer(const std::vector<ProductState>& products, const std::string& console)
{
    TiXmlElement root("quillmate");
    root.SetAttribute("status", "ok");
    TiXmlElement list("products");
    for (const ProductState& state : products) {
        TiXmlElement product("product");
        product.SetAttribute("id", state.id);
        product.SetAttribute("name", "Product " + state.id);
        product.SetAttribute("action", "install");
        product.SetAttribute("version", "2.0");
        TiXmlElement progress("progress");
        progress.SetAttribute("status", state.status);
        progress.SetAttribute("percentage", state.percentage);
        product.InsertEndChild(progress);
        list.InsertEndChild(product);
    }
    root.InsertEndChild(list);
    if (!console.empty()) {
        TiXmlElement element("console");
        element.InsertEndChild(TiXmlText(console));
        root.InsertEndChild(element);
    }
    TiXmlPrinter printer;
    printer.SetStreamPrinting();
    root.Accept(&printer);
    return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>\n" + printer.Str() + "\n";
}

// The whole console as "get_progress" sends it: escaped, line feeds as
// "<br />" and a line feed.
std::string pageConsole(const std::string& captured)
{
    std::string text;
    for (char c : captured) {
        switch (c) {
        case '&': text += "&amp;"; break;
        case '<': text += "&lt;"; break;
        case '>': text += "&gt;"; break;
        case '\n': text += "<br />\n"; break;
        default: text += c;
        }
    }
    return text;
}

class ProgressBrowserTest : public test::BrowserTest {
protected:
    void SetUp() override
    {
        test::BrowserTest::SetUp();
        answer("get_current_page", test::answerText("ok", "<page id=\"installation\"/>"));
    }

    std::map<std::string, std::string> play(const std::string& scenario)
    {
        std::map<std::string, std::string> seen = test::BrowserTest::play(scenario);
        EXPECT_EQ("0", seen["page_errors"]);
        EXPECT_EQ("0", seen["dialogs"]);
        return seen;
    }
};

// The page came up with nothing running: the OK button shows from the start,
// and an empty answer ends the polling with the rows as they were.
TEST_F(ProgressBrowserTest, EmptyAnswerStopsThePolling)
{
    answer("get_progress", progressAnswer({{"a", "started", "0"}}, "started<br />\n"));
    answer("get_progress_delta", test::answerText("ok"));
    std::map<std::string, std::string> seen = play("progress_empty_answer");
    EXPECT_EQ("/install_progress.html", seen["path"]);
    EXPECT_EQ("block", seen["successor_at_load"]);
    EXPECT_EQ("1", seen["polls"]);
    EXPECT_EQ("block", seen["successor"]);
    EXPECT_EQ("block", seen["row_note"]);
    EXPECT_EQ("none", seen["success_box"]);
    EXPECT_EQ("none", seen["error_note"]);
    EXPECT_EQ("none", seen["inactivity_note"]);
    EXPECT_EQ("block", seen["console"]);
}

TEST_F(ProgressBrowserTest, FailedProductShowsTheErrorNote)
{
    answer("get_progress", progressAnswer({{"a", "waiting", "0"}, {"b", "waiting", "0"}}, pageConsole("begun\n")));
    answer("get_progress_delta.1",
           progressAnswer({{"a", "in_progress", "50"}, {"b", "waiting", "0"}},
                          quoteJsHtml("<img src=x onerror=\"window.__xss=1\">\n")));
    answer("get_progress_delta.2",
           progressAnswer({{"a", "failed", "50"}, {"b", "completed", "100"}}, quoteJsHtml("it failed\n")));
    std::map<std::string, std::string> seen = play("progress_failed_product");
    EXPECT_EQ("2", seen["polls"]);
    EXPECT_EQ("block", seen["error_note"]);
    EXPECT_EQ("block", seen["console"]);
    EXPECT_EQ("none", seen["msg_success"]);
    EXPECT_EQ("block", seen["successor"]);
    EXPECT_EQ("block", seen["inactivity_note"]);
    EXPECT_EQ("none", seen["progress_indicator"]);
    EXPECT_EQ("block", seen["a_error"]);
    EXPECT_EQ("none", seen["a_progress"]);
    EXPECT_EQ("block", seen["b_ok"]);
    EXPECT_EQ("/log.html", seen["log_link"]);
    EXPECT_EQ("begun\\n<img\u00a0src=x\u00a0onerror=\"window.__xss=1\">\\nit\u00a0failed\\n", seen["console_text"]);
    EXPECT_EQ("undefined", seen["xss_type"]);
    EXPECT_EQ("0", seen["injected_images"]);
}

// A product at 100 percent still runs: the gauge is full and the polling goes
// on; only "completed" ends it. The id needs escaping in the page and none in
// the script's lookups.
TEST_F(ProgressBrowserTest, FullGaugeKeepsPollingUntilCompleted)
{
    const std::string id = "it's \"odd\" </script>";
    answer("get_progress", progressAnswer({{id, "waiting", "0"}}, ""));
    answer("get_progress_delta.1", progressAnswer({{id, "in_progress", "100"}}, quoteJsHtml("")));
    answer("get_progress_delta.2", progressAnswer({{id, "in_progress", "100"}}, quoteJsHtml("")));
    answer("get_progress_delta.3", progressAnswer({{id, "completed", "100"}}, quoteJsHtml("done\n")));
    std::map<std::string, std::string> seen = play("progress_full_gauge");
    EXPECT_EQ("Product " + id + " 2.0", seen["row_name"]);
    EXPECT_EQ("100%", seen["filled_width"]);
    EXPECT_EQ("0%", seen["empty_width"]);
    EXPECT_EQ("4", seen["filled_images_shown"]);
    EXPECT_EQ("4", seen["empty_images_hidden"]);
    EXPECT_EQ("block", seen["gauge"]);
    EXPECT_EQ("none", seen["success_while_full"]);
    EXPECT_EQ("3", seen["polls"]);
    EXPECT_EQ("block", seen["row_ok"]);
    EXPECT_EQ("none", seen["console"]);
    EXPECT_EQ("block", seen["successor"]);
    EXPECT_EQ("none", seen["error_note"]);
}

// Each over a mebibyte once escaped, the page's log and one delta arrive
// whole and the delta still parses.
TEST_F(ProgressBrowserTest, LargeLogAndDeltaArriveWhole)
{
    const int count = 262144;
    answer("get_progress",
           progressAnswer({{"a", "waiting", "0"}}, pageConsole(std::string(count, '\n') + "END OF PAGE")));
    answer("get_progress_delta.1",
           progressAnswer({{"a", "in_progress", "10"}}, quoteJsHtml(std::string(count, ' ') + "END_OF_DELTA")));
    answer("get_progress_delta.2", progressAnswer({{"a", "completed", "100"}}, quoteJsHtml("")));
    std::map<std::string, std::string> seen = play("progress_large_log");
    EXPECT_GT(std::atol(seen["page_bytes"].c_str()), 1L << 20);
    EXPECT_EQ(std::to_string(count), seen["page_breaks"]);
    EXPECT_EQ("true", seen["page_end"]);
    EXPECT_EQ(std::to_string(count), seen["delta_blanks"]);
    EXPECT_GT(std::atol(seen["largest_answer"].c_str()), 1L << 20);
}

// A poll answered by the login page (the session ended: another login, a
// restart of the web server, an hour without a request) stops the polling and
// says so, with a way to the login page; the rows stay as they were.
TEST_F(ProgressBrowserTest, LostSessionLeadsToTheLogin)
{
    answer("get_progress", progressAnswer({{"a", "waiting", "0"}}, pageConsole("running\n")));
    answer("get_progress_delta", progressAnswer({{"a", "waiting", "0"}}, quoteJsHtml("")));
    std::map<std::string, std::string> seen = play("progress_lost_session");
    EXPECT_EQ("block", seen["session_note"]);
    EXPECT_EQ("0", seen["polls_after_note"]);
    EXPECT_EQ(Messages::getMessage("web_progress_session_ended"), seen["note_text"]);
    EXPECT_EQ("block", seen["a_waiting"]);
    EXPECT_EQ("none", seen["msg_success"]);
    EXPECT_EQ("none", seen["error_note"]);
    EXPECT_EQ("none", seen["successor"]);
    EXPECT_EQ("login page", seen["after_link"]);
}

// The web server child killed while a product runs: no answer at all. The
// page says the installer cannot be reached and keeps asking, less often.
TEST_F(ProgressBrowserTest, KilledWebServerKeepsThePageTrying)
{
    answer("get_progress", progressAnswer({{"a", "waiting", "0"}}, pageConsole("running\n")));
    answer("get_progress_delta", progressAnswer({{"a", "waiting", "0"}}, quoteJsHtml("")));
    std::map<std::string, std::string> seen = play("progress_web_server_killed");
    EXPECT_EQ("block", seen["unreachable_note"]);
    EXPECT_EQ(Messages::getMessage("web_progress_unreachable"), seen["unreachable_text"]);
    // Tries at 1, 3 and 7 seconds after the first failure: more than one, fewer than once a second.
    const int polls = std::atoi(seen["polls_while_unreachable"].c_str());
    EXPECT_GE(polls, 2) << seen["polls_while_unreachable"];
    EXPECT_LE(polls, 4) << seen["polls_while_unreachable"];
    EXPECT_EQ("block", seen["a_waiting"]);
    EXPECT_EQ("none", seen["session_note"]);
    EXPECT_EQ("none", seen["msg_success"]);
    EXPECT_EQ("none", seen["error_note"]);
    EXPECT_EQ("none", seen["successor"]);
}

// A restart of the installer: the server is gone for a few seconds, then
// answers again without the browser's session, which leads to the login.
TEST_F(ProgressBrowserTest, RestartedServerLeadsToTheLogin)
{
    answer("get_progress", progressAnswer({{"a", "started", "0"}}, pageConsole("running\n")));
    answer("get_progress_delta", progressAnswer({{"a", "started", "0"}}, quoteJsHtml("")));
    std::map<std::string, std::string> seen = play("progress_server_restarted");
    EXPECT_EQ("block", seen["unreachable_note"]);
    EXPECT_GE(std::atoi(seen["polls_while_unreachable"].c_str()), 1);
    EXPECT_EQ("block", seen["session_note"]);
    EXPECT_EQ("none", seen["unreachable_note_after"]);
    EXPECT_EQ("none", seen["progress_indicator"]);
}

// Polls without a usable answer (a refused connection, an empty body, a text
// without a type) only delay the page: once the installer answers again the
// note goes and the progress is followed to its end.
TEST_F(ProgressBrowserTest, ProgressGoesOnOnceAnswersComeAgain)
{
    answer("get_progress", progressAnswer({{"a", "waiting", "0"}}, pageConsole("begun\n")));
    answer("get_progress_delta.1", progressAnswer({{"a", "in_progress", "50"}}, quoteJsHtml("half\n")));
    answer("get_progress_delta.2", progressAnswer({{"a", "completed", "100"}}, quoteJsHtml("done\n")));
    std::map<std::string, std::string> seen = play("progress_answers_again");
    EXPECT_EQ("block", seen["unreachable_note"]);
    EXPECT_EQ("5", seen["polls"]);
    EXPECT_EQ("none", seen["unreachable_note_after"]);
    EXPECT_EQ("block", seen["msg_success_after"]);
    EXPECT_EQ("block", seen["a_ok_after"]);
    EXPECT_EQ("block", seen["successor_after"]);
    EXPECT_EQ("none", seen["session_note_after"]);
    EXPECT_EQ("none", seen["error_note_after"]);
}

} // namespace
