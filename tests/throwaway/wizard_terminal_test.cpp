// The console wizard of the installer binary on a real terminal: tmux runs
// the pane's helper (tool/wizard_terminal_run.cpp), which runs the installer
// in a throwaway root over a test copy of the demo catalogue; the test reads
// the screen and types as an operator would. Real apt-get, dpkg, clear and
// less do their part; /etc/apt must come out byte for byte as it went in.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <regex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <boost/filesystem.hpp>

#include <sys/stat.h>

#include "common/md5.h"
#include "support/file_copy.h"
#include "support/required_programs.h"
#include "support/temp_dir.h"
#include "support/text_lines.h"
#include "support/apt_root_reason.h"
#include "support/throwaway_root.h"
#include "support/required_programs.h"
#include "support/tmux_session.h"

namespace {

using test::contains;
using test::Lines;
using test::lines;
using test::ThrowawayRoot;
using test::TmuxSession;

namespace fs = boost::filesystem;

const Lines typicalPackages = {"plumwick-core 2.0-1", "plumwick-web 2.0-1"};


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
    // The terminal's settings after the run (`stty -a`).
    std::string stty;
};

// One thing the operator does: wait until the screen shows every text of
// `shows`, then type `answer` and Enter, or press `key` instead. In the run
// that compares screens, a step with a `screen` name checks the screen against
// tests/textui/screens/<screen>.txt.
struct Step {
    std::vector<std::string> shows;
    std::string answer;
    std::string key;
    std::string screen;
};

const Step welcomePage = {
    {"Welcome to the Brimcore Installation and Upgrade Wizard!", "Select an action [N]:"}, "", "", "welcome"};

