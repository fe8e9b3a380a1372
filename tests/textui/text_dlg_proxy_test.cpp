#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/dialog.h"
#include "common/error.h"
#include "common/messages.h"
#include "page_screen.h"
#include "support/log_capture.h"
#include "textui/dlg_proxy.h"
#include "textui/scripted_console.h"
#include "textui/text_dlg_maker.h"

namespace {

const char* const proxyBody = "If you connect to the Internet through a proxy server, specify it here.\n"
                              "If the proxy server requires authentication, choose \"Use authentication\"\n"
                              "and enter your user name and password.\n\n"
                              "Current settings:\n";
const char* const proxyBottom = "\nN) Next page; P) Go back;  Q) Cancel installing;\n"
                                "S) Select proxy server; A) Use authentication;\n"
                                "Select the required action [N]: ";

Downloader::Proxy proxyOf(const std::string& host, int port, const std::string& user, const std::string& password)
{
    Downloader::Proxy proxy;
    proxy.host = host;
    proxy.port = port;
    proxy.user = user;
    proxy.password = password;
    return proxy;
}

// Shows the page made by the factory over `typed`; the page's data after it.
struct ProxyRun {
    ProxyRun(const Downloader::Proxy& start, const std::string& typed) : console(typed)
    {
        page = TextDlgMaker(console.console()).makeProxy(start);
    }
    int show() { return page->show(); }
    const Downloader::Proxy& proxy() const { return dynamic_cast<DlgProxy&>(*page).proxy; }

