// The console wizard of the installer binary on a real terminal: tmux runs
// the pane's helper (tool/wizard_terminal_run.cpp), which runs the installer
// in a throwaway root over a test copy of the demo catalogue; the test reads
// the screen and types as an operator would. Real apt-get, dpkg, clear and
// less do their part; /etc/apt must come out byte for byte as it went in.
#include <gtest/gtest.h>

#include <chrono>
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
    std::string leftover;
};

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
        const std::string why = readFile(done);
        EXPECT_EQ("", why);
        outcome.status = std::stoi("0" + readFile(dir.file("out/status"))) ;
        outcome.packages = lines(readFile(dir.file("out/packages")));
        outcome.aptBefore = readFile(dir.file("out/apt-before"));
        outcome.aptAfter = readFile(dir.file("out/apt-after"));
        outcome.log = readFile(dir.file("out/log"));
        outcome.leftover = readFile(dir.file("out/leftover"));
        return outcome;
    }

    test::TempDir dir;
    std::unique_ptr<TmuxSession> term;
};

TEST_F(WizardTerminal, Harness)
{
    start();
    term->waitFor("nothing", 20);
    const Outcome outcome = finish();
    EXPECT_EQ(1, outcome.status);
    EXPECT_EQ(outcome.aptBefore, outcome.aptAfter);
    EXPECT_EQ("", outcome.leftover);
    EXPECT_EQ(Lines(), outcome.packages);
    std::cerr << term->screen() << "\n" << outcome.log;
}

} // namespace
