#include <map>
#include <string>
#include <vector>

#include <boost/make_shared.hpp>

#include <gtest/gtest.h>

#include "catalogue/build.h"
#include "catalogue/release.h"
#include "common/error_kinds.h"
#include "component_fixture.h"
#include "components/check_installed.h"
#include "components/include_from_lazy_addon.h"
#include "components/system_package_lookup.h"
#include "resolver/fixture_source.h"
#include "sources/source_config_lazy_addon.h"
#include "sources/system_reader_env.h"
#include "support/failure.h"
#include "tree_fixture.h"

namespace {

typedef std::vector<KeyPackageSection> sections_t;

// A release whose installed state is known: installed in its own version
// when `installed`, else not installed at all.
void checked(Release& release, bool installed = false)
{
    release._state = 2;
    release._installed_version = installed ? release._version.toString() : "";
    release._update_mode = installed ? 4 : 1;
}

// A configurator that knows the packages given to it, records the names it
// was asked for, and fails on request.
class FakeLookup : public SystemPackageLookup {
public:
    Package* findSystemPackage(const std::string& name) override
    {
        asked.push_back(name);
        if (fail)
            throw error(errkind::system) << "configurator not ready";
        std::map<std::string, Package*>::const_iterator found = known.find(name);
        return found == known.end() ? nullptr : found->second;
    }
    void reconfigureSources() override {}

    std::map<std::string, Package*> known;
    std::vector<std::string> asked;
    bool fail = false;
};

// Installed and offered packages from fixture sources; English messages, a
// progress record and lock of this process's own, a log to level 3.
class InstalledStateRulesTest : public ::testing::Test {
protected:
    InstalledStateRulesTest() : system(&env.repository), offers(&env.repository)
    {
        checked(*tree.build("panel")->_parent);
    }

    Package* installed(const std::string& name, const std::string& version, std::uint64_t buildTime = 0)
    {
        Package* p = system.add(test::makePackage(name, version, "x86_64", 's'));
        p->setBuildTime(buildTime);
        return p;
    }
    Package* offer(const std::string& name, const std::string& version, std::uint64_t buildTime = 0,
                   Package::type_t type = 'u')
    {
        Package* p = offers.add(test::makePackage(name, version, "x86_64", type));
        p->setBuildTime(buildTime);
        return p;
    }
    QmComponent& component(const std::string& name, const sections_t& keys)
    {
        QmComponent& c = tree.add(name, QmComponent::NOT_CHECKED);
        c.keyPackages = keys;
        return c;
    }

