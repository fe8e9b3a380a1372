#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/error.h"
#include "common/messages.h"
#include "installers/installer.h"
#include "resolver/fixture_source.h"
#include "resolver/repository.h"
#include "support/log_capture.h"
#include "system/opsys.h"

using test::FixtureSource;

namespace {

// Records each group it is given and marks nothing itself: the planning does
// the bookkeeping. Fails on the group whose number is `failAt`.
class RecordingInstaller : public Installer {
public:
    explicit RecordingInstaller(Repository* repository) : Installer(repository, nullptr, nullptr, nullptr) {}
    cpkgs_t& resolveAll() override { return installList; }
    void installGroup(cpkgs_t& group) override
    {
        groups.push_back(group);
        if (static_cast<int>(groups.size()) == failAt)
            throw error(error::e_system, error::r_none, error::s_stable, error::su_maybe) << "rpm failed";
    }

    std::vector<cpkgs_t> groups;
    int failAt = 0;
};

class InstallStepsTest : public ::testing::Test {
protected:
    InstallStepsTest() : source(&repository), installer(&repository) { Messages::setLocale("en_US"); }

    // Packages name themselves among their provides, as package files do.
    Package* add(const std::string& name, const std::string& version, Package::type_t type = 'u',
                 const std::vector<std::string>& requires = {}, const std::string& arch = Opsys().arch())
    {
        Package* package = test::makePackage(name, version, arch, type);
        package->addProvide(name + " = " + version);
        for (const std::string& requirement : requires)
            package->addRequire(requirement);
        return source.add(package);
    }

    // Installs `list` as the whole install list of the run.
    void install(const cpkgs_t& list, bool skipBuildPackages = false)
    {
        repository.resolveRequires();
        installer.installList = list;
        cpkgs_t copy = list;
        installer.installPackages(copy, skipBuildPackages);
    }

    bool listed(const Package* package) const
    {
        for (const Package* p : repository.getPackages())
            if (p == package)
                return true;
        return false;
    }

