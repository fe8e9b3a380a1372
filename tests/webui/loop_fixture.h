#ifndef BRIM_TESTS_WEBUI_LOOP_FIXTURE_H
#define BRIM_TESTS_WEBUI_LOOP_FIXTURE_H

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include <boost/filesystem.hpp>
#include <gtest/gtest.h>

#include "catalogue/catalogue_hooks.h"
#include "common/error.h"
#include "common/error_kinds.h"
#include "common/messages.h"
#include "common/options.h"
#include "common/source_url.h"
#include "reporters/reporter.h"
#include "run/error_report.h"
#include "run/feedback.h"
#include "run/self_upgrade.h"
#include "run/self_upgrade_record.h"
#include "support/file_copy.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"
#include "system/proxy_settings.h"
#include "webui/answer_text.h"
#include "webui/loop_client.h"
#include "webui/web_ui_driver.h"
#include "webui/web_ui_transport.h"

namespace test {

// The demo catalogue's descriptors in the source tree (no package repository).
inline std::string demoCatalogueSource() { return std::string(BRIM_SOURCE_DIR) + "/demo/catalogue"; }

// A copy of the demo catalogue's descriptors under `directory`.
inline std::string copyDemoCatalogue(const std::string& directory)
{
    namespace fs = boost::filesystem;
    fs::create_directories(directory + "/plumwick");
    for (const char* name : {"products.inf3", "plumwick/product.inf3", "plumwick/debian12-1.0.inf3",
                             "plumwick/debian12-2.0.inf3", "plumwick/patches-2.0.xml"})
        test::copyFile(demoCatalogueSource() + "/" + name, directory + "/" + name);
    return directory;
}

// Replaces the first `from` in the file at `path`; fails the test when absent.
inline void editFile(const std::string& path, const std::string& from, const std::string& to)
{
    std::string text = TempDir::readFile(path);
    const std::size_t at = text.find(from);
    ASSERT_NE(std::string::npos, at) << from << " in " << path;
    text.replace(at, from.size(), to);
    FILE* file = std::fopen(path.c_str(), "w");
    ASSERT_NE(nullptr, file) << path;
    std::fputs(text.c_str(), file);
    std::fclose(file);
}

// The web backend's command loop in this process over its real socket: the
// loop runs on a thread of its own, the test's thread is the web server
// child's side, and the child itself is a stand-in that waits for SIGTERM.
// The self-upgrade download waits for `downloadEnds` and then fails when
// `downloadFails`; a restart ends the loop's thread with `restarted`.
// Feedback flags and error reports stay in the test's directory.
class InProcessLoop : public ::testing::Test {
protected:
    struct Restarted {
        std::vector<std::string> arguments;
        // QM_WEB_UI_SESSION_ID as the restart saw it.
        std::string sessionVariable;
    };

    InProcessLoop()
        : log(3), savedDirectory(WebUiTransport::socketDirectory), savedIdle(WebUiTransport::idleLimit),
          savedOptions{Options::instance().source, Options::instance().target, Options::instance().launchBrowser,
                       Options::instance().webDefaultPage, Options::instance().selfUpgrade},
          savedXml(Reporter::xml_output), savedFlags(Feedback::flagDirectory()),
          savedSender(ErrorReport::senderPath())
    {
        Messages::setLocale("en_US");
        WebUiTransport::socketDirectory = temp.file("sock");
        WebUiTransport::idleLimit = std::chrono::seconds(30);
        Feedback::flagDirectory() = temp.file("flags");
        ErrorReport::senderPath() = temp.file("send-error-report");
        Options& options = Options::instance();
        options.source = SourceUrl(temp.file("nowhere") + "/");
        options.target = temp.file("target");
        options.launchBrowser = false;
        options.webDefaultPage.clear();
        options.selfUpgrade = true;
        Reporter::xml_output = false;
        SelfUpgrade::requiredInstaller() = SelfUpgrade::RequiredInstaller();
        ::unsetenv("QM_WEB_UI_SESSION_ID");
        // As the program does at start-up: catalogue documents may ask for a newer installer.
        cataloguehooks::requiredInstallerCheck().install(&SelfUpgrade::check_required_QM_version);

        const std::string pidFile = temp.file("child.pid");
        machine.webServer = [pidFile](int, const std::string&) {
            // The child's own write: the test's helpers are the parent's.
            if (FILE* file = std::fopen(pidFile.c_str(), "w")) {
                std::fputs(std::to_string(::getpid()).c_str(), file);
                std::fclose(file);
            }
            for (;;)
                ::pause();
            return 0;
        };
        machine.download = [this](const std::string&) {
            while (!downloadEnds.load())
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            if (downloadFails.load())
                throw error(errkind::user) << "the mirror is gone";
        };
        machine.restart = [](char** arguments) {
            Restarted restarted;
            for (char** word = arguments; *word; ++word)
                restarted.arguments.push_back(*word);
            const char* session = std::getenv("QM_WEB_UI_SESSION_ID");
            restarted.sessionVariable = session ? session : "(unset)";
            throw restarted;
        };
        machine.logSecurityMode = [] {};
    }

