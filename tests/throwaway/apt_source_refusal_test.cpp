// Batch installs of the demo product from sources APT could not use as
// given, in a throwaway root on this machine's APT: the run is refused once
// the catalogue is read, before any file of the product's APT configuration
// appears.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <set>
#include <string>
#include <sys/wait.h>
#include <thread>

#include <boost/filesystem.hpp>

#include "support/apt_root_reason.h"
#include "support/demo_root_setup.h"
#include "support/temp_dir.h"
#include "support/throwaway_root.h"
#include "system/ftp_test_server.h"
#include "system/http_test_server.h"
#include "throwaway/installer_binds.h"

namespace {

using test::ThrowawayRoot;

// Every name under /etc/apt that is the product's, temporaries included.
std::set<std::string> productAptFiles()
{
    std::set<std::string> found;
    boost::system::error_code ec;
    for (boost::filesystem::recursive_directory_iterator it("/etc/apt", ec), end; !ec && it != end;
         it.increment(ec))
        if (it->path().filename().string().find("quillmate") != std::string::npos)
            found.insert(it->path().string());
    return found;
}

class AptSourceRefusal : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::string unavailable = test::aptRootUnavailableReason();
        if (!unavailable.empty())
            GTEST_SKIP() << unavailable;
        ASSERT_TRUE(boost::filesystem::exists(std::string(DEMO_CATALOGUE) + "/products.inf3"))
            << "the build makes the demo catalogue (target demo_catalogue)";
        leakOptions = test::installerBinds(root);
        root.bind(DEMO_CATALOGUE, test::builtCatalogueInside);
        const ThrowawayRoot::Result made = root.command(test::demoRootSetUp(true));
        ASSERT_EQ(0, made.status) << made.output;
        aptBefore = root.fingerprint({"/etc/apt"});
    }

    // Inside the root: installs the demo's base component from `location`,
    // sampling /etc/apt all the while; reports the status and every product
    // file seen. The installer's output goes to /tmp/refusal.out.
    std::string installFrom(const std::string& location)
    {
        const std::string installer = "APT_CONFIG=/srv/apt-no-retries.conf " + leakOptions + "timeout 240 " +
                                      test::installerInside + "/brimcore_installer ";
        std::atomic<bool> done{false};
        std::mutex mutex;
        std::set<std::string> seen;
        std::thread watcher([&] {
            while (!done) {
                const std::set<std::string> now = productAptFiles();
                {
                    std::lock_guard<std::mutex> lock(mutex);
                    seen.insert(now.begin(), now.end());
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        });
        const std::string run = "rm -f /tmp/quillmate3.log; cd /root && " + installer + "--source '" + location +
                                "' --select-product-id plumwick --select-release-id plumwick-1.0 "
                                "--install-component base >/tmp/refusal.out 2>&1; status=$?; " +
                                installer + "--query-status >/dev/null 2>&1; exit $status";
        const int status = std::system(run.c_str());
        done = true;
        watcher.join();
        std::string out = "status " + std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : -1) + "\n";
        for (const std::string& name : seen)
            out += "written: " + name + "\n";
        return out;
    }

    std::string output() { return root.command("cat /tmp/refusal.out").output; }
    std::string log() { return root.command("cat /tmp/quillmate3.log").output; }

    ThrowawayRoot root;
    std::string aptBefore;
    std::string leakOptions;
};

// A blank keeps the password out of APT's auth file, and in the list line APT
// would read the decoded '/' as the end of the host "joe2".
TEST_F(AptSourceRefusal, APasswordWithABlankAndASlashIsRefusedBeforeAnyAptFileIsWritten)
{
    const ThrowawayRoot::Result result = root.run(
        [&](std::string& out) {
            test::HttpTestServer server;
            server.server.set_mount_point("/", test::catalogueInside);
            out += installFrom("http://joe2:Pa%20Ss%2FTq7@127.0.0.1:" + std::to_string(server.port()) + "/");
            return 0;
        },
        300);
    const std::string said = output();
    EXPECT_EQ("status 1\n", result.output) << said;
    EXPECT_NE(said.find("The login in the source location http://joe2:"), std::string::npos) << said;
    EXPECT_NE(said.find("@127.0.0.1:"), std::string::npos) << said;
    EXPECT_NE(said.find("cannot be handed to APT"), std::string::npos) << said;
    EXPECT_EQ(said.find("Tq7"), std::string::npos) << said;
    EXPECT_EQ(log().find("Tq7"), std::string::npos);
    EXPECT_EQ(aptBefore, root.fingerprint({"/etc/apt"}));
}

// This machine's APT has its ftp method switched off, as a stock Debian 12
// has: the run says so and what to do, instead of failing on packages APT
// cannot locate.
TEST_F(AptSourceRefusal, AnFtpSourceIsRefusedBeforeAnyAptFileIsWrittenWhereAptsFtpMethodIsOff)
{
    ASSERT_EQ("", root.command("apt-config dump Dir::Bin::Methods::ftp").output)
        << "this test needs APT's ftp method off, as Debian 12 ships it";
    const ThrowawayRoot::Result result = root.run(
        [&](std::string& out) {
            const test::TempDir dir;
            const test::FtpTestServer server(dir);
            const std::string copy = std::string("cp -R ") + test::catalogueInside + "/. " + dir.file("ftp-root");
            if (std::system(copy.c_str()) != 0)
                return 1;
            out += installFrom(server.base());
            return 0;
        },
        300);
    const std::string said = output();
    EXPECT_EQ("status 1\n", result.output) << said;
    EXPECT_NE(said.find("is an FTP location, but APT's ftp method is switched off or missing"), std::string::npos)
        << said;
    EXPECT_NE(said.find("Dir::Bin::Methods::ftp \"ftp\";"), std::string::npos) << said;
    EXPECT_EQ(said.find("Unable to locate package"), std::string::npos) << said;
    EXPECT_EQ(aptBefore, root.fingerprint({"/etc/apt"}));
}

} // namespace