    test::SystemReaderEnv env;
    test::FixtureSource system;
    test::FixtureSource offers;
    test::Tree tree;
};

TEST_F(InstalledStateRulesTest, TimesAndTheOperatorLine)
{
    installed("beta", "1.0", 100);
    offer("beta", "1.1", 200);
    QmComponent& older = component("older", {{{"beta"}, {}}});
    older.packages.push_back(offer("gamma", "1.0", 300, 'b'));
    older.checkInstalled(env.repository, nullptr);
    EXPECT_EQ(QmComponent::OLDER_INSTALLED, older.installMode);
    EXPECT_EQ(100, older.installedTime);
    // Build packages count for the obtainable time even when their step did not run.
    EXPECT_EQ(300, older.availableTime);
    EXPECT_NE(std::string::npos,
              env.log.text().find("Component panel/older: mode upgrade,  installed=100,  available=300\n"))
        << env.log.text();

    // Times start over, versions are only ever raised.
    QmComponent& fresh = component("fresh", {{{"gamma"}, {}}});
    fresh.installedTime = 77;
    fresh.availableVersion = "9.0";
    fresh.installedVersion = "0.1";
    fresh.checkInstalled(env.repository, nullptr);
    EXPECT_EQ(QmComponent::NOT_INSTALLED, fresh.installMode);
    EXPECT_EQ(0, fresh.installedTime);
    EXPECT_EQ(300, fresh.availableTime);
    EXPECT_EQ("9.0", fresh.availableVersion);
    EXPECT_EQ("0.1", fresh.installedVersion);

    QmComponent& nowhere = component("nowhere", {{{"delta"}, {}}});
    nowhere.availableTime = 5;
    nowhere.checkInstalled(env.repository, nullptr);
    EXPECT_EQ(QmComponent::NOT_AVAILABLE, nowhere.installMode);
    EXPECT_EQ(0, nowhere.availableTime);
}

TEST_F(InstalledStateRulesTest, NotAvailableIsKeptForTheRun)
{
    offer("gamma", "1.0");
    QmComponent& c = component("c", {{{"gamma"}, {}}});
    c.installMode = QmComponent::NOT_AVAILABLE;
    c.availableTime = 5;
    c.availableVersion = "0.5";
    c.checkInstalled(env.repository, nullptr);
    EXPECT_EQ(QmComponent::NOT_AVAILABLE, c.installMode);
    EXPECT_EQ(5, c.availableTime);
    EXPECT_EQ("0.5", c.availableVersion);
    EXPECT_NE(std::string::npos, env.log.text().find("Check installation state for component panel/c:\n"));
}

TEST_F(InstalledStateRulesTest, TellsTheCatalogue)
{
    const boost::shared_ptr<Release> release = tree.build("panel")->_parent;
    checked(*release, true);
    installed("beta", "1.0");
    offer("beta", "1.1");
    offer("gamma", "1.0");
    QmComponent& older = component("older", {{{"beta"}, {}}});
    QmComponent& missing = component("missing", {{{"gamma"}, {}}});
    QmComponent& current = component("current", {});
    for (QmComponent* c : {&older, &missing, &current})
        c->checkInstalled(env.repository, nullptr);
    EXPECT_TRUE(release->_component_upgrades_available);
    EXPECT_EQ(std::vector<std::string>{"missing"}, release->_not_installed_components);

    // The catalogue's error passes and the mode stays as it was.
    QmComponent& foreign = tree.add("foreign", QmComponent::NOT_CHECKED, "other");
    foreign.keyPackages = {{{"gamma"}, {}}};
    error caught;
    EXPECT_NE("no failure", test::failureOf([&] { foreign.checkInstalled(env.repository, nullptr); }, &caught));
    EXPECT_EQ(error::e_internal, caught.getClass());
    EXPECT_EQ(QmComponent::NOT_CHECKED, foreign.installMode);
}

TEST_F(InstalledStateRulesTest, ConfiguratorErrorLeavesTheMode)
{
    FakeLookup lookup;
    lookup.fail = true;
    QmComponent& c = component("c", {{{"beta"}, {}}});
    c.installMode = QmComponent::INSTALLED;
    EXPECT_EQ("configurator not ready\n", test::failureOf([&] { c.checkInstalled(env.repository, &lookup); }));
    EXPECT_EQ(QmComponent::INSTALLED, c.installMode);
}

TEST_F(InstalledStateRulesTest, FreeBsdPortWithoutCategoryCountsByPresence)
{
    boost::shared_ptr<Build> bsd = tree.build("panel");
    bsd->_os_vendor = "FreeBSD";
    installed("beta", "1.0");
    FakeLookup lookup;
    lookup.known["beta"] = offer("beta", "2.0");
    lookup.known["misc/beta"] = lookup.known["beta"];

    QmComponent& bare = component("bare", {{{"beta"}, {}}});
    bare.checkInstalled(env.repository, &lookup);
    EXPECT_EQ(QmComponent::INSTALLED, bare.installMode);
    EXPECT_TRUE(lookup.asked.empty());
    EXPECT_EQ("", bare.availableVersion);

    QmComponent& category = component("category", {{{"misc/beta"}, {}}});
    category.checkInstalled(env.repository, &lookup);
    EXPECT_EQ(QmComponent::OLDER_INSTALLED, category.installMode);
    EXPECT_EQ(std::vector<std::string>{"misc/beta"}, lookup.asked);

    // Elsewhere the bare name is searched as any other.
    bsd->_os_vendor = "Debian";
    QmComponent& debian = component("debian", {{{"beta"}, {}}});
    debian.checkInstalled(env.repository, &lookup);
    EXPECT_EQ(QmComponent::OLDER_INSTALLED, debian.installMode);
}

TEST_F(InstalledStateRulesTest, NewestAmongOwnRepositoryAndConfigurator)
{
    struct Case {
        const char* what;
        const char* own;
        const char* repository;
        const char* configurator;
        int expected;  // 0 own, 1 repository, 2 configurator, -1 none
    } const cases[] = {
        {"equal versions: own first", "1.0", "1.0", "1.0", 0},
        {"repository newer", "1.0", "1.1", "1.0", 1},
        {"configurator newest", "1.0", "1.1", "1.2", 2},
        {"configurator only", nullptr, nullptr, "1.0", 2},
        {"nothing", nullptr, nullptr, nullptr, -1},
    };
    for (const Case& c : cases) {
        Repository repository;
        test::FixtureSource source(&repository);
        test::FixtureSource other(&repository);
        QmComponent& k = component(c.what, {});
        Package* found[3] = {nullptr, nullptr, nullptr};
        if (c.own) {
            found[0] = source.add(test::makePackage("beta", c.own, "x86_64", 'b'));
            k.packages.push_back(found[0]);
        }
        if (c.repository)
            found[1] = other.add(test::makePackage("beta", c.repository, "x86_64", 'u'));
        std::unique_ptr<Package> fromSystem;
        FakeLookup lookup;
        if (c.configurator) {
            fromSystem.reset(test::makePackage("beta", c.configurator));
            found[2] = lookup.known["cat/beta"] = fromSystem.get();
        }
        Package* best = k.findAvailablePackage("cat/beta", repository, &lookup, false);
        EXPECT_EQ(c.expected < 0 ? nullptr : found[c.expected], best) << c.what;
        EXPECT_EQ(std::vector<std::string>{"cat/beta"}, lookup.asked) << c.what;
    }
}

TEST_F(InstalledStateRulesTest, LazyAddonFilter)
{
    boost::shared_ptr<Build> mine = test::buildOf("mine");
    boost::shared_ptr<Build> theirs = test::buildOf("theirs");
    boost::shared_ptr<Build> dropped = test::buildOf("dropped");
    SourceConfigLazyAddon mineSource(&env.repository, mine);
    SourceConfigLazyAddon theirSource(&env.repository, theirs);
    SourceConfigLazyAddon droppedSource(&env.repository, dropped);
    dropped.reset();

    Package* plain = offer("p", "1.0");
    Package* unsourced = test::makePackage("q", "1.0");
    Package* ofMine = test::makePackage("m", "1.0");
    Package* ofTheirs = test::makePackage("t", "1.0");
    Package* ofDropped = test::makePackage("d", "1.0");
    ASSERT_TRUE(mineSource.addPackage(ofMine));
    ASSERT_TRUE(theirSource.addPackage(ofTheirs));
    ASSERT_TRUE(droppedSource.addPackage(ofDropped));

    struct Case {
        const Package* package;
        bool forMine;
        bool forNone;
    } const cases[] = {
        {plain, true, true},     {unsourced, true, true},  {ofMine, true, false},
        {ofTheirs, false, false}, {ofDropped, false, false},
    };
    const IncludeFromLazyAddon forMine(mine);
    const IncludeFromLazyAddon forNone((boost::shared_ptr<Build>()));
    for (const Case& c : cases) {
        EXPECT_EQ(c.forMine, forMine(c.package)) << c.package->getName();
        EXPECT_EQ(c.forNone, forNone(c.package)) << c.package->getName();
    }
    delete unsourced;

    // The same name offered by two add-ons: each component sees its own only.
    Package* gammaMine = test::makePackage("gamma", "1.0");
    Package* gammaTheirs = test::makePackage("gamma", "2.0");
    ASSERT_TRUE(mineSource.addPackage(gammaMine));
    ASSERT_TRUE(theirSource.addPackage(gammaTheirs));
    QmComponent& fromMine = component("from-mine", {{{"gamma"}, {}}});
    fromMine.lazyAddonBuild = mine;
    QmComponent& fromNone = component("from-none", {{{"gamma"}, {}}});
    EXPECT_EQ(gammaMine, fromMine.findLatestLazy(env.repository, "gamma"));
    EXPECT_EQ(nullptr, fromNone.findLatestLazy(env.repository, "gamma"));
    // Without the filter, as the package planning searches, every add-on counts.
    EXPECT_EQ(gammaTheirs, fromNone.findAvailablePackage("gamma", env.repository, nullptr, false));

    fromMine.checkInstalled(env.repository, nullptr);
    fromNone.checkInstalled(env.repository, nullptr);
    EXPECT_EQ(QmComponent::NOT_INSTALLED, fromMine.installMode);
    EXPECT_EQ("1.0", fromMine.availableVersion);
    EXPECT_EQ(QmComponent::NOT_AVAILABLE, fromNone.installMode);
}

TEST_F(InstalledStateRulesTest, CheckWalkAndUpgradeMarks)
{
    installed("beta", "1.0");
    offer("beta", "1.1");
    installed("twin", "1.0");
    offer("gamma", "1.0");
    QmComponent& older = component("older", {{{"beta"}, {}}});
    QmComponent& legacy = component("legacy", {{{"beta"}, {}}});
    legacy.legacy = true;
    QmComponent& current = component("current", {{{"twin"}, {}}});
    boost::shared_ptr<QmComponent> choiceA = tree.make("a", QmComponent::NOT_CHECKED);
    choiceA->keyPackages = {{{"beta"}, {}}};
    boost::shared_ptr<QmComponent> choiceB = tree.make("b", QmComponent::NOT_CHECKED);
    choiceB->keyPackages = {{{"gamma"}, {}}};
    tree.radio("r", {choiceA, choiceB});

    {
        ComponentManager::CheckInstalled check(env.repository, nullptr);
        tree.manager.accept(check);
    }
    EXPECT_NE(std::string::npos, env.log.text().find("Detecting installed product components.\n"));
    EXPECT_EQ(QmComponent::OLDER_INSTALLED, older.installMode);
    EXPECT_EQ(QmComponent::OLDER_INSTALLED, legacy.installMode);
    EXPECT_EQ(QmComponent::INSTALLED, current.installMode);
    EXPECT_EQ(QmComponent::OLDER_INSTALLED, choiceA->installMode);
    EXPECT_EQ(QmComponent::NOT_INSTALLED, choiceB->installMode);

    ComponentManager::MarkComponentsForUpgrade mark;
    tree.manager.accept(mark);
    EXPECT_EQ(QmComponent::REQ_INSTALL, older.request);
    EXPECT_NE(QmComponent::REQ_INSTALL, legacy.request);
    EXPECT_NE(QmComponent::REQ_INSTALL, current.request);
    EXPECT_EQ(QmComponent::REQ_INSTALL, choiceA->request);
    EXPECT_NE(QmComponent::REQ_INSTALL, choiceB->request);
}

} // namespace
