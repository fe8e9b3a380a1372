#include <memory>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <vector>

#include <gtest/gtest.h>

#include "catalogue/build.h"
#include "catalogue/release.h"
#include "component_fixture.h"
#include "resolver/fixture_source.h"
#include "sources/rpm_fixture.h"
#include "sources/source_sys_deb.h"
#include "sources/source_sys_rpm.h"
#include "sources/system_reader_env.h"
#include "support/failure.h"
#include "tree_fixture.h"

namespace {

typedef std::vector<KeyPackageSection> sections_t;

// "name version" into a package of the kind that the backend's suffix picks.
Package* packageOf(const std::string& entry, const std::string& suffix, Package::type_t type)
{
    std::istringstream fields(entry);
    std::string name, version;
    fields >> name >> version;
    Package* package = Package::create(name, version, name + "-" + version + suffix);
    package->setType(type);
    return package;
}

// A release whose installed state is known: installed in its own version
// when `installed`, else not installed at all.
void checked(Release& release, bool installed = false)
{
    release._state = 2;
    release._installed_version = installed ? release._version.toString() : "";
    release._update_mode = installed ? 4 : 1;
}

// The installed list comes from the system package database of the backend:
// alpha 2:1.0-1, beta 0.9-3 and twin 1.0-1, from a dpkg admin directory
// written here or from the private rpm database built by rpmbuild.
enum class Backend { dpkg, rpm };

// One repository over the installed list and a source of offered packages.
struct World {
    World(Backend backend, const std::string& cacheFile) : offers(&repository)
    {
        if (backend == Backend::dpkg)
            system.reset(new SourceSysDeb(&repository));
        else
            system.reset(new SourceSysRPM(&repository, cacheFile));
        suffix = backend == Backend::dpkg ? ".deb" : ".rpm";
        repository.readBriefInfo();
    }
    Package* offer(const std::string& entry, Package::type_t type = 'u')
    {
        return offers.add(packageOf(entry, suffix, type));
    }

    Repository repository;
    std::unique_ptr<Source> system;
    test::FixtureSource offers;
    std::string suffix;
};

class InstalledStateTest : public ::testing::TestWithParam<Backend> {
protected:
    InstalledStateTest()
    {
        if (GetParam() == Backend::dpkg) {
            ::mkdir(env.dir.file("admin").c_str(), 0755);
            ::mkdir(env.dir.file("admin/info").c_str(), 0755);
            ::mkdir(env.dir.file("admin/updates").c_str(), 0755);
            env.dir.write("admin/status", stanza("alpha", "2:1.0-1", "all") + stanza("beta", "0.9-3", "all") +
                                              stanza("twin", "1.0-1", "amd64"));
            database.reset(new test::ScopedEnv("DPKG_ADMINDIR", env.dir.file("admin")));
        } else {
            database.reset(new test::ScopedEnv("HOME", test::RpmFixture::get().home()));
        }
    }

    static std::string stanza(const std::string& name, const std::string& version, const std::string& arch)
    {
        return "Package: " + name + "\nStatus: install ok installed\nMaintainer: t <t@example.com>\nArchitecture: " +
               arch + "\nVersion: " + version + "\nDescription: t\n\n";
    }

    std::unique_ptr<World> world()
    {
        return std::unique_ptr<World>(new World(GetParam(), env.dir.file("packages.cache")));
    }

    test::SystemReaderEnv env;
    std::unique_ptr<test::ScopedEnv> database;
};

struct ModeCase {
    const char* what;
    sections_t keys;
    std::vector<std::string> build;
    std::vector<std::string> offered;
    int mode;
    const char* installedVersion;
    const char* availableVersion;
};

TEST_P(InstalledStateTest, ModeFromKeyAndBuildPackages)
{
    const ModeCase cases[] = {
        // The build-package step does not run: gamma's version would show up.
        {"older key package", {{{"beta"}, {}}}, {"gamma 5.0-1"}, {"beta 1.0-1"},
         QmComponent::OLDER_INSTALLED, "0.9-3", "1.0-1"},
        {"category in front of the name", {{{"cat/beta"}, {}}}, {}, {"beta 1.0-1"},
         QmComponent::OLDER_INSTALLED, "0.9-3", "1.0-1"},
        {"installed newer than offered", {{{"alpha"}, {}}}, {}, {"alpha 3.0-1"},
         QmComponent::INSTALLED, "2:1.0-1", "2:1.0-1"},
        // The first section still raised the available version.
        {"second section decides", {{{"nosuch"}, {}}, {{"beta"}, {}}}, {}, {"nosuch 1.0-1"},
         QmComponent::INSTALLED, "0.9-3", "1.0-1"},
        {"installed negative name", {{{"beta"}, {"cat/alpha"}}}, {}, {},
         QmComponent::NOT_INSTALLED, "0.9-3", "0.9-3"},
        {"negative name not installed", {{{"beta"}, {"gamma"}}}, {}, {},
         QmComponent::INSTALLED, "0.9-3", "0.9-3"},
        {"key packages up to date, a build package missing", {{{"beta"}, {}}}, {"twin 1.0-1", "gamma 1.0-1"}, {},
         QmComponent::OLDER_INSTALLED, "1.0-1", "1.0-1"},
        {"no key packages, no build packages", {}, {}, {}, QmComponent::INSTALLED, "", ""},
        {"build packages up to date", {}, {"twin 1.0-1", "beta 0.9-3"}, {}, QmComponent::INSTALLED, "1.0-1", "1.0-1"},
        {"build package newer", {}, {"twin 1.1-1"}, {}, QmComponent::OLDER_INSTALLED, "1.0-1", "1.1-1"},
        {"build package not installed", {}, {"gamma 1.0-1"}, {}, QmComponent::NOT_INSTALLED, "", "1.0-1"},
        {"key package obtainable only", {{{"gamma"}, {}}}, {}, {"gamma 2.0-1"},
         QmComponent::NOT_INSTALLED, "", "2.0-1"},
        {"key package only among the build packages", {{{"gamma"}, {}}}, {"gamma 1.0-1"}, {},
         QmComponent::NOT_INSTALLED, "", "1.0-1"},
        {"key package nowhere", {{{"gamma"}, {}}}, {"delta 1.0-1"}, {}, QmComponent::NOT_AVAILABLE, "", ""},
        // One missing name spoils the section although beta is installed.
        {"one positive name nowhere", {{{"beta", "gamma"}, {}}}, {}, {}, QmComponent::NOT_AVAILABLE, "0.9-3", "0.9-3"},
    };
    test::Tree tree;
    checked(*tree.build("panel")->_parent);
    for (const ModeCase& c : cases) {
        QmComponent& component = tree.add(c.what, QmComponent::NOT_CHECKED);
        component.keyPackages = c.keys;
        const std::unique_ptr<World> w = world();
        for (const std::string& entry : c.build)
            component.packages.push_back(w->offer(entry, 'b'));
        for (const std::string& entry : c.offered)
            w->offer(entry);
        EXPECT_EQ("no failure", test::failureOf([&] { component.checkInstalled(w->repository, nullptr); }))
            << c.what;
        EXPECT_EQ(c.mode, component.installMode) << c.what;
        EXPECT_EQ(c.installedVersion, component.installedVersion) << c.what;
        EXPECT_EQ(c.availableVersion, component.availableVersion) << c.what;
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, InstalledStateTest, ::testing::Values(Backend::dpkg, Backend::rpm),
                         [](const ::testing::TestParamInfo<Backend>& info) {
                             return info.param == Backend::dpkg ? "dpkg" : "rpm";
                         });

} // namespace