    test::ScriptedConsole console;
    std::unique_ptr<Dialog> page;
};

TEST(TextDlgProxy, GoldenFirstDrawings)
{
    test::NoClear noClear;
    const std::string header = test::pageHeader("HTTP Proxy Setup") + proxyBody;
    struct Case {
        Downloader::Proxy proxy;
        std::string settings;
    } cases[] = {
        {proxyOf("", 3128, "", ""), " Do not use proxy.\n"},
        // A user name left over from before says nothing without a host.
        {proxyOf("", 3128, "joe", "secret"), " Do not use proxy.\n"},
        {proxyOf("proxy.example.com", 8080, "", ""),
         " Use proxy at host:port proxy.example.com:8080\n Do not use proxy authentication.\n"},
        {proxyOf("10.0.0.1", 3128, "joe", "secret"),
         " Use proxy at host:port 10.0.0.1:3128\n Authenticate at proxy as user joe\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.settings);
        ProxyRun run(c.proxy, "n\n");
        EXPECT_EQ(Dialog::next, run.show());
        EXPECT_EQ(header + c.settings + proxyBottom, run.console.screen());
        EXPECT_EQ(c.proxy, run.proxy());
    }
}

TEST(TextDlgProxy, MenuKeys)
{
    test::NoClear noClear;
    test::LogCapture quiet(1);
    test::expectMenuKeys(
        {
            {"n\n", Dialog::next, 0},   {"\n", Dialog::next, 0},       {"p\n", Dialog::back, 0},
            {"q\n", Dialog::quit, 0},   {"3\n\nn\n", Dialog::next, 1}, {"t\n\nz\n\np\n", Dialog::back, 2},
        },
        proxyBottom, [](const textui::Console& console) {
            return TextDlgMaker(console).makeProxy(proxyOf("", 3128, "", ""))->show();
        });
}

TEST(TextDlgProxy, Actions)
{
    test::NoClear noClear;
    test::LogCapture quiet(1);
    struct Case {
        const char* what;
        Downloader::Proxy start;
        const char* typed;
        Downloader::Proxy end;
        std::string lastSettings; // the settings of the last drawing
    } cases[] = {
        {"empty port answer is 3128, not the current port", proxyOf("old.example.com", 8080, "", ""),
         "s\n10.0.0.1\n\nn\n", proxyOf("10.0.0.1", 3128, "", ""),
         " Use proxy at host:port 10.0.0.1:3128\n Do not use proxy authentication.\n"},
        {"host and port typed", proxyOf("", 3128, "", ""), "s\nproxy.example.com\n8080\nn\n",
         proxyOf("proxy.example.com", 8080, "", ""),
         " Use proxy at host:port proxy.example.com:8080\n Do not use proxy authentication.\n"},
        {"empty host switches the proxy off and keeps the rest", proxyOf("10.0.0.1", 8080, "joe", "Pw9x"),
         "s\n\nn\n", proxyOf("", 8080, "joe", "Pw9x"), " Do not use proxy.\n"},
        {"a refused host is asked again", proxyOf("", 3128, "", ""), "s\nlocalhost\n10.0.0.2\n3129\nn\n",
         proxyOf("10.0.0.2", 3129, "", ""),
         " Use proxy at host:port 10.0.0.2:3129\n Do not use proxy authentication.\n"},
        // A port outside 1-65535 is refused as a non-number is, and asked again.
        {"ports outside the range are asked again", proxyOf("", 3128, "", ""),
         "s\n10.0.0.1\n-5\n0\n65536\nabc\n65535\nn\n", proxyOf("10.0.0.1", 65535, "", ""),
         " Use proxy at host:port 10.0.0.1:65535\n Do not use proxy authentication.\n"},
        {"the lowest port", proxyOf("", 3128, "", ""), "s\n10.0.0.1\n1\nn\n", proxyOf("10.0.0.1", 1, "", ""),
         " Use proxy at host:port 10.0.0.1:1\n Do not use proxy authentication.\n"},
        {"user and password", proxyOf("10.0.0.1", 3128, "", ""), "a\njoe\nPw9x\nPw9x\nn\n",
         proxyOf("10.0.0.1", 3128, "joe", "Pw9x"),
         " Use proxy at host:port 10.0.0.1:3128\n Authenticate at proxy as user joe\n"},
        {"empty user answer keeps the user and asks the password again", proxyOf("10.0.0.1", 3128, "joe", "0ld9x"),
         "a\n\nN3w9x\nN3w9x\nn\n", proxyOf("10.0.0.1", 3128, "joe", "N3w9x"),
         " Use proxy at host:port 10.0.0.1:3128\n Authenticate at proxy as user joe\n"},
        {"no user: no password asked", proxyOf("", 3128, "", ""), "a\n\nn\n", proxyOf("", 3128, "", ""),
         " Do not use proxy.\n"},
        {"authentication without a host", proxyOf("", 3128, "", ""), "a\njoe\nPw9x\nPw9x\nn\n",
         proxyOf("", 3128, "joe", "Pw9x"), " Do not use proxy.\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ProxyRun run(c.start, c.typed);
        EXPECT_EQ(Dialog::next, run.show());
        EXPECT_EQ(c.end, run.proxy());
        const std::string screen = run.console.screen();
        const std::size_t last = screen.rfind("Current settings:\n");
        ASSERT_NE(std::string::npos, last);
        EXPECT_EQ(c.lastSettings + proxyBottom, screen.substr(last + 18));
        // The password never reaches the screen.
        if (!c.end.password.empty()) {
            EXPECT_EQ(std::string::npos, screen.find(c.end.password));
        }
    }
}

TEST(TextDlgProxy, PromptsOfTheActions)
{
    test::NoClear noClear;
    ProxyRun run(proxyOf("", 3128, "joe", ""), "s\nproxy.example.com\n\na\n\nPw9x\nPw9x\nn\n");
    EXPECT_EQ(Dialog::next, run.show());
    const std::string screen = run.console.screen();
    EXPECT_NE(std::string::npos, screen.find("Enter proxy host name (empty string means no proxy): "));
    EXPECT_NE(std::string::npos, screen.find("Enter proxy port number [3128]: "));
    EXPECT_NE(std::string::npos,
              screen.find("Enter user name (empty string means that authentication is not required) [joe]: "));
    EXPECT_NE(std::string::npos, screen.find("Enter password: "));
}

TEST(TextDlgProxy, EndOfInputInsideAnActionKeepsWhatChanged)
{
    test::NoClear noClear;
    ProxyRun run(proxyOf("", 3128, "", ""), "s\n10.0.0.1\n8080\na\njoe\n");
    test::expectUserLost([&] { run.show(); });
    EXPECT_EQ(proxyOf("10.0.0.1", 8080, "joe", ""), run.proxy());
}

} // namespace
