#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include <boost/filesystem.hpp>

#include "common/options.h"
#include "components/qm_component.h"
#include "components/tree_fixture.h"
#include "installers/install_rpm.h"
#include "packages/shell_output.h"
#include "sources/source_directory.h"
#include "sources/source_sys_rpm.h"
#include "sources/system_reader_env.h"
#include "system/opsys.h"

namespace {

// rpm itself, against the private database under `home`; what it says on
// its error output (warnings included) stays out.
std::vector<std::string> rpmLines(const std::string& home, const std::string& arguments)
{
    return test::shellLines("HOME='" + home + "' rpm " + arguments + " 2>/dev/null");
}

// Toy rpm packages built at run time, whose only file each lies below the
// test's own directory; no scriptlets and no automatic dependencies, so a
// private database needs nothing else.
class ToyPackages {
public:
    ToyPackages(const test::TempDir& dir) : dir(dir), top(dir.file("top")), root(dir.file("root")) {}

    // Returns the package file.
    std::string build(const std::string& name, const std::string& version, const std::string& requires = "")
    {
        const std::string file = root + "/" + name + ".txt";
        const std::string spec = dir.write(name + "-" + version + ".spec",
                                           "Name: " + name + "\nVersion: " + version +
                                               "\nRelease: 1\nSummary: t\nLicense: none\nBuildArch: noarch\n"
                                               "AutoReqProv: no\n" +
                                               (requires.empty() ? "" : "Requires: " + requires + "\n") +
                                               "%description\nt\n%install\nmkdir -p %{buildroot}" + root +
                                               "\necho " + version + " > %{buildroot}" + file + "\n%files\n" +
                                               file + "\n");
        test::shellOutput("rpmbuild -bb --quiet --define '_topdir " + top + "' '" + spec + "' 2>&1");
        return top + "/RPMS/noarch/" + name + "-" + version + "-1.noarch.rpm";
    }

    const test::TempDir& dir;
    const std::string top;
    const std::string root;
};

std::string printed(const Package* package)
{
    std::ostringstream out;
    out << *package;
    return out.str();
}

// The whole base sequence over real rpm: the resolution finds what the
// selection needs and removes, and the database ends up holding exactly that.
TEST(InstallRPMDatabaseTest, ResolvedListIsWhatTheDatabaseHoldsAfterwards)
{
    test::SystemReaderEnv env;
    const std::string home = env.dir.file("home");
    const std::string offered = env.dir.file("offered");
    test::shellOutput("mkdir -p '" + home + "' '" + offered + "'");
    test::ScopedEnv homeVariable("HOME", home);
    Options::reset();

    ToyPackages toys(env.dir);
    const std::string oldTool = toys.build("tool", "1.0");
    const std::string gone = toys.build("gone", "1.0");
    test::shellOutput("mv '" + toys.build("tool", "2.0") + "' '" + toys.build("lib", "1.0") + "' '" +
                      toys.build("app", "1.0", "lib >= 1.0") + "' '" + offered + "'");
    rpmLines(home, "-i '" + oldTool + "' '" + gone + "'");

    SourceSysRPM installed(&env.repository, env.dir.file("packages.cache"));
    SourceDirectory directory(&env.repository, offered);
    // As a build descriptor names them; the repository's own packages are found by identity.
    Package app("app", "1.0-1");
    Package tool("tool", "2.0-1");
    app.setArch("noarch");
    tool.setArch("noarch");
    test::Tree tree;
    QmComponent& web = tree.add("web", QmComponent::OLDER_INSTALLED);
    web.request = QmComponent::REQ_INSTALL;
    web.packages = {&app, &tool};
    web.rmPackages = {"gone"};

    InstallRPM installer(&env.repository, &tree.manager, nullptr, nullptr);
    installer.system = Opsys("Linux", "FedoraCore", "7", "x86_64", "");
    // Removers stand for the names they remove.
    std::vector<std::string> reported;
    std::vector<std::string> removed;
    for (const Package* package : installer.resolveAll()) {
        if (package->getType() == 'd')
            removed.push_back(package->getObsolete(0)->getName());
        else
            reported.push_back(printed(package));
    }
    std::sort(reported.begin(), reported.end());
    ASSERT_EQ(reported, (std::vector<std::string>{"app-1.0-1.noarch", "lib-1.0-1.noarch", "tool-2.0-1.noarch"}));
    ASSERT_EQ(removed, (std::vector<std::string>{"gone"}));

    installer.install(false);

    std::vector<std::string> database = rpmLines(home, "-qa --qf '%{NAME}-%{VERSION}-%{RELEASE}.%{ARCH}\\n'");
    std::sort(database.begin(), database.end());
    EXPECT_EQ(database, reported);
    EXPECT_EQ(test::TempDir::readFile(toys.root + "/tool.txt"), "2.0\n");
    EXPECT_FALSE(boost::filesystem::exists(toys.root + "/gone.txt"));
    Options::reset();
}

} // namespace
