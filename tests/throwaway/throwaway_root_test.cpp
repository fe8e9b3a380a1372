#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <boost/filesystem.hpp>

#include "support/apt_repo_fixture.h"
#include "support/throwaway_root.h"

namespace {

using test::AptRepoFixture;
using test::ThrowawayRoot;

#define SKIP_WITHOUT_THROWAWAY_ROOT()                                                                                  \
    if (!ThrowawayRoot::unavailableReason().empty())                                                                   \
    GTEST_SKIP() << ThrowawayRoot::unavailableReason()

// Whether the machine itself has `path`; the runs must never create it.
bool onMachine(const std::string& path)
{
    boost::system::error_code ec;
    return boost::filesystem::exists(path, ec) || boost::filesystem::is_symlink(path, ec);
}

TEST(ThrowawayRootTest, ChangesStayInsideTheRootAndLastUntilItGoes)
{
    SKIP_WITHOUT_THROWAWAY_ROOT();
    const std::string marker = "/etc/brim-throwaway-marker";
    ASSERT_FALSE(onMachine(marker));
    ThrowawayRoot root;

    ThrowawayRoot::Result written = root.command("echo kept > " + marker + " && echo /tmp/x > /tmp/x && rm /etc/hostname");
    ASSERT_EQ(0, written.status) << written.output;
    EXPECT_FALSE(onMachine(marker));
    EXPECT_TRUE(onMachine("/etc/hostname"));

    ThrowawayRoot::Result again = root.command("cat " + marker + " /tmp/x; test -e /etc/hostname; echo $?");
    EXPECT_EQ("kept\n/tmp/x\n1\n", again.output);

    ThrowawayRoot other;
    EXPECT_NE(0, other.command("test -e " + marker).status);
    EXPECT_EQ(0, other.command("test -e /etc/hostname").status);
}

TEST(ThrowawayRootTest, CallableRunsInsideAndReportsBack)
{
    SKIP_WITHOUT_THROWAWAY_ROOT();
    ThrowawayRoot root;
    ThrowawayRoot::Result result = root.run([](std::string& out) {
        out = boost::filesystem::exists("/proc/self/status") ? "proc " : "no-proc ";
        out += boost::filesystem::exists("/dev/null") ? "dev" : "no-dev";
        return 7;
    });
    EXPECT_EQ(7, result.status);
    EXPECT_EQ("proc dev", result.output);

    ThrowawayRoot::Result thrown = root.run([](std::string&) -> int { throw std::runtime_error("inside"); });
    EXPECT_EQ(70, thrown.status);
    EXPECT_EQ("exception: inside", thrown.output);
}

TEST(ThrowawayRootTest, BindsShowMachineDirectoriesAndTimeoutsEndEverything)
{
    SKIP_WITHOUT_THROWAWAY_ROOT();
    test::TempDir shared;
    shared.write("given", "from the machine");
    ThrowawayRoot root;
    root.bind(shared.path(), "/srv/given");
    EXPECT_EQ("from the machine", root.command("cat /srv/given/given").output);
    EXPECT_NE(0, root.command("touch /srv/given/new 2>/dev/null").status);
    EXPECT_FALSE(onMachine(shared.file("new")));

    // A background child holding the output open ends with the run.
    ThrowawayRoot::Result slow = root.command("sleep 100 & sleep 100", 1);
    EXPECT_EQ(128 + SIGKILL, slow.status);
}

TEST(ThrowawayRootTest, FingerprintSeesEveryByteModeOwnerAndType)
{
    SKIP_WITHOUT_THROWAWAY_ROOT();
    ThrowawayRoot root;
    const std::vector<std::string> paths = {"/etc/apt", "/etc/brim-none"};
    const std::string before = root.fingerprint(paths);
    EXPECT_NE(before.find("missing /etc/brim-none\n"), std::string::npos);
    EXPECT_EQ(before, root.fingerprint(paths));

    const char* const changes[] = {
        "echo '#' >> /etc/apt/apt.conf.d/zz-brim",
        "rm -f /etc/apt/apt.conf.d/zz-brim && touch /etc/apt/brim-empty",
        "chown 1:1 /etc/apt/brim-empty",
        "rm -f /etc/apt/brim-empty && mkdir /etc/apt/brim-empty",
        "rmdir /etc/apt/brim-empty && ln -s /nowhere /etc/apt/brim-empty",
        "rm -f /etc/apt/brim-empty && chmod 700 /etc/apt/trusted.gpg.d",
    };
    std::string last = before;
    for (const char* change : changes) {
        ASSERT_EQ(0, root.command(change).status) << change;
        const std::string now = root.fingerprint(paths);
        EXPECT_NE(last, now) << change;
        last = now;
    }
}

// A directory's size depends on its file system and its past (an overlay's
// upper layer on tmpfs, an ext4 directory that once held many names), not on
// what it holds: the same names, modes, owners and bytes fingerprint alike.
TEST(ThrowawayRootTest, FingerprintIgnoresHowADirectoryIsStored)
{
    SKIP_WITHOUT_THROWAWAY_ROOT();
    ThrowawayRoot root;
    ASSERT_EQ(0, root.command("mkdir /srv/brim-dir && echo kept > /srv/brim-dir/kept").status);
    const std::string before = root.fingerprint({"/srv/brim-dir"});
    const ThrowawayRoot::Result grown =
        root.command("cd /srv/brim-dir && for i in $(seq 400); do : > a-rather-long-file-name-to-fill-blocks-$i; done"
                     " && rm -f a-rather-long-*");
    ASSERT_EQ(0, grown.status) << grown.output;
    EXPECT_EQ(before, root.fingerprint({"/srv/brim-dir"}));
}

// The signed toy repository, built once for the whole program.
class ToyRepoTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        if (ThrowawayRoot::unavailableReason().empty())
            repo.reset(new AptRepoFixture());
    }
    static void TearDownTestSuite() { repo.reset(); }

    void SetUp() override
    {
        SKIP_WITHOUT_THROWAWAY_ROOT();
        root.bind(repo->path(), "/srv/toy-repo");
    }

    // apt-get over the toy repository only (no mirror of the machine is asked).
    ThrowawayRoot::Result apt(const std::string& arguments, const std::string& sourceLine)
    {
        return root.command("echo '" + sourceLine +
                            "' > /etc/apt/sources.list.d/toy.list && apt-get -q "
                            "-o Dir::Etc::sourcelist=sources.list.d/toy.list -o Dir::Etc::sourceparts=- "
                            "-o APT::Get::List-Cleanup=0 " + arguments + " 2>&1");
    }

    // "name=version=status" per name (dpkg's abbreviated status), or "name absent".
    std::string installed(const std::string& names)
    {
        return root.command("for n in " + names + "; do dpkg-query -W -f='${Package}=${Version}=${db:Status-Abbrev}\\n' "
                            "$n 2>/dev/null || echo $n absent; done").output;
    }

    static std::unique_ptr<AptRepoFixture> repo;
    ThrowawayRoot root;
};

