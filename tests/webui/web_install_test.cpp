// A whole web session for real, in a throwaway root: the command loop runs in
// a copy of this process inside the root and answers a client on another
// thread, apt-get and dpkg install the demo product from a copy of the demo
// catalogue (with a password setting and an action that keeps the settings'
// export file), and the machine's APT configuration comes out as it went in.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include <unistd.h>

#include <boost/filesystem.hpp>

#include "catalogue/catalogue_hooks.h"
#include "common/error.h"
#include "common/messages.h"
#include "common/options.h"
#include "common/source_url.h"
#include "components/component_actions.h"
#include "params/text_substitution.h"
#include "run/bootstrapper_actions.h"
#include "sources/source_sys_std.h"
#include "common/log.h"
#include "support/temp_dir.h"
#include "support/apt_root_reason.h"
#include "support/throwaway_root.h"
#include "webui/loop_client.h"
#include "webui/web_ui_driver.h"
#include "webui/web_ui_transport.h"

namespace {

using test::ThrowawayRoot;

const char* const builtCatalogueInside = "/opt/plumwick-catalogue";
const char* const catalogueInside = "/srv/plumwick";
const char* const socketInside = "/tmp/web-loop/backend.socket";
// The password the session sets; nothing the session shows or logs may hold it.
const char* const password = "web-s3cret-pw";
// A password too short to be taken.
const char* const refusedPassword = "s3cr7x";
const char* const siteTitle = "Web Title 42";

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

int count(const std::string& text, const std::string& part)
{
    int n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++n;
    return n;
}

// The demo catalogue with an administrator's password among the settings and
// a last action that keeps a copy of the settings' export file; `slow` adds a
// first action that takes a minute.
void extendCatalogue(const std::string& directory, bool slow)
{
    const std::string descriptor = directory + "/plumwick/debian12-2.0.inf3";
    std::string text = test::TempDir::readFile(descriptor);
    const std::string settingsEnd = "</setting>\n      </settings>";
    text.replace(text.find(settingsEnd), settingsEnd.size(),
                 "</setting>\n        <setting id=\"admin_password\" type=\"password\" min-length=\"8\">"
                 "<name>Administrator's password</name></setting>\n      </settings>");
    const std::string postBase = "exec-cmd=\"echo 'post base 2.0' &gt;&gt; /var/lib/plumwick/actions.log\"/>";
    text.replace(text.find(postBase), postBase.size(),
                 postBase + "\n      <action sequence=\"post\" sequence-order=\"30\""
                            " exec-cmd=\"cp /root/plumwick.params /var/lib/plumwick/exported.params\"/>");
    if (slow) {
        const std::string prepBase = "<action sequence=\"prep\" sequence-order=\"0\"";
        text.replace(text.find(prepBase), 0,
                     "<action sequence=\"prep\" sequence-order=\"1\" exec-cmd=\"sleep 60\"/>\n      ");
    }
    FILE* file = std::fopen(descriptor.c_str(), "w");
    ASSERT_NE(nullptr, file);
    std::fputs(text.c_str(), file);
    std::fclose(file);
}

// The program's start-up as far as a web session needs it, inside the root;
// the session logs into `logFile`.
void prepareSession(const char* logFile, std::chrono::milliseconds idleLimit)
{
    ::setenv("PATH", "/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin", 1);
    ::setenv("APT_CONFIG", "/srv/apt-no-retries.conf", 1);
    if (::chdir("/root") != 0)
        throw std::runtime_error("no /root");
    Messages::setLocale("en_US");
    componenthooks::makeComponentActions().install(&makeBootstrapperActions);
    cataloguehooks::stdProductVersion().install(&SourceSysStd::getStdProductVersion);
    cataloguehooks::substituteVariables().install([](const std::string& text) {
        std::string expanded = text;
        substituteVariables(expanded);
        return expanded;
    });
    Options& options = Options::instance();
    options.source = SourceUrl(std::string(catalogueInside) + "/");
    options.aptKeyring = std::string(catalogueInside) + "/plumwick/repo/keyring.gpg";
    options.launchBrowser = false;
    options.selfUpgrade = false;
    WebUiTransport::socketDirectory = "/tmp/web-loop";
    WebUiTransport::idleLimit = idleLimit;
    // The job's console capture takes the log's capture stream: the session
    // logs into a file, at the level that shows whole requests and answers.
    Log::open(logFile, true);
    Log::fileLevel = 3;
    Log::consoleLevel = -1;
}

// The loop on a thread of its own, with a web server child that waits for SIGTERM.
class LoopThread {
public:
    LoopThread()
    {
        machine.webServer = [](int, const std::string&) {
            for (;;)
                ::pause();
            return 0;
        };
        machine.download = [](const std::string&) {};
        machine.restart = [](char**) {};
        machine.logSecurityMode = [] {};
        thread = std::thread([this] {
            try {
                driver::web_ui(machine);
                ending = "returned";
            } catch (const WebUiTransport::timeout&) {
                ending = "timeout";
            } catch (const error& e) {
                ending = "error: " + e.getText();
            } catch (...) {
                ending = "an exception";
            }
        });
    }
    // How the loop ended, once it has.
    std::string join()
    {
        thread.join();
        return ending;
    }

