// The web backend's command loop in this process over a real socket: a client
// on the test's thread sends framed requests and reads the answers, the loop
// runs on a thread of its own, and the web server child is a stand-in that
// waits for SIGTERM.
#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include <boost/filesystem.hpp>

#include "catalogue/catalogue_hooks.h"
#include "common/error.h"
#include "common/error_kinds.h"
#include "common/log.h"
#include "common/messages.h"
#include "common/options.h"
#include "common/source_url.h"
#include "reporters/reporter.h"
#include "run/self_upgrade.h"
#include "run/self_upgrade_record.h"
#include "system/curl_downloader.h"
#include "system/proxy_settings.h"
#include "support/file_copy.h"
#include "support/log_capture.h"
#include "support/loopback.h"
#include "support/temp_dir.h"
#include "webui/answer_text.h"
#include "webui/loop_client.h"
#include "webui/loop_fixture.h"
#include "webui/web_ui_driver.h"
#include "webui/web_ui_transport.h"

using std::chrono::milliseconds;
using std::chrono::seconds;

namespace {

const std::string demoSource = test::demoCatalogueSource();
using test::plainOk;

class WebLoop : public test::InProcessLoop {};

// `message` as printed: XML-escaped, with the error's final line break.
std::string errorAnswer(const std::string& message, const std::string& errorClass)
{
    return "<quillmate status=\"error\" error_message=\"" + message + "&#x0A;\" error_class=\"" + errorClass + "\" />";
}

std::string pageAnswer(const char* status, const char* page)
{
    return std::string("<quillmate status=\"") + status + "\"><page id=\"" + page + "\" /></quillmate>";
}

TEST_F(WebLoop, WithoutACatalogueEveryCommandGetsItsRefusal)
{
    start();
    const std::string noCatalogue = ask("get_releases_list");
    EXPECT_NE(std::string::npos, noCatalogue.find("status=\"error\"")) << noCatalogue;
    EXPECT_NE(std::string::npos, noCatalogue.find("error_class=\"internal\"")) << noCatalogue;
    EXPECT_NE(std::string::npos, noCatalogue.find("nowhere")) << noCatalogue;

    // The recorded failure answers every command with a failure check.
    for (const char* command : {"product_selection", "get_components_list", "get_pre_examine",
                                "get_components_settings", "get_components_for_update"})
        EXPECT_EQ(noCatalogue, ask(command, "", "<products/>")) << command;

    const struct {
        const char* command;
        std::string answer;
    } cases[] = {
        {"get_current_page", pageAnswer("ok", "releases")},
        {"get_progress", pageAnswer("bad_page", "releases")},
        {"get_progress_delta", pageAnswer("bad_page", "releases")},
        {"get_log", pageAnswer("bad_page", "releases")},
        {"cancel", pageAnswer("bad_page", "releases")},
        {"component_selection", pageAnswer("bad_page", "releases")},
        {"set_component_params", pageAnswer("bad_page", "releases")},
        {"another_command", errorAnswer("not implemented yet", "internal")},
        {"no_such_thing", errorAnswer("Unknown command &apos;no_such_thing&apos;", "internal")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.answer, ask(c.command)) << c.command;
    // No catalogue, no icon.
    EXPECT_NE(std::string::npos, ask("get_product_icon").find("error_class=\"internal\""));

    EXPECT_EQ(plainOk, ask("clear"));
    EXPECT_EQ("", send("<request><command value=\"exit\"/></request>"));
    EXPECT_EQ("returned", finish());
}

TEST_F(WebLoop, RequestsThatAreNoCommandGetTheirErrors)
{
    start();
    const struct {
        std::string request;
        std::string answer;
    } cases[] = {
        {"", errorAnswer("no XML root node in request package", "internal")},
        {"<request><command", errorAnswer("no XML root node in request package", "internal")},
        {"<requests><command value=\"exit\"/></requests>",
         errorAnswer("XML root node in request must have named &apos;request&apos;.", "internal")},
        {"<request/>", "<quillmate status=\"error\" error_message=\"There is no child element &apos;command&apos; "
                       "in tag &apos;request&apos;\" error_class=\"user\" />"},
        {"<request><command/></request>", errorAnswer("Unknown command &apos;&apos;", "internal")},
    };
    for (const auto& c : cases) {
        const std::string reply = send(c.request);
        const std::size_t lineEnd = reply.find('\n');
        ASSERT_NE(std::string::npos, lineEnd) << c.request;
        EXPECT_EQ(test::answerDeclaration + c.answer, reply.substr(lineEnd + 1)) << c.request;
    }
    EXPECT_EQ("", send("<request><command value=\"exit\"/></request>"));
    EXPECT_EQ("returned", finish());
}

TEST_F(WebLoop, ExitEndsTheLoopAndStopsTheWebServer)
{
    // The web server child keeps the secret; the backend lets it go.
    ::setenv("WEB_SECRET", "child-only", 1);
    start();
    EXPECT_EQ(pageAnswer("ok", "releases"), ask("get_current_page"));
    EXPECT_EQ(nullptr, std::getenv("WEB_SECRET"));
    const int pid = childPid();
    ASSERT_GT(pid, 0);
    EXPECT_EQ(0, ::kill(pid, 0));
    EXPECT_EQ("", send("<request><command value=\"exit\"/></request>"));
    EXPECT_EQ("returned", finish());
    EXPECT_NE(0, ::kill(pid, 0)) << "the web server child outlived the session";
    EXPECT_FALSE(boost::filesystem::exists(socketPath()));
}

TEST_F(WebLoop, AnIdleSessionEndsWithTheTimeOut)
{
    WebUiTransport::idleLimit = milliseconds(300);
    start();
    EXPECT_EQ("timeout", finish());
    const int pid = childPid();
    ASSERT_GT(pid, 0);
    EXPECT_NE(0, ::kill(pid, 0)) << "the web server child outlived the session";
}

TEST_F(WebLoop, AWebServerThatDiesEndsTheSessionWithASystemError)
{
    start();
    EXPECT_EQ(pageAnswer("ok", "releases"), ask("get_current_page"));
    const int pid = childPid();
    ASSERT_GT(pid, 0);
    ASSERT_EQ(0, ::kill(pid, SIGKILL));
    EXPECT_EQ("error (system): The web server ended unexpectedly (signal 9).\n", finish());
    // Collected, not left a zombie until the process ends.
    errno = 0;
    EXPECT_NE(0, ::kill(pid, 0));
    EXPECT_EQ(ESRCH, errno);
    EXPECT_FALSE(boost::filesystem::exists(socketPath()));
}

TEST_F(WebLoop, TheReleasesListComesFromTheCatalogue)
{
    Options::instance().source = SourceUrl(demoSource + "/");
    start();
    const std::string releases = ask("get_releases_list", " session_id=\"browser-7\"");
    EXPECT_NE(std::string::npos, releases.find("<quillmate status=\"ok\"><products ")) << releases;
    EXPECT_NE(std::string::npos, releases.find("plumwick-2.0")) << releases;
    // The id that lets a browser in stays in the loop, out of every child's environment.
    EXPECT_EQ(nullptr, std::getenv("QM_WEB_UI_SESSION_ID"));
    EXPECT_EQ("", send("<request><command value=\"exit\"/></request>"));
    EXPECT_EQ("returned", finish());
}

// A catalogue that needs a newer installer.
std::string upgradeCatalogue(const test::TempDir& temp)
{
    const std::string directory = temp.file("upgrade");
    boost::filesystem::create_directories(directory + "/plumwick");
    test::copyFile(demoSource + "/products.inf3", directory + "/products.inf3");
    std::string product = test::TempDir::readFile(demoSource + "/plumwick/product.inf3");
    product.replace(product.find("<keypackages>"), 0, "<required_installer version=\"999.0\"/>\n  ");
    temp.write("upgrade/plumwick/product.inf3", product);
    return directory + "/";
}

TEST_F(WebLoop, ASelfUpgradeAnswersFromItsDownloadThenRestartsWithTheBrowserSession)
{
    Options::instance().source = SourceUrl(upgradeCatalogue(temp));
    start();
    const std::string prepare = "<quillmate status=\"prepare_self_upgrade\" />";
    EXPECT_EQ(prepare, ask("get_releases_list", " session_id=\"browser-7\""));
    EXPECT_EQ(plainOk, ask("set_locale", "", "<locale name=\"de_DE\"/>"));
    EXPECT_EQ(prepare, ask("get_current_page"));
    downloadEnds = true;
    std::string answer;
    for (int i = 0; i < 100; ++i) {
        answer = ask("get_current_page");
        if (answer != prepare)
            break;
        std::this_thread::sleep_for(milliseconds(50));
    }
    EXPECT_EQ("<quillmate status=\"start_self_upgrade\" />", answer);
    EXPECT_EQ("restarted", finish());
    EXPECT_EQ("browser-7", restarted.sessionVariable);
    const std::vector<std::string>& arguments = restarted.arguments;
    bool webMode = false;
    for (const std::string& argument : arguments)
        webMode = webMode || argument == "webUI";
    EXPECT_TRUE(webMode) << "the restart keeps the web mode";
}

TEST_F(WebLoop, AFailedSelfUpgradeDownloadIsTheAnswer)
{
    Options::instance().source = SourceUrl(upgradeCatalogue(temp));
    downloadFails = true;
    downloadEnds = true;
    start();
    std::string answer;
    for (int i = 0; i < 100; ++i) {
        answer = ask("get_current_page");
        if (answer != "<quillmate status=\"prepare_self_upgrade\" />")
            break;
        std::this_thread::sleep_for(milliseconds(50));
    }
    const std::string failed =
        errorAnswer(Messages::getMessage("err_self_upgrade_failed") + "the mirror is gone", "user");
    EXPECT_EQ(failed, answer);
    // The failed download answers every command, "exit" too: only the idle
    // time-out ends such a session.
    EXPECT_EQ(failed, ask("exit"));
    WebUiTransport::idleLimit = milliseconds(300);
    ask("get_current_page");
    EXPECT_EQ("timeout", finish());
}

TEST_F(WebLoop, PasswordsInRequestsStayOutOfTheLog)
{
    start();
    const std::string preferences =
        "<preferences><proxy use=\"true\" host=\"proxy.example\" port=\"3128\"><auth use=\"true\" user=\"op\" "
        "password=\"proxy-s3cret\"/></proxy></preferences>";
    ask("set_preferences", "", preferences);
    ask("set_component_params", "",
        "<products><product id=\"p\"><settings><setting id=\"db_password\" value=\"param-s3cret\"/></settings>"
        "</product></products>");
    const std::string shown = ask("get_preferences");
    EXPECT_EQ("", send("<request><command value=\"exit\"/></request>"));
    EXPECT_EQ("returned", finish());
    applyProxySettings("", 3128, "", "");
    for (const char* secret : {"proxy-s3cret", "param-s3cret"}) {
        EXPECT_EQ(std::string::npos, log.text().find(secret)) << secret;
        EXPECT_EQ(std::string::npos, shown.find(secret)) << secret;
    }
    EXPECT_NE(std::string::npos, log.text().find("proxy.example")) << "the request was logged";
}

// A mirror whose URL carries a password, where nothing answers.
class WebLoopMirror : public WebLoop {
protected:
    WebLoopMirror() : savedPause(CurlDownloader::pauseBeforeRetry)
    {
        CurlDownloader::pauseBeforeRetry = [](int) {};
        const std::string host = "127.0.0.1:" + std::to_string(test::freeLoopbackPort());
        mirror = "http://joe:m1rror-pw@" + host + "/products/";
        shown = "http://joe@" + host + "/products/";
        Options::instance().source = SourceUrl(mirror);
    }
    ~WebLoopMirror() override
    {
        stop();
        CurlDownloader::pauseBeforeRetry = savedPause;
    }

    std::string mirror;
    std::string shown;

private:
    void (*savedPause)(int);
};

TEST_F(WebLoopMirror, TheMirrorsPasswordNeverComesBackAndAPortTypoComesBackMarked)
{
    start();
    EXPECT_EQ("<quillmate status=\"ok\"><preferences><source type=\"mirror\"><mirror src=\"" + shown +
                  "\" /><target path=\"" + temp.file("target") + "\" /></source><proxy use=\"false\" /></preferences>"
                  "</quillmate>",
              ask("get_preferences"));
    // The form as the page posts it back, with a port that is no number.
    const std::string posted = "<preferences><source type=\"mirror\"><mirror src=\"" + shown +
                               "\"/><source path=\"\"/><target path=\"/srv/dl\"/></source><proxy use=\"true\" "
                               "host=\"proxy.example\" port=\"31z8\"><auth use=\"false\" user=\"\" password=\"\"/>"
                               "</proxy></preferences>";
    EXPECT_EQ("<quillmate status=\"bad_values\"><preferences><source type=\"mirror\"><mirror src=\"" + shown +
                  "\" /><source path=\"\" /><target path=\"/srv/dl\" /></source><proxy use=\"true\" "
                  "host=\"proxy.example\" port=\"31z8\"><auth use=\"false\" user=\"\" password=\"\" />"
                  "<error>Invalid number format.</error></proxy></preferences></quillmate>",
              ask("set_preferences", "", posted));
    // Nothing was applied.
    EXPECT_NE(std::string::npos, ask("get_preferences").find("<proxy use=\"false\" />"));
    EXPECT_EQ("(no answer)", ask("exit"));
    EXPECT_EQ("returned", finish());
    EXPECT_EQ(std::string::npos, log.text().find("m1rror-pw"));
}

} // namespace
