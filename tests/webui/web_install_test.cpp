// A whole web session for real, in a throwaway root: the command loop runs in
// a copy of this process inside the root and answers a client on another
// thread, apt-get and dpkg install the demo product from a copy of the demo
// catalogue (with a password setting and an action that keeps the settings'
// export file), and the machine's APT configuration comes out as it went in.
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include <boost/filesystem.hpp>

#include "common/messages.h"
#include "support/temp_dir.h"
#include "webui/web_install_fixture.h"

namespace {

using test::contains;
using test::count;
using test::LoopThread;
using test::prepareSession;
using test::productSelection;
using test::settings;
using test::siteTitle;
using test::socketInside;
using test::ThrowawayRoot;

const char* const password = test::webPassword;
// A password too short to be taken.
const char* const refusedPassword = "s3cr7x";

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
    // An installation type for the installed product is the operator's slip, not a failure of the session.
    out += "type for the installed: " + ask("product_selection", "", productSelection) + "\n";
    const std::string after = ask("get_releases_list", " session_id=\"b-1\"");
    out += std::string("releases after the slip: ") + (contains(after, "plumwick-2.0") ? "listed" : after) + "\n";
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

// Chooses release 2.0 and answers its settings: the installation starts.
void startInstallation(LoopThread& session, std::string& out)
{
    session.ask("get_releases_list");
    session.ask("product_selection", "", productSelection);
    out += "accepted: " + session.ask("set_component_params", "", settings("ops@example.org", password)) + "\n";
}

// A session whose installation is slow: it outlives the idle time-out,
// refuses "exit", and stops on "cancel"; once it is over, silence ends the
// session.
int driveCancelledSession(std::string& out)
{
    prepareSession("/root/web-session.log", std::chrono::seconds(2));
    LoopThread session;
    startInstallation(session, out);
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

// The slow first action goes on once this file exists.
const char* const actionGate = "/root/action-may-go-on";

// A session whose web server dies while the installation runs: the child is
// collected at once, the installation runs to its end, and then the session
// ends as after "exit", with a system error.
int driveOrphanedSession(std::string& out)
{
    prepareSession("/root/web-session.log", std::chrono::seconds(20));
    LoopThread session;
    startInstallation(session, out);
    for (int i = 0; i < 1200 && !boost::filesystem::exists(test::slowActionMark); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    out += std::string("installing: ") + (boost::filesystem::exists(test::slowActionMark) ? "yes" : "no") + "\n";

    const int pid = std::atoi(test::TempDir::readFile(test::webChildPidFile).c_str());
    out += std::string("killed: ") + (pid > 0 && ::kill(pid, SIGKILL) == 0 ? "yes" : "no") + "\n";
    bool collected = false;
    for (int i = 0; i < 300 && !collected; ++i) {
        collected = ::kill(pid, 0) != 0 && errno == ESRCH;
        if (!collected)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    out += std::string("collected while installing: ") + (collected ? "yes" : "no") + "\n";
    test::replaceFile(actionGate, "");
    out += "ending: " + session.join() + "\n";
    const std::string actions = test::TempDir::readFile("/var/lib/plumwick/actions.log");
    out += std::string("installation ended: ") + (contains(actions, "post base 2.0") ? "yes" : "no") + "\n";
    return 0;
}

// The plumwick packages dpkg lists installed, by name, a line each.
std::string listedPackages()
{
    std::string listed;
    FILE* query = ::popen("dpkg-query -W -f='${db:Status-Abbrev}${Package}\\n' 'plumwick-*' 2>/dev/null | "
                          "sed -n 's/^ii *//p' | LC_ALL=C sort",
                          "r");
    if (!query)
        return "(dpkg-query did not run)";
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, query))
        listed += buffer;
    ::pclose(query);
    return listed;
}

// Follows a job as the progress page does: one "get_progress", then a delta
// each half second until no product waits or runs. Tells what the first
// answer listed, whether an answer said the package tool had started, how
// the polling stopped and what dpkg listed at that moment.
void followAsThePage(LoopThread& session, std::string& out)
{
    std::string answer = session.ask("get_progress");
    out += std::string("first answer lists the product: ") + (contains(answer, "id=\"plumwick\"") ? "yes" : answer) +
           "\n";
    bool started = false;
    for (int i = 0; i < 240; ++i) {
        started = started || contains(answer, "status=\"started\"");
        if (!contains(answer, "status=\"waiting\"") && !contains(answer, "status=\"started\"") &&
            !contains(answer, "status=\"in_progress\""))
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        answer = session.ask("get_progress_delta");
    }
    out += std::string("started seen: ") + (started ? "yes" : "no") + "\n";
    const char* const ends[] = {"completed", "failed"};
    std::string end = "no product";
    for (const char* word : ends)
        if (contains(answer, std::string("status=\"") + word + "\""))
            end = word;
    out += "polling stopped on: " + end + "\n";
    out += "dpkg then listed: " + listedPackages() + "--\n";
}

// A session that installs every component of release 2.0.
int driveFullInstall(std::string& out)
{
    prepareSession("/root/web-install.log", std::chrono::seconds(120));
    LoopThread session;
    session.ask("get_releases_list", " session_id=\"b-3\"");
    session.ask("product_selection", "",
                "<products><product id=\"plumwick\" release_id=\"plumwick-2.0\" installation_type=\"full\" "
                "customize=\"false\"/></products>");
    out += "install: " + session.ask("set_component_params", "", settings("ops@example.org", password)) + "\n";
    std::string progress;
    for (int i = 0; i < 240 && !contains(progress, "status=\"completed\"") && !contains(progress, "status=\"failed\"");
         ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        progress = session.ask("get_progress_delta");
    }
    out += std::string("installed: ") + (contains(progress, "status=\"completed\"") ? "completed" : progress) + "\n";
    test::exchange(socketInside, test::commandRequest("exit"));
    session.join();
    return 0;
}

// On a system where the product is installed whole, a fresh session removes
// the mail component as the add/remove page asks it (the page posts the base
// component as to be installed: the tree marks it so).
int driveRemovalSession(std::string& out)
{
    prepareSession("/root/web-session.log", std::chrono::seconds(120));
    LoopThread session;
    session.ask("get_releases_list", " session_id=\"b-3\"");
    const std::string tree = session.ask("get_components_for_update");
    out += std::string("mail offered for removal: ") +
           (contains(tree, "id=\"mail\"") && contains(tree, "uninstall_support=\"true\"") ? "yes" : tree) + "\n";
    out += "removal: " +
           session.ask("component_selection", "",
                       "<products><product id=\"plumwick\"><components><component id=\"base\" state=\"install\"/>"
                       "<component id=\"web\" state=\"leave\"/><component id=\"mail\" state=\"remove\"/>"
                       "</components></product></products>") +
           "\n";
    out += "page: " + session.ask("get_current_page") + "\n";
    followAsThePage(session, out);
    out += "exit answer: " + test::exchange(socketInside, test::commandRequest("exit")) + "\n";
    out += "ending: " + session.join() + "\n";
    return 0;
}

class WebInstall : public test::WebInstallRoot {};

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
                             "type for the installed: <quillmate status=\"error\" error_message=\"You cannot select "
                             "installation type for already installed products.&#x0A;\" error_class=\"user\" />\n",
                             "releases after the slip: listed\n",
                             "exit answer: \n", "ending: returned\n", "requests logged: yes\n",
                             "export held the web value: yes\n"})
        EXPECT_TRUE(contains(out, line)) << line << "\n--- out\n" << out;
    // Neither the taken password nor the refused one.
    EXPECT_EQ(2, count(out, "password shown: no\n")) << out;
    EXPECT_EQ(2, count(out, "password logged: no\n")) << out;

    EXPECT_EQ("plumwick-core 2.0-1\nplumwick-web 2.0-1\n", installedPackages());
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
    EXPECT_EQ("", installedPackages());
    EXPECT_EQ(aptBefore, root.fingerprint({"/etc/apt"}));
}