    // Every answer document so far, one per line.
    std::string everything;

    std::string ask(const std::string& command, const std::string& attributes = "", const std::string& body = "")
    {
        const std::string document =
            test::replyDocument(test::exchange(socketInside, test::commandRequest(command, attributes, body)));
        everything += document + "\n";
        return test::answerBody(document);
    }

private:
    driver::WebUiMachine machine;
    std::string ending = "still running";
    std::thread thread;
};

const std::string productSelection = "<products><product id=\"plumwick\" release_id=\"plumwick-2.0\" "
                                     "installation_type=\"typical\" customize=\"false\"/></products>";

std::string settings(const std::string& email, const std::string& secret)
{
    return std::string("<products><product id=\"plumwick\"><settings>") + "<setting id=\"site_title\" value=\"" +
           siteTitle + "\"/><setting id=\"admin_email\" value=\"" + email +
           "\"/><setting id=\"admin_password\" value=\"" + secret + "\"/></settings></product></products>";
}

// The browser's side of the session, inside the root: each step's outcome as
// a line of `out`.
int driveSession(std::string& out)
{
    const char* const logFile = "/root/web-session.log";
    prepareSession(logFile, std::chrono::seconds(120));
    LoopThread session;
    auto ask = [&session](const std::string& command, const std::string& attributes = "",
                          const std::string& body = "") { return session.ask(command, attributes, body); };

    const std::string releases = ask("get_releases_list", " session_id=\"b-1\"");
    out += std::string("releases: ") + (contains(releases, "plumwick-2.0") ? "listed" : releases) + "\n";
    const std::string selection = ask("product_selection", "", productSelection);
    out += "selection: " + selection + "\n";
    out += "page: " + ask("get_current_page") + "\n";
    // Two refused values in one request: both are marked, the rest applied.
    const std::string refused = ask("set_component_params", "", settings("not-an-email", refusedPassword));
    out += "refused status: " + std::string(contains(refused, "status=\"bad_values\"") ? "bad_values" : refused) +
           "\n";
    out += "refused marks: " + std::to_string(count(refused, "<error>")) + "\n";
    const std::string accepted = ask("set_component_params", "", settings("ops@example.org", password));
    out += "accepted: " + accepted + "\n";

    bool answeredWhileRunning = false;
    std::string progress;
    for (int i = 0; i < 240; ++i) {
        progress = ask("get_progress_delta");
        if (contains(progress, "status=\"completed\"") || contains(progress, "status=\"failed\""))
            break;
        answeredWhileRunning = answeredWhileRunning || contains(progress, "<console>") ||
                               contains(progress, "status=\"waiting\"") || contains(progress, "status=\"started\"");
        // Refused while the job runs.
        if (i == 0)
            out += "busy: " + ask("product_selection", "", "<products/>") + "\n";
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
    }
    out += std::string("answered while running: ") + (answeredWhileRunning ? "yes" : "no") + "\n";
    out += std::string("progress end: ") + (contains(progress, "status=\"completed\"") ? "completed" : progress) + "\n";
    ask("get_log", " size=\"1000000\"");
    std::string fresh;
    for (int i = 0; i < 20; ++i) {
        fresh = ask("get_releases_list", " session_id=\"b-1\"");
        if (!contains(fresh, "status=\"bad_page\""))
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
    }
    out += std::string("fresh releases: ") + (contains(fresh, "plumwick-2.0") ? "listed" : fresh) + "\n";
    out += "exit answer: " + test::exchange(socketInside, test::commandRequest("exit")) + "\n";
    out += "ending: " + session.join() + "\n";
    const std::string logged = test::TempDir::readFile(logFile);
    out += std::string("requests logged: ") + (contains(logged, "set_component_params") ? "yes" : "no") + "\n";
    for (const char* secret : {password, refusedPassword}) {
        out += std::string("password shown: ") + (contains(session.everything, secret) ? secret : "no") + "\n";
        out += std::string("password logged: ") + (contains(logged, secret) ? secret : "no") + "\n";
    }
    out += std::string("export held the web value: ") +
           (contains(test::TempDir::readFile("/var/lib/plumwick/exported.params"), siteTitle) ? "yes" : "no") + "\n";
    return 0;
}

// A session whose installation is slow: it outlives the idle time-out,
// refuses "exit", and stops on "cancel"; once it is over, silence ends the
// session.
int driveCancelledSession(std::string& out)
{
    prepareSession("/root/web-session.log", std::chrono::seconds(2));
    LoopThread session;
    session.ask("get_releases_list");
    session.ask("product_selection", "", productSelection);
    out += "accepted: " + session.ask("set_component_params", "", settings("ops@example.org", password)) + "\n";
    // Longer than the idle limit, while the job runs.
    std::this_thread::sleep_for(std::chrono::seconds(5));
    out += "page after silence: " + session.ask("get_current_page") + "\n";
    out += "exit while running: " + session.ask("exit") + "\n";
    out += "cancel: " + session.ask("cancel") + "\n";
    // No progress answer has shown the end yet: the release list waits once.
    out += "releases at the end: " + session.ask("get_releases_list") + "\n";
    const std::string progress = session.ask("get_progress");
    out += std::string("progress after cancel: ") + (contains(progress, "status=\"failed\"") ? "failed" : progress) +
           "\n";
    const std::string releases = session.ask("get_releases_list");
    out += std::string("releases after: ") + (contains(releases, "plumwick-2.0") ? "listed" : releases) + "\n";
    out += "ending: " + session.join() + "\n";
    return 0;
}

class WebInstall : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::string unavailable = test::aptRootUnavailableReason();
        if (!unavailable.empty())
            GTEST_SKIP() << unavailable;
        ASSERT_TRUE(boost::filesystem::exists(std::string(DEMO_CATALOGUE) + "/products.inf3"))
            << "the build makes the demo catalogue (target demo_catalogue)";
        const std::string copying = "cp -R '" + std::string(DEMO_CATALOGUE) + "' '" + copy.file("catalogue") + "'";
        ASSERT_EQ(0, std::system(copying.c_str()));
        extendCatalogue(copy.file("catalogue"), slowInstallation());
        root.bind(copy.file("catalogue"), builtCatalogueInside);
        const std::string setUp = std::string("cp -R ") + builtCatalogueInside + " " + catalogueInside +
                                  " && printf 'Acquire::Retries \"0\";\\n' > /srv/apt-no-retries.conf"
                                  " && { [ ! -e /etc/apt/sources.list ] ||"
                                  " mv /etc/apt/sources.list /etc/apt/sources.list.d/brim-test-machine.list; }";
        const ThrowawayRoot::Result made = root.command(setUp);
        ASSERT_EQ(0, made.status) << made.output;
        aptBefore = root.fingerprint({"/etc/apt"});
    }


    virtual bool slowInstallation() const { return false; }

    test::TempDir copy;
    ThrowawayRoot root;
    std::string aptBefore;
};

