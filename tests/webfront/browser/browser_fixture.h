#ifndef BRIM_TESTS_WEBFRONT_BROWSER_BROWSER_FIXTURE_H
#define BRIM_TESTS_WEBFRONT_BROWSER_BROWSER_FIXTURE_H

// The front end in headless Chromium: the fake server serves the real pages
// over HTTPS from a table of backend answers, a node script plays one scenario
// through playwright-core and prints what the browser saw. Each scenario
// leaves a screenshot in the build tree.

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <future>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

#include <boost/filesystem.hpp>
#include <gtest/gtest.h>
#include <unistd.h>

#include "support/browser_check.h"
#include "support/loopback.h"
#include "support/peer_process.h"
#include "support/temp_dir.h"
#include "webfront/command_output.h"
#include "webfront/fake_backend_link.h"

namespace test {

inline const char* const browserSecret = "browsersecretbrowsersecr";

inline std::string shellQuoted(const std::string& word)
{
    std::string quoted = "'";
    for (char c : word)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

class BrowserTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        BRIM_REQUIRE_BROWSER(PLAYWRIGHT_CORE);
        boost::filesystem::create_directories(dir_.file("answers"));
        dir_.write("answers/get_current_page.xml", answerText("ok", "<page id=\"releases\"/>"));
    }

    void answer(const std::string& command, const std::string& text)
    {
        dir_.write("answers/" + command + ".xml", text);
    }

    // Starts the server, plays `scenario` and returns what the script printed.
    // The scenario may have the server killed and started again on the same
    // port meanwhile (serverControl in front_end_scenarios.js).
    std::map<std::string, std::string> play(const std::string& scenario)
    {
        const int port = freeLoopbackPort();
        std::unique_ptr<PeerProcess> server = startServer(port);
        if (!server)
            return {};

        boost::filesystem::create_directories(SCREENSHOT_DIR);
        const std::string control = dir_.file("server-order");
        const std::string command = "BRIM_SERVER_ORDER=" + shellQuoted(control) + " timeout 150 node " +
                                    shellQuoted(SCENARIO_SCRIPT) + " " + shellQuoted(scenario) +
                                    " " + shellQuoted("https://127.0.0.1:" + std::to_string(port)) + " " +
                                    shellQuoted(browserSecret) + " " +
                                    shellQuoted(std::string(SCREENSHOT_DIR) + "/" + scenario + ".png") + " " +
                                    shellQuoted(dir_.file("profile")) + " " + shellQuoted(PLAYWRIGHT_CORE) + " 2>" +
                                    shellQuoted(dir_.file("node.err"));
        std::future<CommandOutput> played = std::async(std::launch::async, [command] { return commandOutput(command); });
        while (played.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready) {
            if (!boost::filesystem::exists(control))
                continue;
            const std::string order = dir_.read("server-order");
            if (order == "kill" && server) {
                ::kill(server->pid(), SIGKILL);
                server.reset();
            } else if (order == "start" && !server) {
                server = startServer(port);
            }
            boost::filesystem::remove(control);
        }
        const CommandOutput result = played.get();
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

    TempDir dir_;

private:
    // Null, with the failure added, when it does not listen in time.
    std::unique_ptr<PeerProcess> startServer(int port)
    {
        ::setenv("WEB_SECRET", browserSecret, 1);
        // The locale of a machine without any: the pages must be English there too.
        std::unique_ptr<PeerProcess> server(new PeerProcess(
            {"/usr/bin/env", "-u", "LC_ALL", "-u", "LC_MESSAGES", "-u", "LANGUAGE", "LANG=C", FAKE_SERVER,
             std::to_string(port), dir_.file("cert.pem"), dir_.file("answers"), dir_.file("requests.log")},
            dir_.file("server.err")));
        ::unsetenv("WEB_SECRET");
        // The certificate's key takes a moment to make.
        for (int i = 0; i < 300 && !acceptsConnections(port); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        if (!acceptsConnections(port)) {
            ADD_FAILURE() << "the fake server did not listen: " << dir_.read("server.err");
            return nullptr;
        }
        return server;
    }
};

} // namespace test

#endif