std::unique_ptr<AptRepoFixture> ToyRepoTest::repo;

TEST_F(ToyRepoTest, PlainAptInstallsUpgradesAndRemovesToysInsideOnly)
{
    const std::string line = repo->sourceLine("/srv/toy-repo", "/srv/toy-repo/keyring.gpg");
    ThrowawayRoot::Result update = apt("update", line);
    ASSERT_EQ(0, update.status) << update.output;

    ThrowawayRoot::Result first = apt("install -y toy-app=1.0-1 toy-post", line);
    ASSERT_EQ(0, first.status) << first.output;
    EXPECT_EQ("toy-app=1.0-1=ii \ntoy-lib=1.0-1=ii \ntoy-post=1.0-1=ii \n", installed("toy-app toy-lib toy-post"));
    EXPECT_EQ("configured \n", root.command("cat /var/lib/toy-post/stamp").output);

    ThrowawayRoot::Result upgrade = apt("install -y toy-app", line);
    ASSERT_EQ(0, upgrade.status) << upgrade.output;
    EXPECT_EQ("toy-app=2.0-1=ii \n", installed("toy-app"));

    ThrowawayRoot::Result removal = apt("remove -y toy-app toy-post", line);
    ASSERT_EQ(0, removal.status) << removal.output;
    EXPECT_EQ("toy-app absent\ntoy-lib=1.0-1=ii \ntoy-post absent\n", installed("toy-app toy-lib toy-post"));

    EXPECT_FALSE(onMachine("/var/lib/toy-post"));
    EXPECT_FALSE(onMachine("/etc/apt/sources.list.d/toy.list"));
    EXPECT_NE(0, std::system("dpkg-query -W toy-lib >/dev/null 2>&1"));
}

TEST_F(ToyRepoTest, AptRefusesTheRepositoryWithoutItsKey)
{
    ThrowawayRoot::Result update = apt("update", "deb file:///srv/toy-repo " + repo->suite() + " main");
    EXPECT_NE(update.output.find("NO_PUBKEY"), std::string::npos) << update.output;
    ThrowawayRoot::Result install = apt("install -y toy-lib", "deb file:///srv/toy-repo " + repo->suite() + " main");
    EXPECT_NE(0, install.status);
    EXPECT_EQ("toy-lib absent\n", installed("toy-lib"));
}

} // namespace
