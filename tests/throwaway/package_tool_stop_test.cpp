// A stop request during a real dpkg run in a throwaway root: the package tool
// is asked to stop and waited for, so its database is never left half-written.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include <boost/filesystem.hpp>

#include "common/error.h"
#include "progress/cancellation.h"
#include "support/process_group.h"
#include "support/throwaway_root.h"
#include "system/run_command.h"

namespace {

using test::ThrowawayRoot;

void writeFile(const std::string& path, const std::string& text, mode_t mode)
{
    std::ofstream(path) << text;
    ::chmod(path.c_str(), mode);
}

std::string readFile(const std::string& path)
{
    std::ostringstream text;
    text << std::ifstream(path).rdbuf();
    return text.str();
}

// Inside the root: builds a toy package whose preinst sleeps, installs it with
// dpkg as a package tool and stops the run while the preinst sleeps; reports
// what the run and dpkg's database show afterwards.
int stopDuringPreinst(std::string& out)
{
    boost::filesystem::create_directories("/tmp/toy-slowpre/DEBIAN");
    writeFile("/tmp/toy-slowpre/DEBIAN/control",
              "Package: toy-slowpre\nVersion: 1.0\nArchitecture: all\nMaintainer: Toy <toy@example.invalid>\n"
              "Description: a preinst that takes its time\n",
              0644);
    writeFile("/tmp/toy-slowpre/DEBIAN/preinst",
              "#!/bin/sh\necho $PPID > /tmp/dpkg-pid.tmp && mv /tmp/dpkg-pid.tmp /tmp/dpkg-pid\nsleep 20\n", 0755);
    runCommand("dpkg-deb --root-owner-group --build /tmp/toy-slowpre /tmp/toy-slowpre.deb", false, true, nullptr);

    std::thread stopper([] {
        for (int i = 0; i < 1200 && !boost::filesystem::exists("/tmp/dpkg-pid"); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        cancellation::requestStop(SIGINT);
    });
    try {
        runCommand("dpkg -i /tmp/toy-slowpre.deb", false, false, nullptr, CommandKind::packageTool);
        out += "run: ended without the stop\n";
    } catch (const error& e) {
        out += "run: " + e.getText();
    }
    const pid_t dpkg = std::atoi(readFile("/tmp/dpkg-pid").c_str());
    out += std::string("dpkg: ") + (dpkg <= 0 ? "never started" : test::isRunning(dpkg) ? "running" : "ended") + "\n";
    stopper.join();

    std::ostringstream audit;
    runCommand("dpkg --audit", false, false, &audit);
    out += "audit: [" + audit.str() + "]\n";
    std::ostringstream status;
    runCommand("dpkg-query -W -f '${db:Status-Abbrev}' toy-slowpre", false, false, &status);
    out += "status: " + status.str() + "\n";
    return 0;
}

TEST(PackageToolStop, DpkgStoppedInItsPreinstEndsCleanBeforeTheRunReturns)
{
    if (!ThrowawayRoot::unavailableReason().empty())
        GTEST_SKIP() << ThrowawayRoot::unavailableReason();
    ThrowawayRoot root;
    const auto start = std::chrono::steady_clock::now();
    const ThrowawayRoot::Result result = root.run(stopDuringPreinst, 120);
    const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    ASSERT_EQ(0, result.status) << result.output << root.console();
    // dpkg takes the interrupted preinst as a failed one and undoes the
    // unpacking: the package is not installed, and nothing is half-done.
    EXPECT_EQ("run: Interrupted by user\n"
              "dpkg: ended\n"
              "audit: []\n"
              "status: in \n",
              result.output)
        << root.console();
    EXPECT_LT(took, 20.0) << "the preinst sleeps 20 s; the stop reaches it";
}

} // namespace