// The slow first action waits for the test instead of a minute.
class GatedWebInstall : public WebInstall {
protected:
    bool slowInstallation() const override { return true; }
    void changeCatalogue(const std::string& directory) override
    {
        const std::string descriptor = directory + "/plumwick/debian12-2.0.inf3";
        std::string text = test::TempDir::readFile(descriptor);
        const std::size_t at = text.find("sleep 60");
        ASSERT_NE(std::string::npos, at);
        text.replace(at, 8, std::string("while [ ! -e ") + actionGate + " ]; do sleep 0.2; done");
        test::replaceFile(descriptor, text);
    }
};

TEST_F(GatedWebInstall, AWebServerThatDiesEndsTheSessionOnceTheInstallationIsOver)
{
    const ThrowawayRoot::Result session = root.run(driveOrphanedSession, 300);
    ASSERT_EQ(0, session.status) << session.output << "\n" << root.console();
    const std::string& out = session.output;
    for (const char* line :
         {"accepted: <quillmate status=\"ok\" />\n", "installing: yes\n", "killed: yes\n",
          "collected while installing: yes\n",
          "installation ended: yes\n"})
        EXPECT_TRUE(contains(out, line)) << line << "\n--- out\n" << out
                                         << root.command("grep -v DEBUG /root/web-session.log | tail -40").output;
    // The end names the installation that ran, not a system left as it was.
    EXPECT_TRUE(contains(out, "ending: error (system): The web server ended unexpectedly (signal 9).\n" +
                                  Messages::getMessage("err_web_server_ended_job_done") + "\n"))
        << out;
    EXPECT_EQ("plumwick-core 2.0-1\nplumwick-web 2.0-1\n", installedPackages());
    // The configuration was restored as after "exit".
    EXPECT_EQ(aptBefore, root.fingerprint({"/etc/apt"}));
}

// The demo's 2.0 build allows uninstalling.
using WebRemoval = WebInstall;

// dpkg starts a few seconds after apt-get here: a progress answer that did
// not follow the removal would end while the package is still there.
TEST_F(WebRemoval, TheProgressFollowsARemovalToItsEnd)
{
    const ThrowawayRoot::Result installed = root.run(driveFullInstall, 300);
    ASSERT_TRUE(contains(installed.output, "installed: completed\n")) << installed.output << "\n" << root.console();
    const ThrowawayRoot::Result slowed =
        root.command("echo 'DPkg::Pre-Invoke {\"sleep 3\";};' >> /srv/apt-no-retries.conf");
    ASSERT_EQ(0, slowed.status) << slowed.output;
    const ThrowawayRoot::Result session = root.run(driveRemovalSession, 300);
    ASSERT_EQ(0, session.status) << session.output << "\n" << root.console();
    const std::string& out = session.output;
    for (const char* line : {"mail offered for removal: yes\n", "removal: <quillmate status=\"ok\" />\n",
                             "page: <quillmate status=\"ok\"><page id=\"installation\" /></quillmate>\n",
                             "first answer lists the product: yes\n", "started seen: yes\n",
                             "polling stopped on: completed\n",
                             "dpkg then listed: plumwick-core\nplumwick-web\n--\n", "ending: returned\n"})
        EXPECT_TRUE(contains(out, line)) << line << "\n--- out\n" << out
                                         << root.command("grep -v DEBUG /root/web-session.log | tail -40").output;
    EXPECT_EQ("plumwick-core 2.0-1\nplumwick-web 2.0-1\n", installedPackages());
}

} // namespace
