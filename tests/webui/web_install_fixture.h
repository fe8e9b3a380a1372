#ifndef BRIM_TESTS_WEBUI_WEB_INSTALL_FIXTURE_H
#define BRIM_TESTS_WEBUI_WEB_INSTALL_FIXTURE_H

// What the web sessions in a throwaway root share: a copy of the demo
// catalogue (with a password setting, an action that keeps the settings'
// export file and, for the slow variant, a first action that takes a minute),
// the program's start-up as far as a session needs it, and the command loop on
// a thread of its own inside the root, answering a client on the test's thread.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <thread>

#include <unistd.h>

#include <boost/filesystem.hpp>

#include "catalogue/catalogue_hooks.h"
#include "common/error.h"
#include "common/log.h"
#include "common/messages.h"
#include "common/options.h"
#include "common/source_url.h"
#include "components/component_actions.h"
#include "params/text_substitution.h"
#include "run/bootstrapper_actions.h"
#include "sources/source_sys_std.h"
#include "support/apt_root_reason.h"
#include "support/demo_root_setup.h"
#include "support/temp_dir.h"
#include "support/throwaway_root.h"
#include "webui/loop_client.h"
#include "webui/web_ui_driver.h"
#include "webui/web_ui_transport.h"

namespace test {

const char* const socketInside = "/tmp/web-loop/backend.socket";
// The password the session sets; nothing the session shows or logs may hold it.
const char* const webPassword = "web-s3cret-pw";
const char* const siteTitle = "Web Title 42";

inline bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

inline int count(const std::string& text, const std::string& part)
{
    int n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++n;
    return n;
}

inline void replaceFile(const std::string& path, const std::string& text)
{
    FILE* file = std::fopen(path.c_str(), "w");
    if (!file)
        throw std::runtime_error("cannot write " + path);
    std::fputs(text.c_str(), file);
    std::fclose(file);
}

// What the slow first action leaves as soon as it starts.
const char* const slowActionMark = "/root/slow-action.started";

// The demo catalogue with an administrator's password among the settings and
// a last action that keeps a copy of the settings' export file; `slow` adds a
// first action that takes a minute (and leaves slowActionMark).
inline void extendCatalogue(const std::string& directory, bool slow)
{
    const std::string descriptor = directory + "/plumwick/debian12-2.0.inf3";
    std::string text = TempDir::readFile(descriptor);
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
                     std::string("<action sequence=\"prep\" sequence-order=\"1\" exec-cmd=\"touch ") +
                         slowActionMark + "; sleep 60\"/>\n      ");
    }
    replaceFile(descriptor, text);
}

// The program's start-up as far as a web session needs it, inside the root;
// the session logs into `logFile`.
inline void prepareSession(const char* logFile, std::chrono::milliseconds idleLimit)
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

// Where the stand-in web server child leaves its process id.
const char* const webChildPidFile = "/root/web-child.pid";

// The loop on a thread of its own, with a web server child that waits for SIGTERM.
class LoopThread {
public:
    LoopThread()
    {
        machine.webServer = [](int, const std::string&) {
            replaceFile(webChildPidFile, std::to_string(::getpid()));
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
                ending = std::string("error (") + e.getClassName() + "): " + e.getText();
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

    // The answer to one command, without its declaration.
    std::string ask(const std::string& command, const std::string& attributes = "", const std::string& body = "")
    {
        const std::string document =
            replyDocument(test::exchange(socketInside, commandRequest(command, attributes, body)));
        everything += document + "\n";
        return answerBody(document);
    }

private:
    driver::WebUiMachine machine;
    std::string ending = "still running";
    std::thread thread;
};

const std::string productSelection = "<products><product id=\"plumwick\" release_id=\"plumwick-2.0\" "
                                     "installation_type=\"typical\" customize=\"false\"/></products>";

// A "set_component_params" body with the three settings of the extended catalogue.
inline std::string settings(const std::string& email, const std::string& secret)
{
    return std::string("<products><product id=\"plumwick\"><settings>") + "<setting id=\"site_title\" value=\"" +
           siteTitle + "\"/><setting id=\"admin_email\" value=\"" + email +
           "\"/><setting id=\"admin_password\" value=\"" + secret + "\"/></settings></product></products>";
}

// A throwaway root holding a copy of the extended demo catalogue, with its APT
// configuration's fingerprint taken before the session.
class WebInstallRoot : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::string unavailable = aptRootUnavailableReason();
        if (!unavailable.empty())
            GTEST_SKIP() << unavailable;
        ASSERT_TRUE(boost::filesystem::exists(std::string(DEMO_CATALOGUE) + "/products.inf3"))
            << "the build makes the demo catalogue (target demo_catalogue)";
        const std::string copying = "cp -R '" + std::string(DEMO_CATALOGUE) + "' '" + copy.file("catalogue") + "'";
        ASSERT_EQ(0, std::system(copying.c_str()));
        extendCatalogue(copy.file("catalogue"), slowInstallation());
        changeCatalogue(copy.file("catalogue"));
        root.bind(copy.file("catalogue"), builtCatalogueInside);
        const std::string setUp = demoRootSetUp(false);
        const ThrowawayRoot::Result made = root.command(setUp);
        ASSERT_EQ(0, made.status) << made.output;
        aptBefore = root.fingerprint({"/etc/apt"});
    }

    virtual bool slowInstallation() const { return false; }
    // Further changes a test makes to the catalogue's copy.
    virtual void changeCatalogue(const std::string& /*directory*/) {}

    // The plumwick packages dpkg shows installed, one "name version" a line.
    std::string installedPackages() const
    {
        return root
            .command("dpkg-query -W -f='${db:Status-Abbrev}${Package} ${Version}\\n' 'plumwick-*' 2>/dev/null | "
                     "sed -n 's/^ii *//p' | LC_ALL=C sort")
            .output;
    }

    TempDir copy;
    ThrowawayRoot root;
    std::string aptBefore;
};

} // namespace test

#endif
