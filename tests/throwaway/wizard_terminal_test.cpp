// The console wizard of the installer binary on a real terminal: tmux runs
// the pane's helper (tool/wizard_terminal_run.cpp), which runs the installer
// in a throwaway root over a test copy of the demo catalogue; the test reads
// the screen and types as an operator would. Real apt-get, dpkg, clear and
// less do their part; /etc/apt must come out byte for byte as it went in.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include <boost/filesystem.hpp>

#include "support/temp_dir.h"
#include "support/text_lines.h"
#include "support/throwaway_root.h"
#include "support/tmux_session.h"

namespace {

using test::contains;
using test::Lines;
using test::lines;
using test::ThrowawayRoot;
using test::TmuxSession;

namespace fs = boost::filesystem;

const Lines typicalPackages = {"plumwick-core 2.0-1", "plumwick-web 2.0-1"};

bool machineHasPackageLists()
{
    boost::system::error_code ec;
    for (fs::directory_iterator it("/var/lib/apt/lists", ec), end; !ec && it != end; ++it) {
        const std::string name = it->path().filename().string();
        if (name.size() > 7 && name.compare(name.size() - 7, 7, "Release") == 0)
            return true;
    }
    return false;
}

std::string readFile(const std::string& path) { return test::TempDir::readFile(path); }

void replaceOnce(std::string& text, const std::string& from, const std::string& to)
{
    const std::string::size_type at = text.find(from);
    if (at == std::string::npos)
        throw std::runtime_error("the demo descriptor lacks " + from);
    text.replace(at, from.size(), to);
}

// The web front end's settings: a password, an enum whose second choice has
// a sub-setting, a boolean whose true branch has one.
const char* const webSettings = R"(>
      <settings>
        <setting id="web_admin_password" type="password" min-length="4">
          <name>Web administrator's password</name>
        </setting>
        <setting id="web_theme" type="enum" default-value="light">
          <name>Colour theme</name>
          <choice id="light"><name>Light</name></choice>
          <choice id="custom"><name>Custom</name>
            <setting id="web_theme_colour" type="string" default-value="plum"><name>Main colour</name></setting>
          </choice>
        </setting>
        <setting id="web_tls" type="boolean" default-value="true">
          <name>Serve over TLS</name>
          <setting id="web_tls_port" type="integer" default-value="443" min="1" max="65535"><name>TLS port</name></setting>
        </setting>
      </settings>
    </package>)";

// What one run left, as the pane's helper wrote it.
struct Outcome {
    int status = -1;
    Lines packages;
    std::string aptBefore;
    std::string aptAfter;
    std::string log;
    // Processes of the terminal's session still running after the installer ended.
    std::string leftover;
};

// One thing the operator does: wait until the screen shows every text of
// `shows`, then type `answer` and Enter, or press `key` instead. A step with a
// `screen` name checks the screen against tests/textui/screens/<screen>.txt.
struct Step {
    std::vector<std::string> shows;
    std::string answer;
    std::string key;
    std::string screen;
};

// From the welcome page to the installation types over the local catalogue:
// release 2.0, feedback agreed.
const std::vector<Step>& toTypesPage()
{
    static const std::vector<Step> steps = {
        {{"Welcome to the Brimcore Installation and Upgrade Wizard!", "Select an action [N]:"}, "", "", "welcome"},
        {{"Select product software source", "Select an action and press ENTER [N]:"}, "S", "", "source"},
        {{"(1) Local medium, (2) Official Brimcore update server, (3) Another server:"}, "1", "", ""},
        {{"Specify an absolute path to the .inf3 file [/root/brimcore]:"}, "/srv/plumwick/", "", "source_path"},
        {{"Install products from Local media", "Select an action and press ENTER [N]:"}, "", "", "source_local"},
        {{"Select the desired products and their versions", "1. [ ] Plumwick Demo Suite", "Select an action [N]:"},
         "1",
         "",
         "releases"},
        {{"3. ( ) Plumwick Demo Suite 2.0 (release)", "Select an action [N]:"}, "3", "", ""},
        {{"3. (*) Plumwick Demo Suite 2.0 (release)", "Select an action [N]:"}, "", "", "releases_chosen"},
        {{"about installation, upgrade, and other problems? [Yes]:"}, "", "", "feedback"},
    };
    return steps;
}

