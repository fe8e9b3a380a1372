#include <cstdlib>
#include <string>
#include <vector>

#include <boost/filesystem.hpp>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "common/md5.h"
#include "run/self_upgrade.h"
#include "run/self_upgrade_checked_binary.h"
#include "run/self_upgrade_fixture.h"
#include "run/self_upgrade_proxy_handover.h"
#include "run/self_upgrade_restart.h"
#include "support/installer_run.h"
#include "system/http_test_proxy.h"
#include "system/http_test_server.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

TEST(ProxyPasswordHandover, TheOptionLeavesTheArgumentVector)
{
    struct Case {
        std::vector<std::string> args;
        std::vector<std::string> kept;
        const char* password; // nullptr: none taken
    } cases[] = {
        {{"p", "--batch", "--proxy-password", "pw1", "--install"}, {"p", "--batch", "--install"}, "pw1"},
        {{"p", "--proxy-password=a=b", "x"}, {"p", "x"}, "a=b"},
        {{"p", "--proxy-pa", "one", "--proxy-passw=two"}, {"p"}, "two"},
        {{"p", "--proxy-password"}, {"p"}, nullptr},
        // Not the password option, or no option any more.
        {{"p", "--proxy-port", "8080", "--proxy-p", "x"}, {"p", "--proxy-port", "8080", "--proxy-p", "x"}, nullptr},
        {{"p", "--", "--proxy-password", "pw"}, {"p", "--", "--proxy-password", "pw"}, nullptr},
    };
    for (const Case& c : cases) {
        std::vector<std::string> words = c.args;
        std::vector<char*> argv;
        for (std::string& word : words)
            argv.push_back(&word[0]);
        argv.push_back(nullptr);
        const std::optional<std::string> taken = SelfUpgrade::takeProxyPasswordOut(argv.data());
        std::vector<std::string> kept;
        for (char** word = argv.data(); *word; ++word)
            kept.push_back(*word);
        EXPECT_EQ(c.kept, kept) << c.args[1];
        EXPECT_EQ(c.password ? std::optional<std::string>(c.password) : std::nullopt, taken) << c.args[1];
    }
}

class RestartTest : public test::SelfUpgradeTest {};

// The restarted program gets the password in its environment, not as an argument.
TEST_F(RestartTest, ThePasswordGoesOverInTheEnvironment)
{
    const std::string marker = dir.file("marker");
    putInCache("#!/bin/sh\necho \"$@\" \"[$" + std::string(SelfUpgrade::proxyPasswordVariable) + "]\" > '" + marker +
               "'\n");
    setArguments({"brimcore_installer", "--batch", "--proxy-password", "s3cret-word", "--proxy-user", "bob"});
    EXPECT_EXIT(
        {
            const SelfUpgrade::CheckedBinary binary(cached());
            SelfUpgrade::restartFrom(binary, SelfUpgrade::savedArgumentVector());
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_EQ("--batch --proxy-user bob [s3cret-word]\n", test::TempDir::readFile(marker));

    // The wizard's settings name the proxy of the restart, a stale variable goes.
    ::setenv(SelfUpgrade::proxyPasswordVariable, "stale", 1);
    EXPECT_EXIT(
        {
            SelfUpgrade::Proxy proxy;
            proxy.host = "proxy.example";
            proxy.port = 3128;
            const SelfUpgrade::CheckedBinary binary(cached());
            char** args = SelfUpgrade::get_arguments_with_state("textUI", SourceUrl("http://u.example/"), "", proxy,
                                                                nullptr);
            SelfUpgrade::restartFrom(binary, args);
        },
        ::testing::ExitedWithCode(0), "");
    ::unsetenv(SelfUpgrade::proxyPasswordVariable);
    EXPECT_THAT(test::TempDir::readFile(marker), HasSubstr("--proxy-host proxy.example --proxy-port 3128 --disable-browser"));
    EXPECT_THAT(test::TempDir::readFile(marker), HasSubstr("[]\n"));
    EXPECT_THAT(test::TempDir::readFile(marker), Not(HasSubstr("s3cret-word")));
}

// A batch run given the proxy password on its command line fetches a newer
// installer through the proxy and restarts; the restarted run, a real
// installer too, must reach the proxy with the same password.
TEST(SelfUpgradeRestartRun, TheRestartedRunReachesTheProxyWithTheCommandLinesPassword)
{
    if (!test::InstallerRun::available())
        GTEST_SKIP() << "needs a private mount namespace (root)";
    test::TempDir proxyDir;
    test::HttpTestProxy proxy(proxyDir, "proxyuser", "pr0xy-pass");
    test::TempDir tree;
    test::HttpTestServer server;
    server.server.set_mount_point("/", tree.path());
    boost::filesystem::create_directories(tree.file("Brimcore_Installer"));
    // The newer installer answers the version probe, notes its arguments and
    // hands over to the real program, which must not upgrade once more.
    const std::string next = tree.write("Brimcore_Installer/next",
                                        "#!/bin/sh\n"
                                        "if [ \"$1\" = --print-version-of-this-binary ]; then echo 99.0; exit 0; fi\n"
                                        "echo \"$@\" > /tmp/restarted-args\n"
                                        "exec /tmp/bin/brimcore_installer \"$@\" --disable-self-upgrade\n");
    tree.write("products.inf3",
               "<vendors><required_installer version='99.0' binary_name='next' md5='" + md5File(next) + "'/></vendors>");

    test::InstallerRun installer;
    installer.privateNetwork = false;
    // The binary cache has a fixed place: a directory of the test stands in.
    installer.setup = "mkdir -p /tmp/varcache && mount --bind /tmp/varcache /var/cache";
    const test::InstallerRun::Result result =
        installer.run("--show-releases --source " + server.url("products.inf3") +
                          " --proxy-host 127.0.0.1 --proxy-port " + std::to_string(proxy.port()) +
                          " --proxy-user proxyuser --proxy-password pr0xy-pass",
                      "LC_ALL=C");

    const std::string restarted = installer.readTmp("restarted-args");
    EXPECT_THAT(restarted, HasSubstr("--proxy-user proxyuser")) << result.out << result.err;
    EXPECT_THAT(restarted, Not(HasSubstr("pr0xy-pass")));
    // Once for the first run, once for the restarted one: both through the proxy.
    EXPECT_EQ(2, server.requests("/products.inf3")) << result.out << result.err << proxy.log();
    EXPECT_EQ(1, server.requests("/Brimcore_Installer/next"));
    EXPECT_THAT(installer.readTmp("quillmate3.log"), Not(HasSubstr("pr0xy-pass")));
}

} // namespace
