// The password check against the machine's own PAM stack (pam_unix, whose
// Debian configuration says nullok), in a throwaway root whose root account
// the test may change: a root without a password must not get in.
#include <gtest/gtest.h>

#include <string>

#include <boost/filesystem.hpp>

#include "support/throwaway_root.h"
#include "throwaway/installer_binds.h"

namespace {

using test::ThrowawayRoot;

const char* const probeInside = "/opt/brimcore-probe";

class PamRealStack : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::string unavailable = ThrowawayRoot::unavailableReason();
        if (!unavailable.empty())
            GTEST_SKIP() << unavailable;
        leakOptions = test::installerBinds(root);
        root.bind(boost::filesystem::path(PASSWORD_PROBE).parent_path().string(), probeInside);
    }

    // What the probe says of root's `password` with the root's /etc/pam.d.
    std::string check(const std::string& password)
    {
        const std::string probe = leakOptions + probeInside + "/" +
                                  boost::filesystem::path(PASSWORD_PROBE).filename().string();
        const ThrowawayRoot::Result result =
            root.command(probe + " /etc/pam.d root " + "'" + password + "'" + " 192.0.2.9 2>/tmp/probe.err");
        return result.output + (result.status == 0 ? "" : " (status " + std::to_string(result.status) + ")");
    }

    ThrowawayRoot root;
    std::string leakOptions;
};

TEST_F(PamRealStack, APasswordlessRootIsRefusedAndASetPasswordWorks)
{
    ASSERT_EQ(0, root.command("grep -q nullok /etc/pam.d/common-auth").status)
        << "the machine's common-auth no longer allows empty passwords: this test proves nothing";
    const ThrowawayRoot::Result removed = root.command("passwd -d root");
    ASSERT_EQ(0, removed.status) << removed.output;

    // With nullok, pam_unix lets an account without a password in whatever is
    // typed, unless asked not to.
    EXPECT_EQ("refused\n", check(""));
    EXPECT_EQ("refused\n", check("anything")) << root.command("cat /tmp/probe.err").output;

    const ThrowawayRoot::Result set = root.command("echo 'root:Harb0ur-gate' | chpasswd");
    ASSERT_EQ(0, set.status) << set.output;
    EXPECT_EQ("accepted\n", check("Harb0ur-gate")) << root.command("cat /tmp/probe.err").output;
    EXPECT_EQ("refused\n", check("harb0ur-gate"));
}

} // namespace