TEST_F(WebInstall, ASessionInstallsTheChosenReleaseInTheBackground)
{
    const ThrowawayRoot::Result session = root.run(driveSession, 300);
    ASSERT_EQ(0, session.status) << session.output << "\n" << root.console();
    const std::string& out = session.output;
    for (const char* line : {"releases: listed\n",
                             "page: <quillmate status=\"ok\"><page id=\"params\" /></quillmate>\n",
                             "refused status: bad_values\n", "refused marks: 2\n",
                             "accepted: <quillmate status=\"ok\" />\n",
                             "busy: <quillmate status=\"error\" error_message=\"background installation task in "
                             "progress&#x0A;\" error_class=\"internal\" />\n",
                             "answered while running: yes\n", "progress end: completed\n", "fresh releases: listed\n",
                             "exit answer: \n", "ending: returned\n", "requests logged: yes\n",
                             "export held the web value: yes\n"})
        EXPECT_TRUE(contains(out, line)) << line << "\n--- out\n" << out;
    // Neither the taken password nor the refused one.
    EXPECT_EQ(2, count(out, "password shown: no\n")) << out;
    EXPECT_EQ(2, count(out, "password logged: no\n")) << out;

    const std::string packages =
        root.command("dpkg-query -W -f='${db:Status-Abbrev}${Package} ${Version}\\n' 'plumwick-*' 2>/dev/null | "
                     "sed -n 's/^ii *//p' | LC_ALL=C sort")
            .output;
    EXPECT_EQ("plumwick-core 2.0-1\nplumwick-web 2.0-1\n", packages);
    EXPECT_EQ(aptBefore, root.fingerprint({"/etc/apt"}));
}

class SlowWebInstall : public WebInstall {
protected:
    bool slowInstallation() const override { return true; }
};

TEST_F(SlowWebInstall, OutlivesTheIdleTimeOutAndStopsOnCancel)
{
    const ThrowawayRoot::Result session = root.run(driveCancelledSession, 300);
    ASSERT_EQ(0, session.status) << session.output << "\n" << root.console();
    const std::string& out = session.output;
    for (const char* line :
         {"accepted: <quillmate status=\"ok\" />\n",
          "page after silence: <quillmate status=\"ok\"><page id=\"installation\" /></quillmate>\n",
          "exit while running: <quillmate status=\"error\" error_message=\"Unable to exit now. Background job is "
          "active\" error_class=\"user\" />\n",
          "cancel: <quillmate status=\"ok\" />\n",
          "releases at the end: <quillmate status=\"bad_page\"><page id=\"installation\" /></quillmate>\n",
          "progress after cancel: failed\n", "releases after: listed\n", "ending: timeout\n"})
        EXPECT_TRUE(contains(out, line)) << line << "\n--- out\n" << out
                                         << root.command("grep -v DEBUG /root/web-session.log | tail -40").output;
    EXPECT_EQ("", root.command("dpkg-query -W -f='${db:Status-Abbrev}\\n' 'plumwick-*' 2>/dev/null | grep '^ii'")
                      .output);
    EXPECT_EQ(aptBefore, root.fingerprint({"/etc/apt"}));
}

} // namespace
