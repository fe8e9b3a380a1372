#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/messages.h"
#include "resolver/fixture_source.h"
#include "resolver/pkg_manager.h"
#include "support/log_capture.h"

using test::FixtureSource;
using test::makePackage;

// Reaches the deferred list, which only the resolver fills.
class PkgManagerLoopTest : public ::testing::Test {
protected:
    PkgManagerLoopTest() : source(&repository), other(&repository) { Messages::setLocale("en_US"); }

    Package* add(FixtureSource& from, const std::string& name, const std::string& version,
                 const std::string& arch = "x86_64", Package::type_t type = 'u')
    {
        Package* package = makePackage(name, version, arch, type);
        // As package files do, the package names itself among its provides.
        package->addProvide(name + " = " + version);
        return from.add(package);
    }

    static const std::deque<Dependency*>& deferredOf(const PkgManager& manager) { return manager.deferred; }

    Repository repository;
    FixtureSource source;
    FixtureSource other;
    cpkgs_t necessary;
};

TEST_F(PkgManagerLoopTest, EmptyStartListIsRefusedWithItsOwnCodes)
{
    PkgManager manager(&repository, &necessary, PkgManager::Settings());
    try {
        manager.findNecessaryPackages(false);
        FAIL() << "no error";
    } catch (error& e) {
        EXPECT_EQ(e.getText(), "start packages list for resolver is empty\n");
        EXPECT_EQ(e.getClass(), error::e_internal);
        EXPECT_EQ(e.getSupport(), error::su_maybe);
        EXPECT_EQ(e.getReportCode(), 0);
        EXPECT_EQ(e.getState(), 0);
    }
}

TEST_F(PkgManagerLoopTest, InstalledStartListResolvesInOnePassUnchanged)
{
    Package* base = add(source, "base", "1", "x86_64", 's');
    base->addRequire("nothing-provides-this");
    Package* shell = add(source, "shell", "2", "x86_64", 's');
    repository.resolveRequires();
    necessary = {base, shell};
    PkgManager manager(&repository, &necessary, PkgManager::Settings());
    test::LogCapture log(3);

    manager.findNecessaryPackages(false);

    EXPECT_EQ(necessary, (cpkgs_t{base, shell}));
    EXPECT_NE(log.text().find("findNecessaryPackages(): start pass 0"), std::string::npos);
    EXPECT_EQ(log.text().find("start pass 1"), std::string::npos);
    EXPECT_NE(log.text().find("=== Package resolving sucessfuly ends ===\n (s) base-1\n (s) shell-2\n"), std::string::npos)
        << log.text();
}

TEST_F(PkgManagerLoopTest, OnlyAnEqualRequirementIsDeferredOnce)
{
    Package* app = add(source, "app", "1");
    app->addRequire("lib >= 1");
    app->addRequire("lib >= 2");
    Package* web = add(source, "web", "1");
    web->addRequire("lib >= 1");
    PkgManager manager(&repository, &necessary, PkgManager::Settings());

    manager.addDeferred(app->getRequire(0));
    manager.addDeferred(app->getRequire(1));
    manager.addDeferred(web->getRequire(0));

    EXPECT_EQ(deferredOf(manager), (std::deque<Dependency*>{app->getRequire(0), app->getRequire(1)}));
}

TEST_F(PkgManagerLoopTest, AppendingSkipsWhatTheListHoldsAndAddsOtherArches)
{
    Package* lib = add(source, "lib", "1");
    Package* twin = add(other, "lib", "1");
    Package* lib32 = add(source, "lib", "1", "i686");
    Package* app = add(source, "app", "1");
    necessary = {lib};
    PkgManager manager(&repository, &necessary, PkgManager::Settings());

    struct Case {
        Package* package;
        bool appended;
    };
    for (const Case& c : {Case{lib, false}, Case{twin, false}, Case{lib32, true}, Case{app, true}, Case{app, false}})
        EXPECT_EQ(manager.appendNecessaryPackage(c.package), c.appended) << *c.package;
    EXPECT_EQ(necessary, (cpkgs_t{lib, lib32, app}));

    manager.appendToNecessary(twin);
    EXPECT_EQ(necessary, (cpkgs_t{lib, lib32, app}));
}

TEST_F(PkgManagerLoopTest, SameNameOtherVersionBlackListsTheLowerOne)
{
    for (bool newerListed : {true, false}) {
        Repository repository;
        FixtureSource source(&repository);
        Package* v1 = source.add(makePackage("lib", "1"));
        Package* v2 = source.add(makePackage("lib", "2"));
        Package* base = source.add(makePackage("base", "1"));
        cpkgs_t necessary{base};
        PkgManager manager(&repository, &necessary, PkgManager::Settings());
        manager.appendToNecessary(newerListed ? v2 : v1);

        EXPECT_THROW(manager.appendNecessaryPackage(newerListed ? v1 : v2), PkgManager::unhappy);

        EXPECT_TRUE(manager.isBlack(v1, true));
        EXPECT_FALSE(manager.isBlack(v2, true));
    }
}

