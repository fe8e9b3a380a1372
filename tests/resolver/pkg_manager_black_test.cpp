#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "common/messages.h"
#include "resolver/dependency_text.h"
#include "resolver/fixture_source.h"
#include "resolver/pkg_manager.h"
#include "support/log_capture.h"

using test::FixtureSource;
using test::makePackage;

// Reaches the black list and the start list, which only the resolver changes.
class PkgManagerBlackTest : public ::testing::Test {
protected:
    PkgManagerBlackTest() : source(&repository), other(&repository) { Messages::setLocale("en_US"); }

    Package* add(FixtureSource& from, const std::string& name, const std::string& version,
                 std::initializer_list<const char*> requires, std::initializer_list<const char*> provides = {},
                 Package::type_t type = 'u')
    {
        Package* package = makePackage(name, version, "x86_64", type);
        // As package files do, the package names itself among its provides.
        package->addProvide(name + " = " + version);
        for (const char* r : requires)
            package->addRequire(r);
        for (const char* p : provides)
            package->addProvide(p);
        return from.add(package);
    }
    Package* add(const std::string& name, const std::string& version, std::initializer_list<const char*> requires,
                 std::initializer_list<const char*> provides = {})
    {
        return add(source, name, version, requires, provides);
    }

    // The black-listed packages in the order they were entered.
    static cpkgs_t blackOf(const PkgManager& manager)
    {
        cpkgs_t list;
        for (const auto& entry : manager.blackList)
            list.push_back(entry.first);
        return list;
    }
    static reason_ptr reasonOf(PkgManager& manager, Package* package)
    {
        reason_ptr* reason = manager.blackList.find(package);
        return reason ? *reason : reason_ptr();
    }
    static const cpkgs_t& startOf(const PkgManager& manager) { return manager.startList; }

    static std::string text(const Reason& reason)
    {
        std::ostringstream out;
        reason.print(out);
        return out.str();
    }

    Repository repository;
    FixtureSource source;
    FixtureSource other;
    cpkgs_t necessary;
};

TEST_F(PkgManagerBlackTest, CascadeFollowsOnlyWhatHasNoOtherResolver)
{
    // app and web lose their only way to lib; tool can still use lib-alt.
    Package* lib = add("lib", "1", {}, {"libcap"});
    add("lib-alt", "1", {}, {"libcap"});
    Package* app = add("app", "1", {"lib"});
    Package* web = add("web", "1", {"app"});
    Package* tool = add("tool", "1", {"libcap"});
    repository.resolveRequires();
    PkgManager manager(&repository, &necessary, PkgManager::Settings());

    EXPECT_THROW(manager.appendBlackPackage(lib, std::make_shared<ReasonClash>(lib, tool)), PkgManager::unhappy);

    EXPECT_EQ(blackOf(manager), (cpkgs_t{lib, app, web}));
    EXPECT_FALSE(manager.isBlack(tool, true));
    EXPECT_EQ(text(*reasonOf(manager, web)), "dependency 'app' is unresolved");
}

TEST_F(PkgManagerBlackTest, AlreadyBlackPackageIsNoOpAndKeepsItsReason)
{
    Package* lib = add("lib", "1", {});
    Package* app = add("app", "1", {"lib"});
    repository.resolveRequires();
    PkgManager manager(&repository, &necessary, PkgManager::Settings());
    reason_ptr first = std::make_shared<ReasonClash>(lib, app);
    manager.addBlackPackage(lib, first);

    manager.addBlackPackage(lib, std::make_shared<ReasonUnresolved>(app->getRequire(0)));
    manager.appendBlackPackage(lib, std::make_shared<ReasonUnresolved>(app->getRequire(0)));

    EXPECT_EQ(reasonOf(manager, lib), first);
    EXPECT_EQ(blackOf(manager), cpkgs_t{lib});
}

TEST_F(PkgManagerBlackTest, TwinsFromTwoSourcesGoTogetherWithTheirOwnRequirement)
{
    Package* one = add(source, "app", "1", {"missing >= 2"});
    Package* two = add(other, "app", "1", {"missing >= 2"});
    add("app", "2", {"missing >= 2"});  // another version: not a twin
    repository.resolveRequires();
    PkgManager manager(&repository, &necessary, PkgManager::Settings());

    EXPECT_THROW(manager.blackListMasterAndThrowUnhappy(one->getRequire(0)), PkgManager::unhappy);

    ASSERT_EQ(blackOf(manager), (cpkgs_t{one, two}));
    const ReasonUnresolved* reasonTwo = dynamic_cast<const ReasonUnresolved*>(reasonOf(manager, two).get());
    ASSERT_NE(reasonTwo, nullptr);
    EXPECT_EQ(reasonTwo->requirement, two->getRequire(0));
}

