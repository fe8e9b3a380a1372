#include <set>
#include <string>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "packages/shell_output.h"
#include "sources/source_sys_deb.h"
#include "sources/system_reader_env.h"
#include "support/failure.h"

namespace {

std::string stanza(const std::string& name, const std::string& status, const std::string& version,
                   const std::string& arch, const std::string& extra = "")
{
    return "Package: " + name + "\nStatus: " + status + "\nMaintainer: t <t@example.com>\nArchitecture: " + arch +
           "\nVersion: " + version + "\n" + extra + "Description: t\n\n";
}

// An admin directory for dpkg-query of this test's own.
class SourceSysDebTest : public ::testing::Test {
protected:
    void useStatus(const std::string& status)
    {
        env.dir.write("admin/status", status);
        admin.reset();
        admin.reset(new test::ScopedEnv("DPKG_ADMINDIR", env.dir.file("admin")));
    }
    void SetUp() override
    {
        ::mkdir(env.dir.file("admin").c_str(), 0755);
        ::mkdir(env.dir.file("admin/info").c_str(), 0755);
        ::mkdir(env.dir.file("admin/updates").c_str(), 0755);
        useStatus(stanza("inst", "install ok installed", "1.0-1", "amd64") +
                  stanza("unp", "install ok unpacked", "2.0", "all") +
                  stanza("half", "install ok half-configured", "2.1-1", "amd64") +
                  stanza("cfg", "deinstall ok config-files", "3.0-1", "amd64") +
                  stanza("held", "hold ok installed", "4.0-1", "amd64") +
                  stanza("ep", "install ok installed", "1:2.3.4-5ubuntu1", "amd64") +
                  stanza("plain", "install ok installed", "7", "all") +
                  stanza("libm", "install ok installed", "1.0-2", "amd64", "Multi-Arch: same\n") +
                  stanza("libm", "install ok installed", "1.0-2", "i386", "Multi-Arch: same\n"));
    }

    test::SystemReaderEnv env;
    std::unique_ptr<test::ScopedEnv> admin;
};

// Only what dpkg shows installed: an unpacked or half-configured package is not.
TEST_F(SourceSysDebTest, ListsTheInstalledPackagesOnly)
{
    SourceSysDeb source(&env.repository);
    env.repository.readBriefInfo();

    EXPECT_TRUE(source.isBriefLoaded());
    const std::vector<std::string> installed = env.installed();
    EXPECT_EQ((std::multiset<std::string>{"inst 1.0-1 amd64", "ep 1:2.3.4-5ubuntu1 amd64", "plain 7 all",
                                          "libm 1.0-2 amd64", "libm 1.0-2 i386"}),
              std::multiset<std::string>(installed.begin(), installed.end()));
    for (const Package* p : env.repository.getPackages()) {
        EXPECT_EQ(&source, p->getSource());
        EXPECT_EQ(std::string(p->getName()) + "_installed.deb", p->getFileName());
    }
    EXPECT_NE(std::string::npos, env.log.text().find("Checking for installed packages... \n"));
    EXPECT_NE(std::string::npos, env.log.text().find("DebRepository: readSystemPackagesBrief: execute dpkg-query"));
}

TEST_F(SourceSysDebTest, DirectVersionQuery)
{
    const std::string planted = env.dir.file("planted");
    struct Case {
        std::string name;
        std::string version;
    } const cases[] = {
        {"inst", "1.0"},
        {"ep", "1:2.3.4"},
        {"plain", "7"},
        {"unp", ""},  // unpacked, not installed
        {"half", ""},
        {"cfg", ""},
        {"libm", ""}, // one name, two packages
        {"nosuch", ""},
        {"--help", ""},
        {"inst; touch " + planted, ""},
        {"$(touch " + planted + ")", ""},
    };
    SourceSysDeb source(&env.repository);
    for (const Case& c : cases) {
        env.log.clear();
        EXPECT_EQ(c.version, source.getPkgVersionFromSystemDirectly(c.name)) << c.name;
        const std::string line = "DEBUG: SourceSysDeb::getPkgVersionFromSystemDirectly " + c.name +
                                 (c.version.empty() ? " not installed in system\n"
                                                    : " version " + c.version + " installed in system\n");
        EXPECT_EQ(line, env.log.text().substr(env.log.text().size() - std::min(line.size(), env.log.text().size())))
            << c.name << ": " << env.log.text();
        EXPECT_EQ(std::string::npos, env.log.text().find("dpkg-query: ")) << "complaints are discarded";
    }
    EXPECT_NE(0, ::access(planted.c_str(), F_OK));
    EXPECT_EQ("1:2.3.4", env.repository.getPkgVersionFromSystemDirectly("ep"));
}

TEST_F(SourceSysDebTest, NoInstalledPackageIsNoFailure)
{
    useStatus(stanza("cfg", "deinstall ok config-files", "3.0-1", "amd64"));
    SourceSysDeb source(&env.repository);
    env.repository.readBriefInfo();
    EXPECT_TRUE(source.isBriefLoaded());
    EXPECT_TRUE(env.repository.getPackages().empty());
}

TEST_F(SourceSysDebTest, DpkgQueryFailureIsReported)
{
    useStatus("Package: broken\nthis is no status file\n");
    SourceSysDeb source(&env.repository);
    error caught;
    const std::string failure = test::failureOf([&] { env.repository.readBriefInfo(); }, &caught);
    EXPECT_NE(std::string::npos, failure.find("dpkg-query command failed")) << failure;
    EXPECT_NE(std::string::npos,
              failure.find("Unable to retrieve the information about the packages installed in the system:"));
    EXPECT_EQ(error::e_system, caught.getClass());
    EXPECT_EQ(error::r_again, caught.getReportCode());
    EXPECT_EQ(error::s_unsure, caught.getState());
    EXPECT_EQ(error::su_maybe, caught.getSupport());
    EXPECT_FALSE(source.isBriefLoaded());
}

// The reader against this machine's own dpkg database, read only.
TEST(SourceSysDebMachine, AgreesWithDpkgQuery)
{
    if (::access("/var/lib/dpkg/status", R_OK) != 0)
        GTEST_SKIP() << "no dpkg database here";
    test::SystemReaderEnv env;
    SourceSysDeb source(&env.repository);
    env.repository.readBriefInfo();

    std::multiset<std::string> expected;
    for (const std::string& line :
         test::shellLines("dpkg-query -W -f '${Status} ${Package} ${Version} ${Architecture}\\n'")) {
        const std::string installed = "install ok installed ";
        if (line.compare(0, installed.size(), installed) != 0)
            continue;
        // "install ok installed name version arch"
        expected.insert(line.substr(installed.size()));
    }
    const std::vector<std::string> installed = env.installed();
    EXPECT_FALSE(expected.empty());
    EXPECT_EQ(expected, std::multiset<std::string>(installed.begin(), installed.end()));
}

} // namespace
