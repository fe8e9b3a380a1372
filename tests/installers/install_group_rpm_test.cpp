#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "common/error.h"
#include "common/tee_log.h"
#include "installers/install_group_fixture.h"
#include "packages/shell_output.h"

namespace {

using test::shellOutput;

// Real rpm on toy packages whose files and database stay in the test's own
// directory: HOME is private, so rpm keeps its database there.
class InstallGroupRpmTest : public test::InstallGroupFixture {
protected:
    InstallGroupRpmTest()
    {
        const std::string root = dir.file("root");
        // Scriptlets need /bin/sh, which the private database does not hold.
        build("shprov", "1", "Provides: /bin/sh\n", "%files\n");
        for (const char* version : {"1.0", "2.0"}) {
            build("hello", version, "",
                  "%install\nmkdir -p %{buildroot}" + root + "\necho " + (version[0] == '1' ? "one" : "two") +
                      " > %{buildroot}" + root + "/hello.txt\n%files\n" + root + "/hello.txt\n");
        }
        build("bad", "1.0", "", "%pre\necho 'pre of bad fails' >&2\nexit 7\n%files\n");
        rpmShell("rpm -i --justdb --nodeps " + built("shprov", "1"));
    }

    // Builds name-version-1.noarch.rpm: `header` joins the header lines,
    // `body` follows the description.
    void build(const std::string& name, const std::string& version, const std::string& header,
               const std::string& body)
    {
        const std::string spec = dir.write(name + "-" + version + ".build",
                                           "Name: " + name + "\nVersion: " + version +
                                               "\nRelease: 1\nSummary: t\nLicense: none\nBuildArch: noarch\n" +
                                               header + "%description\nt\n" + body);
        shellOutput("rpmbuild -bb --quiet --define '_topdir " + dir.file("top") + "' " + spec + " 2>&1");
    }
    std::string built(const std::string& name, const std::string& version) const
    {
        return dir.file("top/RPMS/noarch/" + name + "-" + version + "-1.noarch.rpm");
    }
    Package* package(const std::string& name, const std::string& version)
    {
        return rpm(name, version + "-1", built(name, version));
    }
    std::string rpmShell(const std::string& command) { return shellOutput(command + " 2>&1"); }
    std::string installed() { return rpmShell("rpm -qa | grep -v shprov | sort; true"); }
};

TEST_F(InstallGroupRpmTest, InstallsUpgradesAndRemoves)
{
    cpkgs_t install{package("hello", "1.0")};
    installer.installGroup(install);
    EXPECT_EQ(installed(), "hello-1.0-1.noarch\n");
    EXPECT_EQ(dir.read("root/hello.txt"), "one\n");

    cpkgs_t upgrade{package("hello", "2.0")};
    installer.installGroup(upgrade);
    EXPECT_EQ(installed(), "hello-2.0-1.noarch\n");
    EXPECT_EQ(dir.read("root/hello.txt"), "two\n");

    cpkgs_t removal{repository.addRemoverFor("hello")};
    installer.installGroup(removal);
    EXPECT_EQ(installed(), "");
    EXPECT_FALSE(boost::filesystem::exists(dir.file("root/hello.txt")));
    EXPECT_EQ(errorreport::bufferText(), "");
}

TEST_F(InstallGroupRpmTest, FailingScriptletLeavesItsReport)
{
    cpkgs_t group{package("bad", "1.0")};

    EXPECT_THROW(installer.installGroup(group), error);

    // Debian's rpm warns on every install before it starts.
    const std::string warning = "rpm: RPM should not be used directly install RPM packages, use Alien instead!\n"
                                "rpm: However assuming you know what you are doing...\n";
    EXPECT_EQ(errorreport::bufferText(), "Rpm failed to install packages:\n"
                                         "Error: An error occurred during installation of packages.\n\n"
                                         "Command line: rpm -U " +
                                             built("bad", "1.0") +
                                             " \n"
                                             "Return code: 1\n"
                                             "Output:\n" +
                                             warning +
                                             "pre of bad fails\n"
                                             "error: %prein(bad-1.0-1.noarch) scriptlet failed, exit status 7\n"
                                             "error: bad-1.0-1.noarch: install failed\n\n");
    EXPECT_EQ(installed(), "");
}

} // namespace