// On until the packages page shows: the typical type, its components via L, the
// settings of both components answered (the web front end's custom theme and
// TLS port, so both sub-settings are asked).
const std::vector<Step>& typesToPackagesPage()
{
    static const std::vector<Step> steps = {
        {{"Select the installation type for Plumwick Demo Suite", "Select an action [N]:"}, "L", "", "types"},
        {{"Main components list for Plumwick Demo Suite", "desired action [N]:"}, "", "", "components"},
        {{"Determining the amount of free disk space", "Select an action [N]:"}, "", "", "diskspace"},
        {{"Components Parameters Setup", "Select an action [N]:"}, "", "", "options"},
        {{"Site title [Plumwick demo site]:"}, "", "", ""},
        {{"Administrator's e-mail [admin@example.invalid]:"}, "", "", ""},
        {{"Component 'Plumwick core service': all required parameters were defined.", "Select an action [N]:"},
         "",
         "",
         "options_core_done"},
        {{"Web administrator's password:"}, "s3cret", "", ""},
        {{"Retype password:"}, "s3cret", "", ""},
        {{"Enter a number to select an item [1]:"}, "2", "", ""},
        {{"Main colour [plum]:"}, "teal", "", ""},
        {{"Serve over TLS [yes]:"}, "", "", ""},
        {{"TLS port [443]:"}, "8443", "", "options_web"},
        {{"Component 'Plumwick web front end': all required parameters were defined.", "Select an action [N]:"},
         "",
         "",
         ""},
    };
    return steps;
}

const std::vector<std::string> packagesPage = {"Preparing Your System for Product Installation",
                                               "Select an action [N]:"};

// The free space of the machine changes from run to run.
std::string masked(const std::string& screen)
{
    return std::regex_replace(screen, std::regex("available [0-9.]+ Mb"), "available <free> Mb");
}

class WizardTerminal : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!ThrowawayRoot::unavailableReason().empty())
            GTEST_SKIP() << ThrowawayRoot::unavailableReason();
        if (!TmuxSession::unavailableReason().empty())
            GTEST_SKIP() << TmuxSession::unavailableReason();
        if (!machineHasPackageLists())
            GTEST_SKIP() << "apt on this machine has no package lists (/var/lib/apt/lists): the configurator's release "
                            "check needs them (run apt-get update)";
        ASSERT_TRUE(fs::exists(std::string(DEMO_CATALOGUE) + "/products.inf3"))
            << "the build makes the demo catalogue (target demo_catalogue)";
        makeCatalogue();
        fs::create_directory(dir.file("out"));
    }

    // The demo catalogue with a disk-space need and the web front end's settings.
    void makeCatalogue()
    {
        fs::copy(DEMO_CATALOGUE, dir.file("catalogue"), fs::copy_options::recursive);
        for (const char* version : {"1.0", "2.0"}) {
            const std::string path = dir.file("catalogue/plumwick/debian12-" + std::string(version) + ".inf3");
            std::string text = readFile(path);
            const std::string web = "file=\"plumwick-web_" + std::string(version) + "-1_all.deb\"";
            const std::string::size_type at = text.find(web);
            ASSERT_NE(std::string::npos, at);
            text.replace(text.find("/>", at), 2, webSettings);
            replaceOnce(text, "</build>",
                        "  <diskspace>\n    <directory_use path=\"/usr\" value=\"3\"/>\n  </diskspace>\n</build>");
            std::ofstream(path.c_str(), std::ios::binary) << text;
        }
    }

    // Starts the installer on the terminal with `arguments`; `setup` runs in
    // the root first.
    void start(const std::vector<std::string>& arguments = {}, const std::string& setup = std::string())
    {
        std::vector<std::string> argv = {WIZARD_TERMINAL_RUN,
                                         "--out",
                                         dir.file("out"),
                                         "--build",
                                         fs::path(INSTALLER_BINARY).parent_path().string(),
                                         "--catalogue",
                                         dir.file("catalogue")};
        if (!setup.empty())
            argv.insert(argv.end(), {"--setup", dir.write("setup.sh", setup)});
        argv.push_back("--");
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        term.reset(new TmuxSession(argv));
    }

    // Carries the steps out; false when a screen never came (the failure is recorded).
    bool walk(const std::vector<Step>& steps)
    {
        for (const Step& step : steps) {
            const ::testing::AssertionResult shown = term->waitFor(step.shows);
            EXPECT_TRUE(shown);
            if (!shown)
                return false;
            if (!step.screen.empty())
                checkScreen(step.screen, term->lastScreen());
            if (step.key.empty())
                term->answer(step.answer);
            else
                term->press(step.key);
        }
        return true;
    }

    // Compares with the golden screen, or writes it when BRIM_UPDATE_SCREENS is set.
    void checkScreen(const std::string& name, const std::string& screen)
    {
        const std::string path = std::string(WIZARD_SCREENS_DIR) + "/" + name + ".txt";
        if (std::getenv("BRIM_UPDATE_SCREENS")) {
            std::ofstream(path.c_str(), std::ios::binary) << masked(screen);
            return;
        }
        EXPECT_EQ(readFile(path), masked(screen)) << "the screen " << path << " (BRIM_UPDATE_SCREENS=1 rewrites it)";
        met.push_back(name + ".txt");
    }

    // Waits for the helper's answer (written also after the terminal is gone).
    Outcome finish(int timeoutSeconds = 120)
    {
        const std::string done = dir.file("out/done");
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
        while (!fs::exists(done) && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        Outcome outcome;
        if (!fs::exists(done)) {
            ADD_FAILURE() << "the pane's helper wrote no answer in " << timeoutSeconds << " s";
            return outcome;
        }
        EXPECT_EQ("", readFile(done)) << "the pane's helper failed";
        const std::string status = readFile(dir.file("out/status"));
        outcome.status = status.empty() ? -1 : std::stoi(status);
        outcome.packages = lines(readFile(dir.file("out/packages")));
        outcome.aptBefore = readFile(dir.file("out/apt-before"));
        outcome.aptAfter = readFile(dir.file("out/apt-after"));
        outcome.log = readFile(dir.file("out/log"));
        outcome.leftover = readFile(dir.file("out/leftover"));
        return outcome;
    }

    // A run that ended with an error: status 1, nothing installed, nothing left
    // running, /etc/apt as before.
    void expectEndedWithoutTrace(const Outcome& outcome)
    {
        EXPECT_EQ(1, outcome.status) << outcome.log;
        EXPECT_EQ(Lines(), outcome.packages);
        EXPECT_EQ("", outcome.leftover);
        EXPECT_EQ(outcome.aptBefore, outcome.aptAfter);
    }

    test::TempDir dir;
    std::unique_ptr<TmuxSession> term;
    // The golden screens compared so far.
    std::vector<std::string> met;
};