    Repository repository;
    FixtureSource source;
    RecordingInstaller installer;
};

TEST_F(InstallStepsTest, GroupsFollowTheDependencyOrder)
{
    add("glibc", "2", 's');
    Package* lib = add("lib", "1", 'u', {"glibc"});
    Package* app = add("app", "1", 'u', {"lib", "glibc"});
    Package* tool = add("tool", "1", 'u', {"glibc"});
    Package* all_installed = add("bash", "5", 's');
    Package* start = add("start", "1", 'd', {"app"});

    install({start, all_installed, app, lib, tool});

    ASSERT_EQ(installer.groups.size(), 3u);
    EXPECT_EQ(installer.groups[0], (cpkgs_t{lib})) << "a requirement not installed goes first";
    EXPECT_EQ(installer.groups[1], (cpkgs_t{app}));
    EXPECT_EQ(installer.groups[2], (cpkgs_t{tool})) << "requirements installed: a group of its own";
    EXPECT_EQ(lib->getType(), 's');
    EXPECT_EQ(app->getType(), 's');
    EXPECT_EQ(start->getType(), 'd') << "the start placeholder is never installed";
}

TEST_F(InstallStepsTest, NothingToInstallMakesNoGroup)
{
    Package* bash = add("bash", "5", 's');
    Package* start = add("start", "1", 'd', {"bash"});
    test::LogCapture log(3);

    install({bash, start});

    EXPECT_TRUE(installer.groups.empty());
    EXPECT_EQ(log.text().find("add to installList"), std::string::npos) << log.text();
}

TEST_F(InstallStepsTest, CycleIsOneGroupAfterTheSecondPass)
{
    Package* a = add("a", "1", 'u', {"b"});
    Package* b = add("b", "1", 'u', {"a"});
    test::LogCapture log(3);

    install({a, b});

    ASSERT_EQ(installer.groups.size(), 1u);
    EXPECT_EQ(installer.groups[0], (cpkgs_t{b, a}));
    EXPECT_NE(log.text().find("DEBUG: prepareInstallStep: now in installGroup only b-1"), std::string::npos);
    EXPECT_NE(log.text().find("DEBUG: prepareInstallStep: stepReady, set groupReady too"), std::string::npos);
}

TEST_F(InstallStepsTest, TwoArchitecturesOfOneVersionTravelTogether)
{
    Package* lib = add("lib", "1");
    Package* compat = add("compat", "1", 'u', {"lib"});
    Package* other = add("compat", "1", 'u', {}, "i686");

    install({compat, other, lib});

    ASSERT_EQ(installer.groups.size(), 2u);
    EXPECT_EQ(installer.groups[0], (cpkgs_t{lib}));
    // The twin, examined last in the pass, leads the group.
    EXPECT_EQ(installer.groups[1], (cpkgs_t{other, compat}));
}

TEST_F(InstallStepsTest, SkippedBuildPackagesStayOut)
{
    Package* build = add("product", "1", 'b');
    Package* vendor = add("vendor", "1");

    install({build, vendor}, true);

    ASSERT_EQ(installer.groups.size(), 1u);
    EXPECT_EQ(installer.groups[0], (cpkgs_t{vendor}));
    EXPECT_EQ(build->getType(), 'b');
}

TEST_F(InstallStepsTest, FailedGroupKeepsTheRepositoryAsItWas)
{
    Package* old = add("lib", "1", 's');
    Package* lib = add("lib", "2");
    installer.failAt = 1;

    EXPECT_THROW(install({lib}), error);

    EXPECT_EQ(lib->getType(), 'u');
    EXPECT_EQ(old->getType(), 's');
    EXPECT_TRUE(listed(old));
}

TEST_F(InstallStepsTest, InstalledGroupReplacesOlderAndObsoletedPackages)
{
    Package* older = add("lib", "1", 's');
    Package* newer_installed = add("tool", "3", 's');
    Package* obsoleted = add("oldlib", "1", 's');
    Package* lib = add("lib", "2");
    lib->addObsolete("oldlib");
    Package* tool = add("tool", "2");
    Package* remover = repository.addRemoverFor("bash");
    Package* bash = add("bash", "5", 's');
    test::LogCapture log(3);

    install({lib, tool, remover});

    EXPECT_FALSE(listed(older));
    EXPECT_FALSE(listed(obsoleted));
    EXPECT_FALSE(listed(bash));
    EXPECT_EQ(obsoleted->getType(), 'z');
    EXPECT_TRUE(listed(newer_installed)) << "only lower versions are replaced";
    EXPECT_EQ(lib->getType(), 's');
    EXPECT_EQ(remover->getType(), 's') << "a remover counts as installed";
    const std::string arch = Opsys().arch();
    EXPECT_NE(log.text().find("DEBUG: The package oldlib-1." + arch +
                              " was removed from the system because it was replaced (obsoleted) with package lib-2." +
                              arch),
              std::string::npos)
        << log.text();
    EXPECT_NE(log.text().find("DEBUG: The package lib-1." + arch +
                              " was removed from the system because it was replaced with the newer package lib-2." +
                              arch),
              std::string::npos);
}

// Each "lib" that provides "extra" is older than the one that provides "base",
// so taking it black-lists it and the resolver asks for a new start. Black-
// listing the last one black-lists the requirer, which ends the resolution
// with the resolver's own error in that start; a package of another name that
// provides "extra" too, chosen only when no "lib" is left, lets it succeed
// (kept small: each start compares the providers in trial resolutions).
struct UnhappyCase {
    int clashing;
    bool alternative;
    int retries;  // new starts logged; -1 for some (other packages of the list are resolved too)
    const char* expected;  // the error's first text, or null for success
};

class UnhappyLimitTest : public InstallStepsTest, public ::testing::WithParamInterface<UnhappyCase> {};

TEST_P(UnhappyLimitTest, HundredStartsForOnePackageAreTheLimit)
{
    const UnhappyCase& c = GetParam();
    cpkgs_t list;
    Package* app = add("app", "1", 'u', {"base", "extra"});
    list.push_back(app);
    Package* base = add("lib", "1000", 'u');
    base->addProvide("base");
    list.push_back(base);
    for (int i = 1; i <= c.clashing; ++i) {
        Package* lower = add("lib", std::to_string(i));
        lower->addProvide("extra");
        list.push_back(lower);
    }
    if (c.alternative) {
        Package* other = add("plugin", "1");
        other->addProvide("extra");
        list.push_back(other);
    }

    std::string text;
    test::LogCapture log(3);
    try {
        install(list);
    } catch (error& e) {
        text = e.getText();
        if (text == "Unable to install the requested packages because there are package dependency problems.\n") {
            EXPECT_EQ(e.getClass(), error::e_dependencies);
            EXPECT_EQ(e.getReportCode(), error::r_none);
            EXPECT_EQ(e.getState(), error::s_stable);
            EXPECT_EQ(e.getSupport(), error::su_need);
        }
    }
    const std::string retry = "In prepareInstallGroup: resolver failed, will try again now\n";
    std::size_t retries = 0;
    for (std::size_t at = log.text().find(retry); at != std::string::npos; at = log.text().find(retry, at + 1))
        ++retries;
    if (c.retries < 0)
        EXPECT_GT(retries, 0u);
    else
        EXPECT_EQ(retries, static_cast<std::size_t>(c.retries));
    if (c.expected) {
        EXPECT_EQ(text.substr(0, std::string(c.expected).size()), c.expected);
        EXPECT_TRUE(installer.groups.empty());
    } else {
        EXPECT_EQ(text, "");
        EXPECT_EQ(app->getType(), 's');
    }
}

INSTANTIATE_TEST_SUITE_P(
    Starts, UnhappyLimitTest,
    ::testing::Values(UnhappyCase{3, true, -1, nullptr}, UnhappyCase{100, false, 99, "Unable to install the \"app-1."},
                      UnhappyCase{101, false, 99, "Unable to install the requested packages"}));

} // namespace
