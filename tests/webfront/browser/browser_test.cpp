// The front end in headless Chromium: the fake server serves the real pages
// over HTTPS from a table of backend answers, a node script plays one scenario
// through playwright-core and prints what the browser saw. Each scenario
// leaves a screenshot in the build tree.

#include <chrono>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <thread>

#include <boost/filesystem.hpp>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "support/loopback.h"
#include "support/peer_process.h"
#include "support/temp_dir.h"
#include "webfront/command_output.h"
#include "webfront/fake_backend_link.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

const char* const secret = "browsersecretbrowsersecr";

std::string shellQuoted(const std::string& word)
{
    std::string quoted = "'";
    for (char c : word)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// Why the browser cannot run here; empty when it can.
std::string missingTool()
{
    if (test::commandOutput("command -v node >/dev/null 2>&1").exitCode != 0)
        return "node is not installed";
    if (::access("/usr/bin/chromium", X_OK) != 0)
        return "/usr/bin/chromium is not installed";
    if (!boost::filesystem::exists(std::string(PLAYWRIGHT_CORE) + "/package.json"))
        return std::string("playwright-core is not installed in ") + PLAYWRIGHT_CORE +
               " (scripts/test installs it with npm)";
    return "";
}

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

class BrowserTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::string missing = missingTool();
        if (!missing.empty())
            GTEST_SKIP() << missing;
        boost::filesystem::create_directories(dir_.file("answers"));
        dir_.write("answers/get_current_page.xml", test::answerText("ok", "<page id=\"releases\"/>"));
    }

    void answer(const std::string& command, const std::string& text)
    {
        dir_.write("answers/" + command + ".xml", text);
    }

    // Starts the server, plays `scenario` and returns what the script printed.
    std::map<std::string, std::string> play(const std::string& scenario)
    {
        const int port = test::freeLoopbackPort();
        ::setenv("WEB_SECRET", secret, 1);
        test::PeerProcess server({FAKE_SERVER, std::to_string(port), dir_.file("cert.pem"), dir_.file("answers"),
                                  dir_.file("requests.log")},
                                 dir_.file("server.err"));
        ::unsetenv("WEB_SECRET");
        // The certificate's key takes a moment to make.
        for (int i = 0; i < 300 && !test::acceptsConnections(port); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        if (!test::acceptsConnections(port)) {
            ADD_FAILURE() << "the fake server did not listen: " << dir_.read("server.err");
            return {};
        }

        boost::filesystem::create_directories(SCREENSHOT_DIR);
        const std::string command = "timeout 120 node " + shellQuoted(SCENARIO_SCRIPT) + " " + shellQuoted(scenario) +
                                    " " + shellQuoted("https://127.0.0.1:" + std::to_string(port)) + " " +
                                    shellQuoted(secret) + " " +
                                    shellQuoted(std::string(SCREENSHOT_DIR) + "/" + scenario + ".png") + " " +
                                    shellQuoted(dir_.file("profile")) + " " + shellQuoted(PLAYWRIGHT_CORE) + " 2>" +
                                    shellQuoted(dir_.file("node.err"));
        const test::CommandOutput result = test::commandOutput(command);
        std::map<std::string, std::string> seen;
        std::istringstream lines(result.text);
        for (std::string line; std::getline(lines, line);) {
            const std::string::size_type equals = line.find('=');
            if (equals != std::string::npos)
                seen[line.substr(0, equals)] = line.substr(equals + 1);
        }
        EXPECT_EQ(0, result.exitCode) << result.text << dir_.read("node.err") << "\nserver:\n"
                                      << dir_.read("server.err");
        return seen;
    }

    test::TempDir dir_;
};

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

} // namespace