TEST_F(WizardTerminal, InstallsFromTheWelcomePageAsTheGoldenScreensShow)
{
    start();
    ASSERT_TRUE(walk(toTypesPage()));
    ASSERT_TRUE(walk(typesToPackagesPage()));
    ASSERT_TRUE(term->waitFor(packagesPage));
    checkScreen("packages", term->lastScreen());
    // The list goes through the pager; the page waits until it is closed.
    term->answer("S");
    ASSERT_TRUE(term->waitFor("2. [I] plumwick-web-2.0-1.all"));
    term->press("q");
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (term->foreground() == "less" && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_TRUE(walk({{packagesPage, "", "", ""}}));
    EXPECT_TRUE(term->waitFor("The changes were applied successfully.", 120));

    const Outcome outcome = finish();
    EXPECT_EQ(0, outcome.status) << outcome.log;
    EXPECT_EQ(typicalPackages, outcome.packages);
    EXPECT_EQ("", outcome.leftover);
    EXPECT_EQ(outcome.aptBefore, outcome.aptAfter);

    // Every golden screen belongs to a page of this run.
    if (std::getenv("BRIM_UPDATE_SCREENS"))
        return;
    for (fs::directory_iterator it(WIZARD_SCREENS_DIR), end; it != end; ++it)
        EXPECT_NE(met.end(), std::find(met.begin(), met.end(), it->path().filename().string()))
            << it->path() << " was not met";
}

// Ctrl-D at a menu and Ctrl-C at a menu, after the configurator has
// changed APT's configuration: the run ends with the error in the final report.
TEST_F(WizardTerminal, CtrlDOrCtrlCAtAMenuEndsTheRunAndPutsAptBack)
{
    struct Case {
        const char* key;
        const char* report;
    } cases[] = {
        {"C-d", "You have just finished your session by pressing Ctrl + D."},
        {"C-c", "Interrupted by user"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        fs::remove_all(dir.file("out"));
        fs::create_directory(dir.file("out"));
        start();
        ASSERT_TRUE(walk(toTypesPage()));
        ASSERT_TRUE(term->waitFor(std::vector<std::string>{"Select the installation type for Plumwick Demo Suite", "Select an action [N]:"}));
        term->press(c.key);
        EXPECT_TRUE(term->waitFor(c.report));
        const Outcome outcome = finish();
        expectEndedWithoutTrace(outcome);
        EXPECT_TRUE(contains(outcome.log, c.report)) << outcome.log;
        term.reset();
    }
}

// A lost connection on the packages page: the terminal's hang-up stops the run.
TEST_F(WizardTerminal, KillingTheTerminalOnThePackagesPageEndsTheRun)
{
    start();
    ASSERT_TRUE(walk(toTypesPage()));
    ASSERT_TRUE(walk(typesToPackagesPage()));
    ASSERT_TRUE(term->waitFor(packagesPage));
    term->killSession();
    const Outcome outcome = finish();
    expectEndedWithoutTrace(outcome);
}

} // namespace