// From the source page to the installation types over the local catalogue:
// release 2.0, feedback agreed.
const std::vector<Step>& sourceToTypesPage()
{
    static const std::vector<Step> steps = {
        {{"Select product software source", "Select an action and press ENTER [N]:"}, "S", "", ""},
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

std::vector<Step> toTypesPage()
{
    std::vector<Step> steps = {welcomePage};
    steps.insert(steps.end(), sourceToTypesPage().begin(), sourceToTypesPage().end());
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

// Setup in the root: the host name no longer resolves.
const char* const unresolvableHostName = "name=$(cat /proc/sys/kernel/hostname)\n"
                                         "grep -v -w \"$name\" /etc/hosts > /tmp/hosts; cat /tmp/hosts > /etc/hosts\n";

const std::vector<std::string> hostNameQuestion = {
    "Your host name must resolve to the correct IP address of your server", "Type either Yes or No:"};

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
        const std::string unavailable = test::aptRootUnavailableReason();
        if (!unavailable.empty())
            GTEST_SKIP() << unavailable;
        BRIM_REQUIRE_PROGRAMS("tmux");
        ASSERT_TRUE(fs::exists(std::string(DEMO_CATALOGUE) + "/products.inf3"))
            << "the build makes the demo catalogue (target demo_catalogue)";
        makeCatalogue();
        fs::create_directory(dir.file("out"));
    }

    // The demo catalogue with a disk-space need, the web front end's settings
    // and the mail relay requiring the web front end.
    void makeCatalogue()
    {
        test::copyTree(DEMO_CATALOGUE, dir.file("catalogue"));
        for (const char* version : {"1.0", "2.0"}) {
            const std::string path = dir.file("catalogue/plumwick/debian12-" + std::string(version) + ".inf3");
            std::string text = readFile(path);
            const std::string web = "file=\"plumwick-web_" + std::string(version) + "-1_all.deb\"";
            const std::string::size_type at = text.find(web);
            ASSERT_NE(std::string::npos, at);
            text.replace(text.find("/>", at), 2, webSettings);
            // The mail relay needs the web front end, so that a change can force another.
            const std::string needsBase = "<requires>base</requires>";
            const std::string::size_type mail = text.find(needsBase, text.find("<component name=\"mail\""));
            ASSERT_NE(std::string::npos, mail);
            text.replace(mail, needsBase.size(), needsBase + "\n    <requires>web</requires>");
            replaceOnce(text, "</build>",
                        "  <diskspace>\n    <directory_use path=\"/usr\" value=\"3\"/>\n  </diskspace>\n</build>");
            std::ofstream(path.c_str(), std::ios::binary) << text;
        }
    }

    // Starts the installer on the terminal with `arguments`; `setup` runs in
    // the root first. With `again` a second run follows the first in the same
    // root (its outcome in out/first).
    void start(const std::vector<std::string>& arguments = {}, const std::string& setup = std::string(),
               bool again = false, const std::string& between = std::string())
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
        if (again)
            argv.push_back("--again");
        if (!between.empty())
            argv.insert(argv.end(), {"--between", dir.write("between.sh", between)});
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
            if (compareScreens && !step.screen.empty())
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

    // Confirms the packages page, waits for the success and checks that the
    // typical components are installed with APT's configuration as before.
    Outcome installTypical()
    {
        EXPECT_TRUE(walk({{packagesPage, "", "", ""}}));
        EXPECT_TRUE(term->waitFor("The changes were applied successfully.", 120));
        const Outcome outcome = finish();
        EXPECT_EQ(0, outcome.status) << outcome.log;
        EXPECT_EQ(typicalPackages, outcome.packages);
        EXPECT_EQ(outcome.aptBefore, outcome.aptAfter);
        return outcome;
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
        outcome.stty = readFile(dir.file("out/stty"));
        return outcome;
    }

    // The second run after one cut while apt-get installed the typical
    // components (defined with those tests).
    void finishesTheInterruptedRun();

    // The second run after one cut once base's prep action had run: from its
    // notice to its components page. The product and its release come
    // chosen; the feedback question was answered.
    void toComponentsPageAfterTheCut()
    {
        ASSERT_TRUE(term->waitFor(std::vector<std::string>{
            "An earlier run of the installer was interrupted while it was changing plumwick",
            "(press Enter to continue)"}))
            << term->lastScreen();
        EXPECT_EQ("prep base 2.0\n", readFile(dir.file("out/first/actions")));
        term->answer("");
        std::vector<Step> again = toTypesPage();
        again.resize(again.size() - 4);
        ASSERT_TRUE(walk(again)) << term->lastScreen();
        ASSERT_TRUE(term->waitFor("2. (*) Plumwick Demo Suite 2.0 (currently installed)")) << term->lastScreen();
        term->answer("");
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
    // Whether `walk` compares the screens of its steps (one test does: the
    // others reach the same pages by other ways).
    bool compareScreens = false;
    // The golden screens compared so far.
    std::vector<std::string> met;
};

TEST_F(WizardTerminal, InstallsFromTheWelcomePageAsTheGoldenScreensShow)
{
    const std::vector<std::string> sourcePage = {"Select product software source",
                                                 "Select an action and press ENTER [N]:"};
    compareScreens = true;
    start();
    // A network source first (with a password in its address): the proxy
    // page, then back to the local source, which skips it.
    ASSERT_TRUE(walk({
        welcomePage,
        {sourcePage, "S", "", "source"},
        {{"(3) Another server:"}, "3", "", "source_kind"},
        {{"Specify a URL of the directory, where .inf file resides:"}, "http://mirror:mirr0rpass@127.0.0.1:9/plumwick/",
         "", "source_url"},
        {{"Install products from Other network site", sourcePage.back()}, "", "", "source_network"},
        {{"HTTP Proxy Setup", "Select the required action [N]:"}, "P", "", "proxy"},
    }));
    ASSERT_TRUE(walk(sourceToTypesPage()));
    // On the components page the mail relay first, then the web front end
    // it needs: the question whether to drop the relay too, refused.
    std::vector<Step> toPackages = typesToPackagesPage();
    ASSERT_EQ("components", toPackages[1].screen);
    toPackages[1].answer = "3";
    ASSERT_TRUE(walk({toPackages[0], toPackages[1]}));
    ASSERT_TRUE(walk({
        {{"3. [*] Plumwick mail relay", "desired action [N]:"}, "2", "", ""},
        {{"To toggle this component state you also need to", "Type Y for yes, or N for No:"}, "N", "",
         "components_yes_no"},
    }));
    ASSERT_TRUE(term->waitUntilGone("Type Y for yes, or N for No:"));
    ASSERT_TRUE(walk({
        {{"2. [*] Plumwick web front end", "3. [*] Plumwick mail relay", "desired action [N]:"}, "3", "", ""},
        {{"2. [*] Plumwick web front end", "3. [ ] Plumwick mail relay", "desired action [N]:"}, "", "", ""},
    }));
    ASSERT_TRUE(walk(std::vector<Step>(toPackages.begin() + 2, toPackages.end())));
    ASSERT_TRUE(term->waitFor(packagesPage));
    checkScreen("packages", term->lastScreen());
    // A letter the page does not offer brings the message box.
    ASSERT_TRUE(walk({{packagesPage, "x", "", ""}, {{"(press Enter to continue)"}, "", "", "message_box"}}));
    ASSERT_TRUE(term->waitUntilGone("(press Enter to continue)"));
    // The list goes through the pager; the page waits until it is closed.
    ASSERT_TRUE(term->waitFor(packagesPage));
    term->answer("S");
    ASSERT_TRUE(term->waitFor(
        std::vector<std::string>{"2. [I] plumwick-web-2.0-1.all", "'q' to return to installer"}));
    checkScreen("packages_in_less", term->lastScreen());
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
    // The source's password and the settings' password stay out of the log.
    EXPECT_TRUE(contains(outcome.log, "Sources page: source=http://mirror:***@127.0.0.1:9/plumwick/")) << outcome.log;
    EXPECT_FALSE(contains(outcome.log, "mirr0rpass")) << outcome.log;
    EXPECT_FALSE(contains(outcome.log, "s3cret")) << outcome.log;
    // A run from the welcome page checks the host name (the root resolves it).
    EXPECT_TRUE(contains(outcome.log, "Checking hostname is sucessfull.")) << outcome.log;
    term.reset();

    // A host name that does not resolve: the strong question, refused. An
    // interrupted run's record makes the wizard open with its notice, once,
    // broken between words.
    fs::remove_all(dir.file("out"));
    fs::create_directory(dir.file("out"));
    start({}, std::string(unresolvableHostName) +
                  "mkdir -p /var/brimcore\n"
                  "printf '# brimcore run in progress\\nproduct\\tplumwick\\tplumwick-2.0\\n"
                  "install\\tplumwick\\tbase\\ndone\\tplumwick\\tpackages\\n' > /var/brimcore/run-in-progress\n");
    ASSERT_TRUE(walk({{{"An earlier run of the installer was interrupted while it was changing plumwick",
                        "(press Enter to continue)"},
                       "",
                       "",
                       "interrupted_run_notice"}}));
    const std::string notice = term->lastScreen();
    EXPECT_EQ(std::string::npos, notice.find("An earlier run", notice.find("An earlier run") + 1)) << notice;
    ASSERT_TRUE(walk({{welcomePage.shows, "", "", ""}, {hostNameQuestion, "No", "", "host_name_question"}}));
    EXPECT_EQ(0, finish().status);

    // Every golden screen belongs to a page of these runs.
    if (std::getenv("BRIM_UPDATE_SCREENS"))
        return;
    for (fs::directory_iterator it(WIZARD_SCREENS_DIR), end; it != end; ++it)
        EXPECT_NE(met.end(), std::find(met.begin(), met.end(), it->path().filename().string()))
            << it->path() << " was not met";
}

// The source page's own example, the product list file, installs as the
// catalogue's directory does.
TEST_F(WizardTerminal, TheProductListFileAsSourceInstallsAsItsDirectoryDoes)
{
    std::vector<Step> steps = toTypesPage();
    ASSERT_EQ("/srv/plumwick/", steps[3].answer);
    steps[3].answer = "/srv/plumwick/products.inf3";
    start();
    ASSERT_TRUE(walk(steps));
    ASSERT_TRUE(walk(typesToPackagesPage()));

    const Outcome outcome = installTypical();
    EXPECT_TRUE(contains(outcome.log, "Sources page: source=/srv/plumwick/products.inf3")) << outcome.log;
    EXPECT_TRUE(contains(outcome.log, "] file:///srv/plumwick/plumwick/repo bookworm-plumwick-2.0 main'"))
        << outcome.log;
}

// On a fresh install, dropping the required core asks to drop the web front
// end too; yes brings the refusal, and both keep their selection (the
// required core shows its mark without brackets).
TEST_F(WizardTerminal, ARefusedComponentChangeKeepsTheSelection)
{
    std::vector<Step> toPackages = typesToPackagesPage();
    ASSERT_EQ("components", toPackages[1].screen);
    toPackages[1].answer = "1";
    start();
    ASSERT_TRUE(walk(toTypesPage()));
    ASSERT_TRUE(walk({toPackages[0], toPackages[1]}));
    ASSERT_TRUE(walk({
        {{"To toggle this component state you also need to", "remove following components: web",
          "Type Y for yes, or N for No:"},
         "Y",
         "",
         ""},
        {{"Unable to exclude the component", "it is required component.", "(press Enter to continue)"}, "", "", ""},
    }));
    ASSERT_TRUE(term->waitUntilGone("(press Enter to continue)"));
    ASSERT_TRUE(walk({{{"1.  *  Plumwick core service", "2. [*] Plumwick web front end", "3. [ ] Plumwick mail relay",
                        "desired action [N]:"},
                       "",
                       "",
                       ""}}));
    ASSERT_TRUE(walk(std::vector<Step>(toPackages.begin() + 2, toPackages.end())));
    installTypical();
}

// Ctrl-D at a menu, a message box, a line reader and the password reader,
// and Ctrl-C at a menu and the password reader, each after the configurator
// has changed APT's configuration: the run ends with the error in the final
// report, and the terminal echoes again.
TEST_F(WizardTerminal, CtrlDOrCtrlCEndsTheRunAndPutsAptBack)
{
    const std::string lost = "You have just finished your session by pressing Ctrl + D.";
    const std::vector<std::string> typesPage = {"Select the installation type for Plumwick Demo Suite",
                                                "Select an action [N]:"};
    const std::vector<std::string> siteTitle = {"Site title [Plumwick demo site]:"};
    const std::vector<Step>& settings = typesToPackagesPage();
    // The settings steps up to (not including) the one that shows `prompt`.
    auto upTo = [&settings](const std::string& prompt) {
        std::vector<Step> steps;
        for (const Step& step : settings) {
            if (step.shows.front() == prompt)
                break;
            steps.push_back(step);
        }
        return steps;
    };
    struct Case {
        const char* what;
        std::vector<Step> more;
        std::vector<std::string> at;
        const char* key;
        std::string report;
    };
    const std::vector<Case> cases = {
        {"Ctrl-D at a menu", {}, typesPage, "C-d", lost},
        {"Ctrl-C at a menu", {}, typesPage, "C-c", "Interrupted by user"},
        {"Ctrl-D at a message box", {{typesPage, "x", "", ""}}, {"(press Enter to continue)"}, "C-d", lost},
        {"Ctrl-D at a line reader", upTo(siteTitle.front()), siteTitle, "C-d", lost},
        {"Ctrl-D at the password reader", upTo("Web administrator's password:"), {"Web administrator's password:"},
         "C-d", lost},
        // Only the menu reader takes a cut-short read for a stop; a line reader sees the end of its input.
        {"Ctrl-C at the password reader", upTo("Web administrator's password:"), {"Web administrator's password:"},
         "C-c", lost},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(dir.file("out"));
        fs::create_directory(dir.file("out"));
        start();
        ASSERT_TRUE(walk(toTypesPage()));
        ASSERT_TRUE(walk(c.more));
        ASSERT_TRUE(term->waitFor(c.at));
        term->press(c.key);
        EXPECT_TRUE(term->waitFor(c.report));
        const Outcome outcome = finish();
        expectEndedWithoutTrace(outcome);
        EXPECT_TRUE(contains(outcome.log, c.report)) << outcome.log;
        // Echo is back, whatever ended the password read.
        EXPECT_TRUE(contains(outcome.stty, " echo ")) << outcome.stty;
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
    // The hang-up stops the run, or the read meets the end of the input first.
    EXPECT_TRUE(contains(outcome.log, "Error: Interrupted by user") ||
                contains(outcome.log, "Error: You have just finished your session by pressing Ctrl + D."))
        << outcome.log;
}

// The second run after one that was cut while apt-get installed the typical
// components: it says so before its first page, and the same request finishes
// the product: each post action once, the micro-update applied.
void WizardTerminal::finishesTheInterruptedRun()
{
    ASSERT_NO_FATAL_FAILURE(toComponentsPageAfterTheCut());
    EXPECT_EQ(typicalPackages, lines(readFile(dir.file("out/first/packages"))));
    // The components the cut run was asked for come selected; the core, whose
    // micro-update that run owes, is not required: it could still be removed.
    ASSERT_TRUE(walk({{{"Main components list for Plumwick Demo Suite", "1. [*] Plumwick core service",
                             "2. [=] Plumwick web front end", "3. [ ] Plumwick mail relay", "desired action [N]:"},
                            "",
                            "",
                            ""}}))
        << term->lastScreen();
    // The settings were answered by the cut run; nothing is left to install,
    // but its post actions and the micro-update are.
    const Step diskSpace = typesToPackagesPage()[2];
    ASSERT_EQ("diskspace", diskSpace.screen);
    ASSERT_TRUE(walk({diskSpace, {{"There are 0 packages required", "Select an action [N]:"}, "", "", ""}}))
        << term->lastScreen();
    EXPECT_TRUE(term->waitFor("The changes were applied successfully.", 120)) << term->lastScreen();
    const Outcome outcome = finish();
    EXPECT_EQ(0, outcome.status) << outcome.log;
    EXPECT_EQ(typicalPackages, outcome.packages);
    EXPECT_EQ(outcome.aptBefore, outcome.aptAfter);
    EXPECT_TRUE(contains(outcome.log, "Action prep plumwick/base #")) << outcome.log;
    EXPECT_TRUE(contains(outcome.log, " already ran in the interrupted run")) << outcome.log;
    EXPECT_EQ("prep base 2.0\npost web 2.0\npost base 2.0\n", readFile(dir.file("out/actions")));
    EXPECT_TRUE(contains(outcome.log, "Patches were installed successfully.")) << outcome.log;
    EXPECT_TRUE(contains(outcome.log, "The record of the interrupted run of plumwick (release plumwick-2.0) is removed."))
        << outcome.log;
}

// Ctrl-C while dpkg installs: dpkg finishes, and the run ends without its post
// actions; the next run finishes them.
TEST_F(WizardTerminal, CtrlCWhileDpkgInstallsIsFinishedByTheSameRequest)
{
    // dpkg's package runs (those that report through --status-fd) start a few
    // seconds late, saying so, and ignore Ctrl-C, as apt-get lets dpkg finish.
    start({},
          "printf '#!/bin/sh\\ntrap \"\" INT\\ncase \"$*\" in *--status-fd*) [ -e /tmp/dpkg-slept ] || "
          "{ touch /tmp/dpkg-slept; echo slow dpkg begins; sleep 5; } ;; esac\\nexec dpkg \"$@\"\\n' > /srv/slow-dpkg\n"
          "chmod 755 /srv/slow-dpkg\n"
          "printf 'Dir::Bin::dpkg \"/srv/slow-dpkg\";\\n' >> /srv/apt-no-retries.conf\n",
          true);
    ASSERT_TRUE(walk(toTypesPage()));
    ASSERT_TRUE(walk(typesToPackagesPage()));
    ASSERT_TRUE(walk({{packagesPage, "", "", ""}}));
    ASSERT_TRUE(term->waitFor("slow dpkg begins"));
    term->press("C-c");
    finishesTheInterruptedRun();
    EXPECT_EQ("1", readFile(dir.file("out/first/status")));
    EXPECT_TRUE(contains(readFile(dir.file("out/first/log")), "Interrupted by user"));
}

// The installer killed (as by the out-of-memory killer) while apt-get
// installs: apt-get and dpkg finish alone, and the next run finishes the rest.
TEST_F(WizardTerminal, AnInstallerKilledWhileAptGetInstallsIsFinishedByTheSameRequest)
{
    // dpkg's first package run kills the installer among its ancestors, notes
    // apt-get's pid and goes on a few seconds later; the second run starts
    // once that apt-get has ended.
    start({},
          "cat > /srv/slow-dpkg <<'EOF'\n"
          "#!/bin/sh\n"
          "case \"$*\" in *--status-fd*)\n"
          "  if [ ! -e /tmp/dpkg-slept ]; then\n"
          "    touch /tmp/dpkg-slept; echo $PPID > /tmp/apt-get.pid; p=$PPID\n"
          "    while [ \"$p\" -gt 1 ]; do\n"
          "      if [ \"$(cat /proc/$p/comm)\" = brimcore_instal ]; then kill -9 $p; break; fi\n"
          "      p=$(sed -n 's/^PPid:[[:space:]]*//p' /proc/$p/status)\n"
          "    done\n"
          "    sleep 3\n"
          "  fi ;;\n"
          "esac\n"
          "exec dpkg \"$@\"\n"
          "EOF\n"
          "chmod 755 /srv/slow-dpkg\n"
          "printf 'Dir::Bin::dpkg \"/srv/slow-dpkg\";\\n' >> /srv/apt-no-retries.conf\n",
          true,
          "i=0; while [ -e /tmp/apt-get.pid ] && kill -0 \"$(cat /tmp/apt-get.pid)\" 2>/dev/null && [ $i -lt 1200 ]; "
          "do i=$((i+1)); sleep 0.1; done\n");
    ASSERT_TRUE(walk(toTypesPage()));
    ASSERT_TRUE(walk(typesToPackagesPage()));
    ASSERT_TRUE(walk({{packagesPage, "", "", ""}}));
    finishesTheInterruptedRun();
    EXPECT_EQ(std::to_string(128 + SIGKILL), readFile(dir.file("out/first/status")));
}

// A wizard run killed in web's post action (the action kills the installer,
// the uppermost of its ancestors by that name, above the action's guard, once,
// as the out-of-memory killer would); in the next run the operator types
// the core's number once: its row shows that it is no longer brought up to
// date, it stays installed, and the cut run's post actions of web and core run
// once each, with the micro-update.
TEST_F(WizardTerminal, AKeystrokeOnTheCoreAfterACutShowsAndItsOwedActionsRun)
{
    start({},
          "touch /tmp/cut-web\n"
          "sed -i \"s#echo 'post web 2.0'#if [ -e /tmp/cut-web ]; then rm /tmp/cut-web; p=\\$PPID; "
          "t=0; while [ \\$p -gt 1 ]; do if [ \\$(cat /proc/\\$p/comm) = brimcore_instal ]; then t=\\$p; fi; "
          "p=\\$(sed -n 's/^PPid:[[:space:]]*//p' /proc/\\$p/status); done; kill -9 \\$t; sleep 30; fi; "
          "echo 'post web 2.0'#\" "
          "/srv/plumwick/plumwick/debian12-2.0.inf3\n",
          true);
    ASSERT_TRUE(walk(toTypesPage()));
    ASSERT_TRUE(walk(typesToPackagesPage()));
    ASSERT_TRUE(walk({{packagesPage, "", "", ""}}));
    ASSERT_NO_FATAL_FAILURE(toComponentsPageAfterTheCut());
    EXPECT_EQ(std::to_string(128 + SIGKILL), readFile(dir.file("out/first/status")));
    ASSERT_TRUE(walk({{{"Main components list for Plumwick Demo Suite", "1. [*] Plumwick core service",
                        "2. [=] Plumwick web front end", "desired action [N]:"},
                       "1",
                       "",
                       ""},
                      {{"1. [ ] Plumwick core service", "2. [=] Plumwick web front end", "desired action [N]:"},
                       "",
                       "",
                       ""}}))
        << term->lastScreen();
    const Step diskSpace = typesToPackagesPage()[2];
    ASSERT_TRUE(walk({diskSpace, {{"There are 0 packages required", "Select an action [N]:"}, "", "", ""}}))
        << term->lastScreen();
    EXPECT_TRUE(term->waitFor("The changes were applied successfully.", 120)) << term->lastScreen();
    const Outcome outcome = finish();
    EXPECT_EQ(0, outcome.status) << outcome.log;
    EXPECT_EQ(typicalPackages, outcome.packages);
    EXPECT_EQ("prep base 2.0\npost web 2.0\npost base 2.0\n", readFile(dir.file("out/actions"))) << outcome.log;
    EXPECT_TRUE(contains(outcome.log, "Patches were installed successfully.")) << outcome.log;
}

// Back from the packages page: an unchanged selection passes on without a
// new examination and resolution, a changed one has both run again and
// installs what it now holds.
TEST_F(WizardTerminal, BackFromThePackagesPageRecomputesOnlyAChangedSelection)
{
    const std::vector<std::string> components = {"Main components list for Plumwick Demo Suite",
                                                  "desired action [N]:"};
    const std::vector<std::string> settingsDone = {"Parameters for all components have already been defined.",
                                                   "Select an action [N]:"};
    start();
    ASSERT_TRUE(walk(toTypesPage()));
    ASSERT_TRUE(walk(typesToPackagesPage()));
    ASSERT_TRUE(walk({
        {packagesPage, "L", "", ""},
        {components, "", "", ""},
        // Passed once, the disk-space page does not come again.
        {settingsDone, "", "", ""},
        {packagesPage, "L", "", ""},
        {{"3. [ ] Plumwick mail relay", "desired action [N]:"}, "3", "", ""},
        {{"3. [*] Plumwick mail relay", "desired action [N]:"}, "", "", ""},
        {{"Determining the amount of free disk space", "Select an action [N]:"}, "", "", ""},
        {settingsDone, "", "", ""},
        {{"There are 3 packages required", "Select an action [N]:"}, "", "", ""},
    }));
    EXPECT_TRUE(term->waitFor("The changes were applied successfully.", 120));

    const Outcome outcome = finish();
    EXPECT_EQ(0, outcome.status) << outcome.log;
    EXPECT_EQ(Lines({"plumwick-core 2.0-1", "plumwick-mail 2.0-1", "plumwick-web 2.0-1"}), outcome.packages);
    EXPECT_EQ(outcome.aptBefore, outcome.aptAfter);
    auto count = [&outcome](const std::string& line) {
        std::size_t n = 0;
        for (const std::string& logLine : lines(outcome.log))
            n += contains(logLine, line) ? 1 : 0;
        return n;
    };
    EXPECT_EQ(2u, count("Examination executed")) << outcome.log;
    EXPECT_EQ(2u, count("Checking whether the package dependencies are resolved.")) << outcome.log;
}

// A run restarted into the wizard opens on the releases page, or with
// release selections on the types page, and never checks the host name,
// not even when the operator goes back to the welcome page.
TEST_F(WizardTerminal, ARestartedRunOpensOnTheReleasesOrTypesPageWithoutTheHostNameCheck)
{
    const std::vector<std::string> releases = {"Select the desired products and their versions",
                                               "Select an action [N]:"};
    const std::vector<std::string> types = {"Select the installation type for Plumwick Demo Suite",
                                            "Select an action [N]:"};
    const std::vector<std::string> source = {"Select product software source", "Select an action and press ENTER [N]:"};
    const std::vector<std::string> welcome = {"Welcome to the Brimcore Installation and Upgrade Wizard!",
                                              "Select an action [N]:"};
    struct Case {
        const char* what;
        std::vector<std::string> selections;
        std::vector<Step> back;
    };
    const std::vector<Case> cases = {
        {"no release selected", {}, {{releases, "P", "", ""}}},
        {"a release selected",
         {"--select-product-id", "plumwick", "--select-release-id", "plumwick-2.0"},
         {{types, "P", "", ""}, {releases, "P", "", ""}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(dir.file("out"));
        fs::create_directory(dir.file("out"));
        std::vector<std::string> arguments = {"--set-user-interaction-mode", "textUI", "--source", "/srv/plumwick/"};
        arguments.insert(arguments.end(), c.selections.begin(), c.selections.end());
        start(arguments);
        ASSERT_TRUE(walk(c.back));
        // Back on the welcome page and forward again, then quit.
        ASSERT_TRUE(walk({{source, "P", "", ""}, {welcome, "", "", ""}, {source, "Q", "", ""}}));
        const Outcome outcome = finish();
        EXPECT_EQ(0, outcome.status) << outcome.log;
        EXPECT_EQ(Lines(), outcome.packages);
        EXPECT_EQ(outcome.aptBefore, outcome.aptAfter);
        EXPECT_FALSE(contains(outcome.log, "Checking hostname")) << outcome.log;
        term.reset();
    }
}

// "q" and Enter at a message box close the box and nothing else: the page
// does not take the rest of the line for its default (install).
TEST_F(WizardTerminal, QAndEnterAtAMessageBoxDoesNotInstall)
{
    start();
    ASSERT_TRUE(walk(toTypesPage()));
    ASSERT_TRUE(walk(typesToPackagesPage()));
    ASSERT_TRUE(walk({{packagesPage, "x", "", ""}, {{"(press Enter to continue)"}, "q", "", ""}}));
    ASSERT_TRUE(term->waitUntilGone("(press Enter to continue)"));
    ASSERT_TRUE(walk({{packagesPage, "Q", "", ""}}));
    const Outcome outcome = finish();
    EXPECT_EQ(0, outcome.status) << outcome.log;
    EXPECT_EQ(Lines(), outcome.packages);
    EXPECT_FALSE(contains(outcome.log, "Installing packages")) << outcome.log;
    EXPECT_EQ(outcome.aptBefore, outcome.aptAfter);
}

// A checker that refuses the web front end: the strong question after the
// examination, refused, ends the run before dpkg with APT put back.
TEST_F(WizardTerminal, RefusingToGoOnAfterAFailedExaminationEndsTheRun)
{
    start({}, "echo 'no web front end on the mail hub' > /etc/plumwick-web.forbidden\n");
    ASSERT_TRUE(walk(toTypesPage()));
    ASSERT_TRUE(walk({
        {{"Select the installation type for Plumwick Demo Suite", "Select an action [N]:"}, "L", "", ""},
        {{"Main components list for Plumwick Demo Suite", "desired action [N]:"}, "", "", ""},
        {{"Components validation detected at least one important issue:",
          "no web front end on the mail hub", "Type either Yes or No:"},
         "No",
         "",
         ""},
    }));
    const Outcome outcome = finish();
    expectEndedWithoutTrace(outcome);
    EXPECT_FALSE(contains(outcome.log, "Installing packages")) << outcome.log;
}

// The package list without less goes through /bin/more, without either it
// is written on the screen with a warning; a box holds it until Enter.
TEST_F(WizardTerminal, ThePackageListWithoutLessOrMore)
{
    const std::vector<std::string> list = {"1. [I] plumwick-core-2.0-1.all", "2. [I] plumwick-web-2.0-1.all"};
    std::vector<std::string> listInMore = list;
    listInMore.push_back("[Press space to continue, 'q' to quit.]");
    std::vector<std::string> listInBox = list;
    listInBox.push_back("(press Enter to continue)");
    const std::string noPagers = "Warning: Unable to find neither 'less' nor 'more' utilities.";
    struct Case {
        const char* what;
        const char* setup;
        std::vector<Step> pager;
        bool warned;
    };
    const std::vector<Case> cases = {
        {"more", "rm -f /usr/bin/less\n", {{listInMore, "", "q", ""}, {{"(press Enter to continue)"}, "", "", ""}},
         false},
        {"no pager", "rm -f /usr/bin/less /usr/bin/more /bin/more\n", {{listInBox, "", "", ""}}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(dir.file("out"));
        fs::create_directory(dir.file("out"));
        start({}, c.setup);
        ASSERT_TRUE(walk(toTypesPage()));
        ASSERT_TRUE(walk(typesToPackagesPage()));
        ASSERT_TRUE(walk({{packagesPage, "S", "", ""}}));
        ASSERT_TRUE(walk(c.pager));
        EXPECT_EQ(c.warned, contains(term->lastScreen(), noPagers)) << term->lastScreen();
        ASSERT_TRUE(term->waitUntilGone("(press Enter to continue)"));
        ASSERT_TRUE(walk({{packagesPage, "Q", "", ""}}));
        const Outcome outcome = finish();
        EXPECT_EQ(0, outcome.status) << outcome.log;
        EXPECT_EQ(Lines(), outcome.packages);
        EXPECT_EQ(outcome.aptBefore, outcome.aptAfter);
        term.reset();
    }
}

// A catalogue that requires a newer installer: the wizard fetches the
// stand-in from beside the catalogue and restarts into it in the console mode,
// with the source of the run.
TEST_F(WizardTerminal, ACatalogueRequiringANewerInstallerRestartsIntoTheStandIn)
{
    fs::create_directory(dir.file("catalogue/Brimcore_Installer"));
    const std::string standIn = dir.write("catalogue/Brimcore_Installer/stand-in",
                                          "#!/bin/sh\n"
                                          "if [ \"$1\" = --print-version-of-this-binary ]; then echo 99.0; exit 0; fi\n"
                                          "for a; do echo \"stand-in: $a\"; done\n");
    ::chmod(standIn.c_str(), 0755);
    const std::string list = dir.file("catalogue/products.inf3");
    std::string text = readFile(list);
    replaceOnce(text, "<vendors>",
                "<vendors>\n  <required_installer version=\"99.0\" binary_name=\"stand-in\" md5=\"" + md5File(standIn) +
                    "\"/>");
    std::ofstream(list.c_str(), std::ios::binary) << text;

    start();
    ASSERT_TRUE(walk({
        {{"Welcome to the Brimcore Installation and Upgrade Wizard!", "Select an action [N]:"}, "", "", ""},
        {{"Select product software source", "Select an action and press ENTER [N]:"}, "S", "", ""},
        {{"(3) Another server:"}, "1", "", ""},
        {{"Specify an absolute path to the .inf3 file"}, "/srv/plumwick/", "", ""},
        {{"Install products from Local media", "Select an action and press ENTER [N]:"}, "", "", ""},
    }));
    EXPECT_TRUE(term->waitFor(std::vector<std::string>{"stand-in: --set-user-interaction-mode\nstand-in: textUI",
                               "stand-in: --source\nstand-in: /srv/plumwick/"}));
    const Outcome outcome = finish();
    EXPECT_EQ(0, outcome.status) << outcome.log;
    EXPECT_EQ(outcome.aptBefore, outcome.aptAfter);
}

// A host name that does not resolve: the strong question after the welcome
// page; no ends the wizard without an error, yes goes on to the source page.
TEST_F(WizardTerminal, AFailedHostNameCheckAsksWhetherToGoOn)
{
    struct Case {
        const char* answer;
        std::vector<Step> then;
    };
    const std::vector<Case> cases = {
        {"No", {}},
        {"Yes", {{{"Select product software source", "Select an action and press ENTER [N]:"}, "Q", "", ""}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        fs::remove_all(dir.file("out"));
        fs::create_directory(dir.file("out"));
        start({}, unresolvableHostName);
        ASSERT_TRUE(walk({welcomePage, {hostNameQuestion, c.answer, "", ""}}));
        ASSERT_TRUE(walk(c.then));
        const Outcome outcome = finish();
        EXPECT_EQ(0, outcome.status) << outcome.log;
        EXPECT_TRUE(contains(outcome.log, "Hostname check failed: ")) << outcome.log;
        if (c.then.empty()) {
            EXPECT_FALSE(contains(term->screen(), "Select product software source")) << term->lastScreen();
        }
        EXPECT_EQ(outcome.aptBefore, outcome.aptAfter);
        term.reset();
    }
}

} // namespace