    ~InProcessLoop() override
    {
        stop();
        WebUiTransport::socketDirectory = savedDirectory;
        WebUiTransport::idleLimit = savedIdle;
        Feedback::flagDirectory() = savedFlags;
        ErrorReport::senderPath() = savedSender;
        Options& options = Options::instance();
        options.source = savedOptions.source;
        options.target = savedOptions.target;
        options.launchBrowser = savedOptions.launchBrowser;
        options.webDefaultPage = savedOptions.webDefaultPage;
        options.selfUpgrade = savedOptions.selfUpgrade;
        Reporter::xml_output = savedXml;
        SelfUpgrade::requiredInstaller() = SelfUpgrade::RequiredInstaller();
        cataloguehooks::requiredInstallerCheck().install(nullptr);
        applyProxySettings("", 3128, "", "");
        ::unsetenv("QM_WEB_UI_SESSION_ID");
    }

    void start()
    {
        loop = std::thread([this] {
            try {
                driver::web_ui(machine);
                ending = "returned";
            } catch (const WebUiTransport::timeout&) {
                ending = "timeout";
            } catch (const Restarted& r) {
                restarted = r;
                ending = "restarted";
            } catch (const error& e) {
                ending = std::string("error (") + e.getClassName() + "): " + e.getText();
            } catch (const std::exception& e) {
                ending = std::string("exception: ") + e.what();
            }
            ended = true;
        });
    }

    // Ends a loop still running, whatever its state: a self-upgrade's failed
    // download answers even "exit", so silence ends those sessions.
    void stop()
    {
        if (!loop.joinable())
            return;
        // A loop that is going has removed its socket already.
        if (!ended && boost::filesystem::exists(socketPath())) {
            downloadFails = true;
            downloadEnds = true;
            WebUiTransport::idleLimit = std::chrono::milliseconds(300);
            send("<request><command value=\"exit\"/></request>");
        }
        loop.join();
    }

    std::string socketPath() const { return temp.file("sock/backend.socket"); }

    std::string send(const std::string& request)
    {
        return exchange(socketPath(), request, std::chrono::seconds(40));
    }

    // The answer document to `command` without its declaration; "(no answer)"
    // when the loop closed without one. The whole document must pass xmllint.
    std::string ask(const std::string& command, const std::string& attributes = "", const std::string& body = "")
    {
        const std::string document = replyDocument(send(commandRequest(command, attributes, body)));
        if (!document.empty()) {
            EXPECT_TRUE(xmllintAccepts(document)) << document;
        }
        return answerBody(document);
    }

    // Asks `command` until its answer is no longer `answer` (at most 5 s).
    std::string askUntilNot(const std::string& answer, const std::string& command)
    {
        std::string now;
        for (int i = 0; i < 100; ++i) {
            now = ask(command);
            if (now != answer)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return now;
    }

    std::string finish()
    {
        loop.join();
        return ending;
    }

    // The stand-in web server child's process id.
    int childPid() const { return std::atoi(temp.read("child.pid").c_str()); }

    TempDir temp;
    LogCapture log;
    driver::WebUiMachine machine;
    std::thread loop;
    std::string ending;
    Restarted restarted;
    std::atomic<bool> downloadEnds{false};
    std::atomic<bool> downloadFails{false};
    std::atomic<bool> ended{false};

private:
    std::string savedDirectory;
    std::chrono::milliseconds savedIdle;
    struct {
        SourceUrl source;
        std::string target;
        bool launchBrowser;
        std::string webDefaultPage;
        bool selfUpgrade;
    } savedOptions;
    bool savedXml;
    std::string savedFlags;
    std::string savedSender;
};

// The answer of a successful command that adds nothing.
const std::string plainOk = "<quillmate status=\"ok\" />";

} // namespace test

#endif