TEST_F(PkgManagerLoopTest, ConflictBetweenTwoRequestedPackagesStopsTheRun)
{
    Package* a = add(source, "a", "1");
    Package* b = add(source, "b", "1");
    b->addConflict("a");
    necessary = {a};
    PkgManager manager(&repository, &necessary, PkgManager::Settings());
    manager.addRequested({b});
    test::LogCapture log(1);

    try {
        manager.appendNecessaryPackage(b);
        FAIL() << "no error";
    } catch (error& e) {
        EXPECT_EQ(e.getText(), "Unable to install the \"a-1.x86_64\" package.\n");
    }
    EXPECT_NE(log.text().find("Can't select which of conflicting packages add to blacklist: a-1.x86_64 or b-1.x86_64: "
                              "adding them both."),
              std::string::npos);
    EXPECT_NE(log.text().find("Unable to install both a-1.x86_64 and b-1.x86_64 because they conflict with each other."),
              std::string::npos);
    EXPECT_EQ(necessary, cpkgs_t{a});
}

TEST_F(PkgManagerLoopTest, BlackPackages)
{
    Package* plain = add(source, "plain", "1");
    Package* removed = add(source, "removed", "1", "x86_64", 'z');
    Package* broken = add(source, "broken", "1");
    broken->addRequire("missing");
    Package* listed = add(source, "listed", "1");
    repository.resolveRequires();
    PkgManager manager(&repository, &necessary, PkgManager::Settings());
    manager.addBlackPackage(listed, std::make_shared<ReasonClash>(listed, plain));

    struct Case {
        Package* package;
        bool black;
        const char* line;  // logged even when quiet
    };
    for (const Case& c : {Case{plain, false, nullptr}, Case{removed, true, nullptr}, Case{listed, true, nullptr},
                          Case{broken, false, " [error: non black but unresolved] broken-1.x86_64"}}) {
        test::LogCapture log(3);
        EXPECT_EQ(manager.isBlack(c.package, true), c.black) << *c.package;
        EXPECT_EQ(log.text(), c.line ? std::string(c.line) + "\n" : std::string());
    }
    test::LogCapture log(3);
    EXPECT_TRUE(manager.isBlack(removed, false));
    EXPECT_EQ(log.text(), " [black REMOVED] removed-1.x86_64\n");
}

TEST_F(PkgManagerLoopTest, DumpListWritesTypeAndFileName)
{
    Package* lib = add(source, "lib", "1");
    lib->setFileName("lib-1.x86_64.rpm");
    Package* base = add(source, "base", "2", "x86_64", 's');
    base->setFileName("base-2.rpm");
    test::LogCapture log(2);

    PkgManager::dumpList(2, {lib, base});

    EXPECT_EQ(log.text(), " (u) lib-1.x86_64.rpm\n (s) base-2.rpm\n");
}

TEST_F(PkgManagerLoopTest, EveryPassRestartingEndsAtThePassLimit)
{
    // A start package the repository does not hold has no twin to black-list:
    // black-listing it restarts the pass without changing anything, so every
    // pass restarts until the limit.
    struct Case {
        int packages;
        int passes;
    };
    for (const Case& c : {Case{0, 3}, Case{2, 3}, Case{3, 3}, Case{5, 5}}) {
        Repository repository;
        FixtureSource source(&repository);
        for (int i = 0; i < c.packages; ++i)
            source.add(makePackage("filler" + std::to_string(i), "1"));
        std::unique_ptr<Package> stray(makePackage("stray", "1"));
        stray->addRequire("nothing-provides-this");
        cpkgs_t necessary{stray.get()};
        PkgManager manager(&repository, &necessary, PkgManager::Settings());
        test::LogCapture log(2);

        try {
            manager.findNecessaryPackages(false);
            FAIL() << "no error";
        } catch (error& e) {
            EXPECT_EQ(e.getText(), Messages::getMessage("err_bad_deps") + "\n");
            EXPECT_EQ(e.getClass(), error::e_dependencies);
            EXPECT_EQ(e.getSupport(), error::su_need);
        }
        const std::string last = "start pass " + std::to_string(c.passes - 1) + "\n";
        const std::string beyond = "start pass " + std::to_string(c.passes) + "\n";
        EXPECT_NE(log.text().find(last), std::string::npos) << c.packages;
        EXPECT_EQ(log.text().find(beyond), std::string::npos) << c.packages;
        EXPECT_NE(log.text().find("passCount is reached passLimit"), std::string::npos);
    }
}

TEST_F(PkgManagerLoopTest, IncrementalCandidateThatTurnsBlackEndsTheTrial)
{
    Package* base = add(source, "base", "1");
    Package* candidate = add(source, "candidate", "1");
    candidate->addRequire("nothing-provides-this");
    repository.resolveRequires();
    necessary = {base};
    PkgManager manager(&repository, &necessary, PkgManager::Settings());
    manager.osArch = "x86_64";
    necessary.push_back(candidate);
    test::LogCapture log(2);

    try {
        manager.findNecessaryPackages(true);
        FAIL() << "no error";
    } catch (error& e) {
        EXPECT_EQ(e.getText(), Messages::getMessage("err_deps_nochance") + "\n");
        EXPECT_EQ(e.getClass(), error::e_dependencies);
    }
    // Only the candidate was resolved in the first pass, and there was no second.
    EXPECT_EQ(log.text().find("Find directly required packages for base"), std::string::npos);
    EXPECT_NE(log.text().find("Can't find solution with predictionally for package candidate-1.x86_64: it was added "
                              "to blacklist"),
              std::string::npos);
    EXPECT_EQ(log.text().find("start pass 1"), std::string::npos);
    EXPECT_EQ(necessary, (cpkgs_t{base, candidate}));
}
