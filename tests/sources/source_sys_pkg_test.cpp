#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <vector>

#include <gtest/gtest.h>

#include "sources/source_sys_pkg.h"
#include "sources/system_reader_env.h"
#include "support/failure.h"

namespace {

// A stand-in pkg_info first on PATH: prints the file "listing" and records
// its argument count and arguments in "args".
class SourceSysPkgTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::string bin = env.dir.file("bin");
        ::mkdir(bin.c_str(), 0755);
        useScript("echo $# \"$@\" > " + env.dir.file("args") + "\ncat " + env.dir.file("listing") + "\n");
        path.reset();
        path.reset(new test::ScopedEnv("PATH", bin + ":/usr/bin:/bin"));
    }
    void useScript(const std::string& body)
    {
        env.dir.write("bin/pkg_info", "#!/bin/sh\n" + body);
        ::chmod(env.dir.file("bin/pkg_info").c_str(), 0755);
    }
    void list(const std::string& listing) { env.dir.write("listing", listing); }

    test::SystemReaderEnv env;
    std::unique_ptr<test::ScopedEnv> path;
};

TEST_F(SourceSysPkgTest, PortVersionsBecomePackageVersions)
{
    list("bash-4.2.20          The GNU Project's Bourne Again SHell\n"
         "perl-5.12.4_3,1      Practical Extraction and Report Language\n"
         "xorg-server-1.7.7_5  X.Org X server and related programs\n"
         "foo-2.0,1\tepoch without revision\n"
         "bar-1.0_beta2 a letter after the underscore\n"
         "noversion  no dash at all\n"
         "\n"
         "nocomment-3.1_2\n");
    SourceSysPkg source(&env.repository);
    env.repository.readBriefInfo();

    EXPECT_TRUE(source.isBriefLoaded());
    EXPECT_EQ((std::vector<std::string>{"bash 4.2.20-0", "perl 1:5.12.4-3",
                                        "xorg-server 1.7.7-5", "foo 1:2.0-0", "bar 1.0-0",
                                        " noversion-0", "nocomment 3.1-2"}),
              env.installed());
    EXPECT_EQ("0\n", env.dir.read("args")) << "pkg_info runs without arguments";
    EXPECT_NE(std::string::npos, env.log.text().find("Checking for installed packages... \n"));
}

TEST_F(SourceSysPkgTest, SplitVersion)
{
    struct Case {
        const char* text;
        const char* version; // from the version's beginning to its end
        std::uint64_t epoch;
        std::uint64_t revision;
    } const cases[] = {
        {"bash-4.2.20", "4.2.20", 0, 0},
        {"perl-5.12.4_3,1", "5.12.4", 1, 3},
        {"xorg-server-1.7.7_5", "1.7.7", 0, 5},
        {"foo-2.0,1", "2.0", 1, 0},
        {"bar-1.0_beta2", "1.0", 0, 0},
        {"noversion", "noversion", 0, 0},
        {"-1.0_2", "1.0", 0, 2},
        {"a_b-1.0", "1.0", 0, 0},    // an underscore in the name is not the revision
        {"x-1,2_3", "1,2", 0, 3},    // a comma before the revision is not the epoch
    };
    Repository repository;
    SourceSysPkg source(&repository);
    for (const Case& c : cases) {
        const char* end = nullptr;
        std::uint64_t epoch = 99;
        std::uint64_t revision = 99;
        const char* begin = source.split_version(c.text, &end, &epoch, &revision);
        EXPECT_EQ(c.version, std::string(begin, end)) << c.text;
        EXPECT_EQ(c.epoch, epoch) << c.text;
        EXPECT_EQ(c.revision, revision) << c.text;
        EXPECT_EQ(begin, source.split_version(c.text, nullptr, nullptr, nullptr)) << c.text;
    }
}

TEST_F(SourceSysPkgTest, FailingPkgInfoKeepsWhatItListed)
{
    useScript("echo 'bash-4.2.20 shell'\nexit 1\n");
    SourceSysPkg source(&env.repository);
    env.repository.readBriefInfo();
    EXPECT_TRUE(source.isBriefLoaded());
    EXPECT_EQ(std::vector<std::string>{"bash 4.2.20-0"}, env.installed());
}

TEST_F(SourceSysPkgTest, MissingPkgInfoIsAnError)
{
    path.reset();
    path.reset(new test::ScopedEnv("PATH", env.dir.path()));
    SourceSysPkg source(&env.repository);
    error caught;
    const std::string failure = test::failureOf([&] { env.repository.readBriefInfo(); }, &caught);
    EXPECT_NE(std::string::npos, failure.find("pkg_info")) << failure;
    EXPECT_NE(std::string::npos,
              failure.find("Unable to retrieve the information about the packages installed in the system:"));
    EXPECT_EQ(error::e_system, caught.getClass());
    EXPECT_FALSE(source.isBriefLoaded());
}

TEST_F(SourceSysPkgTest, UnusableVersionStopsTheReading)
{
    list("bash-4.2.20 shell\nfoo- nothing after the dash\nperl-5.12.4_3,1 perl\n");
    SourceSysPkg source(&env.repository);
    error caught;
    const std::string failure = test::failureOf([&] { env.repository.readBriefInfo(); }, &caught);
    EXPECT_NE(std::string::npos,
              failure.find("Unable to retrieve the information about the packages installed in the system:"))
        << failure;
    EXPECT_NE(std::string::npos, failure.find("Version is not specified")) << failure;
    EXPECT_EQ(std::vector<std::string>{"bash 4.2.20-0"}, env.installed()) << "packages before it stay";
    EXPECT_FALSE(source.isBriefLoaded());
}

TEST_F(SourceSysPkgTest, ReloadReplacesTheListAndKeepsTheFlags)
{
    list("bash-4.2.20 shell\nperl-5.12.4_3,1 perl\n");
    SourceSysPkg source(&env.repository);
    env.repository.readFullInfo();
    env.log.clear();

    list("bash-4.2.21 shell\n");
    source.reload();
    EXPECT_EQ(std::vector<std::string>{"bash 4.2.21-0"}, env.installed());
    EXPECT_TRUE(source.isBriefLoaded());
    EXPECT_TRUE(source.isFullLoaded());
    EXPECT_EQ(std::string::npos, env.log.text().find("Checking for installed packages")) << "no progress step";
}

} // namespace