TEST_F(PkgManagerBlackTest, ResolverThatIsTheTwinOfTheLoserDoesNotSaveItsOwner)
{
    Package* lib1 = add(source, "lib", "1", {});
    Package* lib2 = add(other, "lib", "1", {});
    Package* app = add("app", "1", {"lib"});
    repository.resolveRequires();
    PkgManager manager(&repository, &necessary, PkgManager::Settings());

    EXPECT_THROW(manager.appendBlackPackage(lib1, std::make_shared<ReasonClash>(lib1, app)), PkgManager::unhappy);

    EXPECT_EQ(blackOf(manager), (cpkgs_t{lib1, lib2, app}));
    // Each twin's clash names the partner of the original clash.
    const ReasonClash* clash = dynamic_cast<const ReasonClash*>(reasonOf(manager, lib2).get());
    ASSERT_NE(clash, nullptr);
    EXPECT_EQ(clash->first, lib2);
    EXPECT_EQ(clash->second, app);
}

TEST_F(PkgManagerBlackTest, PendingPackageReachedAgainTakesTheLaterReason)
{
    Package* lib = add("lib", "1", {}, {"x", "y"});
    Package* app = add("app", "1", {"x", "y"});
    repository.resolveRequires();
    PkgManager manager(&repository, &necessary, PkgManager::Settings());

    EXPECT_THROW(manager.appendBlackPackage(lib, std::make_shared<ReasonClash>(lib, app)), PkgManager::unhappy);

    EXPECT_EQ(blackOf(manager), (cpkgs_t{lib, app}));
    EXPECT_EQ(text(*reasonOf(manager, app)), "dependency 'y' is unresolved");
}

TEST_F(PkgManagerBlackTest, RequestedPackageStopsTheCascadeWithItsExplanation)
{
    Package* lib = add("lib", "1", {});
    Package* panel = add("panel", "1", {"lib"});
    Package* web = add("web", "1", {"panel"});
    repository.resolveRequires();
    necessary = {panel};
    PkgManager manager(&repository, &necessary, PkgManager::Settings());
    test::LogCapture log(2);

    try {
        manager.appendBlackPackage(lib, std::make_shared<ReasonClash>(lib, web));
        FAIL() << "no error";
    } catch (error& e) {
        EXPECT_EQ(e.getText(), "Unable to install the \"panel-1.x86_64\" package.\n");
        EXPECT_EQ(e.getClass(), error::e_dependencies);
        EXPECT_EQ(e.getReportCode(), error::r_none);
        EXPECT_EQ(e.getState(), error::s_stable);
        EXPECT_EQ(e.getSupport(), error::su_need);
    }
    // panel stays black; web, still pending, never got there.
    EXPECT_EQ(blackOf(manager), (cpkgs_t{lib, panel}));
    EXPECT_FALSE(manager.getProblems().empty());
    EXPECT_NE(log.text().find("The requested package \"panel\" could not be installed: dependency 'lib' is unresolved"),
              std::string::npos);
    EXPECT_NE(log.text().find("---- start dependency problems explanation -----"), std::string::npos);
}

TEST_F(PkgManagerBlackTest, RequestedPackageLosingToItsNewerVersionIsReplacedInTheStartList)
{
    Package* old = add("panel", "1", {});
    Package* newer = add("panel", "2", {});
    Package* base = add("base", "1", {});
    necessary = {base, old};
    PkgManager manager(&repository, &necessary, PkgManager::Settings());
    test::LogCapture log(1);

    EXPECT_THROW(manager.appendNecessaryPackage(newer), PkgManager::unhappy);

    EXPECT_TRUE(manager.isBlack(old, true));
    EXPECT_EQ(startOf(manager), (cpkgs_t{base, newer}));
    EXPECT_FALSE(manager.isRequested(old));
    EXPECT_TRUE(manager.isRequested(newer));
    EXPECT_NE(log.text().find("Allow to replace build packagepanel-1.x86_64\n  with newer package panel-2.x86_64"),
              std::string::npos);
    EXPECT_TRUE(manager.getProblems().empty());
}

TEST_F(PkgManagerBlackTest, NewerVersionAlreadyInTheStartListIsNotListedTwice)
{
    Package* old = add("panel", "1", {});
    Package* newer = add("panel", "2", {});
    Package* base = add("base", "1", {});
    necessary = {old, base, newer};
    PkgManager manager(&repository, &necessary, PkgManager::Settings());

    manager.addBlackPackage(old, std::make_shared<ReasonClash>(old, newer));

    EXPECT_EQ(startOf(manager), (cpkgs_t{base, newer}));
}

TEST_F(PkgManagerBlackTest, ClashNamingTheRequestedPackageAsItsOwnPartnerIsInternal)
{
    Package* panel = add("panel", "1", {});
    Package* other = add("other", "1", {});
    necessary = {panel};
    PkgManager manager(&repository, &necessary, PkgManager::Settings());

    try {
        manager.addBlackPackage(panel, std::make_shared<ReasonClash>(other, panel));
        FAIL() << "no error";
    } catch (error& e) {
        EXPECT_EQ(e.getClass(), error::e_internal);
        EXPECT_NE(e.getText().find("PkgManager, line 2847."), std::string::npos) << e.getText();
    }
}

TEST_F(PkgManagerBlackTest, MasterOfUnsolvableRequirement)
{
    Package* app = add("app", "1", {"missing"});
    Package* remover = repository.addRemoverFor("old");
    remover->addRequire("missing");
    repository.resolveRequires();
    struct Case {
        Package* master;
        bool blackBefore;
        bool unhappy;
    };
    for (const Case& c : {Case{app, false, true}, Case{app, true, false}, Case{remover, false, false}}) {
        PkgManager manager(&repository, &necessary, PkgManager::Settings());
        if (c.blackBefore)
            manager.addBlackPackage(c.master, std::make_shared<ReasonUnresolved>(c.master->getRequire(0)));
        try {
            manager.blackListMasterAndThrowUnhappy(c.master->getRequire(0));
        } catch (PkgManager::unhappy&) {
            EXPECT_TRUE(c.unhappy);
            EXPECT_TRUE(manager.isBlack(c.master, true));
        } catch (error& e) {
            EXPECT_FALSE(c.unhappy);
            std::ostringstream master;
            master << *c.master;
            EXPECT_EQ(e.getText(), "Can't find solution for 'missing' of " + master.str() + ".\n");
            EXPECT_EQ(e.getClass(), error::e_dependencies);
            EXPECT_EQ(e.getSupport(), error::su_maybe);
            EXPECT_EQ(manager.isBlack(c.master, true), c.blackBefore);
        }
    }
}

TEST_F(PkgManagerBlackTest, UnresolvedPackagesAreBlackWithoutCascade)
{
    Package* broken = add("broken", "1", {"missing"});
    Package* user = add("user", "1", {"broken"});
    Package* panel = add("panel", "1", {"nothing"});
    repository.resolveRequires();

    {
        PkgManager manager(&repository, &necessary, PkgManager::Settings());
        manager.blackListUnresolved();
        EXPECT_TRUE(manager.isBlack(broken, true));
        EXPECT_TRUE(manager.isBlack(panel, true));
        EXPECT_FALSE(manager.isBlack(user, true));
        EXPECT_EQ(text(*reasonOf(manager, broken)), "dependency 'missing' is unresolved");
    }

    necessary = {panel};
    PkgManager manager(&repository, &necessary, PkgManager::Settings());
    test::LogCapture log(2);
    try {
        manager.blackListUnresolved();
        FAIL() << "no error";
    } catch (error& e) {
        EXPECT_EQ(e.getText(), "Unable to install the \"panel-1.x86_64\" package.\n");
    }
    EXPECT_NE(log.text().find("Searching problems for the \"panel\" package."), std::string::npos);
    EXPECT_FALSE(manager.getProblems().empty());
}

TEST_F(PkgManagerBlackTest, RequestedSideOfAClashIsKeptWithoutTrials)
{
    Package* a = add("a", "1", {});
    Package* b = add("b", "1", {});
    Package* c = add("c", "1", {});
    necessary = {a};
    PkgManager manager(&repository, &necessary, PkgManager::Settings());
    manager.addRequested({b});
    reason_ptr clash = std::make_shared<ReasonClash>(a, b);
    test::LogCapture log(3);

    EXPECT_EQ(manager.selectBlackPackage(a, b, clash), 2);
    EXPECT_EQ(manager.selectBlackPackage(a, c, clash), 1);
    EXPECT_EQ(manager.selectBlackPackage(c, b, clash), 0);
    EXPECT_NE(log.text().find("selectBlackPackage: both packages is requested to be installed"), std::string::npos);
    EXPECT_EQ(log.text().find("select with pre-resolving"), std::string::npos);
}

TEST_F(PkgManagerBlackTest, RequestedMeansAskedForOrInTheStartList)
{
    Package* a = add("a", "1", {});
    Package* b = add("b", "1", {});
    Package* c = add("c", "1", {});
    necessary = {a};
    PkgManager manager(&repository, &necessary, PkgManager::Settings());
    EXPECT_TRUE(manager.isRequested(a));
    EXPECT_FALSE(manager.isRequested(b));
    manager.addRequested({b, b});
    EXPECT_TRUE(manager.isRequested(b));
    EXPECT_FALSE(manager.isRequested(c));
}

TEST_F(PkgManagerBlackTest, NewerNonBlackVersion)
{
    Package* v1 = add("lib", "1", {});
    Package* v3 = add("lib", "3", {});
    Package* v2 = add("lib", "2", {});
    Package* v2i = makePackage("lib", "2", "i686");
    source.add(v2i);
    Package* solo = add("solo", "1", {});
    PkgManager manager(&repository, &necessary, PkgManager::Settings());

    EXPECT_EQ(manager.findNewerNonBlackPackage(v1), v3);
    EXPECT_EQ(manager.findNewerNonBlackPackage(v3), nullptr);
    EXPECT_EQ(manager.findNewerNonBlackPackage(solo), nullptr);
    manager.addBlackPackage(v3, std::make_shared<ReasonClash>(v3, v1));
    // Of equal newest versions the first found wins; the arch is not compared.
    EXPECT_EQ(manager.findNewerNonBlackPackage(v1), v2);
    EXPECT_EQ(manager.findNewerNonBlackPackage(v2i), nullptr);
}
