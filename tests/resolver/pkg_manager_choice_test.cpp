#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/error.h"
#include "common/messages.h"
#include "resolver/fixture_source.h"
#include "resolver/pkg_manager.h"
#include "resolver/trial_depth.h"
#include "support/log_capture.h"

using test::FixtureSource;
using test::makePackage;

// The comparisons of the choice among resolvers, called one by one.
class PkgManagerChoiceTest : public ::testing::Test {
protected:
    void SetUp() override { Messages::setLocale("en_US"); }

    Package* add(const std::string& name, const std::string& version, Package::type_t type = 'u',
                 const std::string& arch = "x86_64")
    {
        return source.add(makePackage(name, version, arch, type));
    }
    PkgManager& manager(const PkgManager::Settings& settings = PkgManager::Settings())
    {
        resolver.reset(new PkgManager(&repository, &necessary, settings));
        resolver->osArch = "x86_64";
        return *resolver;
    }

    static int listedRequirements(PkgManager& m, const Dependency* requirement, Package* a, Package* b)
    {
        return m.listedRequirementsPriority(requirement, a, b);
    }
    static Package* firstInRepository(PkgManager& m, const cpkgs_t& packages) { return m.firstInRepository(packages); }

    Repository repository;
    FixtureSource source{&repository};
    cpkgs_t necessary;
    std::unique_ptr<PkgManager> resolver;
};

namespace {

int sign(int value)
{
    return value > 0 ? 1 : value < 0 ? -1 : 0;
}

} // namespace

TEST_F(PkgManagerChoiceTest, DirPriorityFollowsOriginOrder)
{
    struct Case {
        Package::type_t a, b;
        int expected;
    };
    const Case cases[] = {
        {'s', 'u', 1}, {'u', 's', -1}, {'b', 'u', 1}, {'s', 'b', 1}, {'u', 't', 1}, {'t', 'b', -1},
        {'u', 'u', 0}, {'t', 'n', 1},  {'n', 's', -1}, {'n', 'n', 0},
    };
    PkgManager& m = manager();
    for (const Case& c : cases) {
        Package* a = add("a", "1", c.a);
        Package* b = add("b", "1", c.b);
        EXPECT_EQ(m.dirPriority(a, b), c.expected) << static_cast<char>(c.a) << " vs " << static_cast<char>(c.b);
    }
}

TEST_F(PkgManagerChoiceTest, DirPriorityRefusesPlaceholdersAndRemovedPackages)
{
    struct Case {
        Package::type_t a, b;
        const char* line;
    };
    // The first package is tested before the second, placeholders before removed ones.
    const Case cases[] = {
        {'d', 'u', "line 2374."}, {'u', 'd', "line 2375."}, {'z', 'u', "line 2377."},
        {'u', 'z', "line 2378."}, {'z', 'd', "line 2375."}, {'d', 'd', "line 2374."},
    };
    PkgManager& m = manager();
    for (const Case& c : cases) {
        Package* a = add("a", "1", c.a);
        Package* b = add("b", "1", c.b);
        try {
            m.dirPriority(a, b);
            ADD_FAILURE() << "no error for " << static_cast<char>(c.a) << " vs " << static_cast<char>(c.b);
        } catch (const error& e) {
            EXPECT_EQ(e.getClass(), error::e_internal);
            EXPECT_NE(e.getText().find(std::string("PkgManager, ") + c.line), std::string::npos) << e.getText();
        }
    }
}

TEST_F(PkgManagerChoiceTest, ArchPriority)
{
    struct Case {
        const char* system;
        const char* a;
        const char* b;
        int expected;  // by sign
    };
    const Case cases[] = {
        {"x86_64", "x86_64", "x86_64", 0},
        {"x86_64", "x86_64", "noarch", 1},
        {"x86_64", "noarch", "x86_64", -1},
        {"x86_64", "noarch", "i686", 0},
        {"i386", "i686", "i586", 1},  // i386 reads as i686
        {"i386", "i386", "i686", -1},
        {"x86_64", "i586", "i686", -1},  // both i*: byte-wise
        {"x86_64", "i686", "i586", 1},
        {"powerpc", "i686", "i586", 0},
        {"powerpc", "powerpc", "noarch", 1},
    };
    for (const Case& c : cases) {
        PkgManager& m = manager();
        m.osArch = c.system;
        Package* a = add("a", "1", 'u', c.a);
        Package* b = add("a", "1", 'u', c.b);
        EXPECT_EQ(sign(m.archPriority(a, b)), c.expected) << c.system << ": " << c.a << " vs " << c.b;
    }
}

TEST_F(PkgManagerChoiceTest, OsArch)
{
    PkgManager& m = manager();
    m.osArch = "i386";
    EXPECT_EQ(m.getOsArch(), "i686");
    m.osArch = "x86_64";
    EXPECT_EQ(m.getOsArch(), "x86_64");

    m.osArch.clear();
    try {
        m.getOsArch();
        FAIL() << "no error";
    } catch (const error& e) {
        EXPECT_EQ(e.getClass(), error::e_internal);
        EXPECT_EQ(e.getReportCode(), error::r_none);
        EXPECT_EQ(e.getState(), error::s_stable);
        EXPECT_EQ(e.getSupport(), error::su_need);
        EXPECT_EQ(e.getText(), "os_arch is not defined in packages resolver\n");
    }
    // Equal architectures never ask for the system's.
    Package* a = add("a", "1");
    Package* b = add("a", "2");
    EXPECT_EQ(m.archPriority(a, b), 0);
    Package* c = add("a", "3", 'u', "noarch");
    EXPECT_THROW(m.archPriority(a, c), error);
}

TEST_F(PkgManagerChoiceTest, GravityPrefersNameInNecessaryListAtEveryLevel)
{
    Package* listed = add("mta-a", "1");
    Package* other = add("mta-b", "1");
    Package* sameName = add("mta-a", "2");
    Dependency* requirement = add("panel", "1")->makeDependency("mta");
    necessary = {listed};
    PkgManager& m = manager();
    test::LogCapture log(3);
    for (int level : {0, 1, 2, 3, 5}) {
        EXPECT_EQ(m.smartGravity(requirement, sameName, other, level), 1) << level;
        EXPECT_EQ(m.smartGravity(requirement, other, sameName, level), -1) << level;
    }
    EXPECT_NE(log.text().find("      select currBest: it is already in necessaryList."), std::string::npos);
    EXPECT_NE(log.text().find("      reject currBest: currTest is already in necessaryList."), std::string::npos);
    // Neither listed: level 1 and below never decide.
    Package* third = add("mta-c", "1");
    EXPECT_EQ(m.smartGravity(requirement, other, third, 1), 0);
    EXPECT_EQ(m.smartGravity(requirement, other, third, -3), 0);
}

TEST_F(PkgManagerChoiceTest, GravityLevelTwoInstalledVersions)
{
    // mail-a has an installed version; so has mail-c, whose removal is scheduled.
    add("mail-a", "1", 's');
    add("mail-c", "1", 's');
    Package* a = add("mail-a", "2");
    Package* b = add("mail-b", "1");
    Package* c = add("mail-c", "2");
    Package* remover = repository.addRemoverFor("mail-c");
    Dependency* requirement = add("panel", "1")->makeDependency("mail");
    necessary = {remover};
    PkgManager& m = manager();
    struct Case {
        Package* best;
        Package* test;
        int expected;
        const char* line;
    };
    const Case cases[] = {
        {b, a, -1, "reject currBest: currTest has some version already installed."},
        {a, b, 1, "select currBest: it has some version already installed."},
        {b, c, 1, "select currBest: currTest is obsoleted and installed."},
        {c, b, -1, "reject currBest: currBest is obsoleted and installed."},
        {a, c, 1, "select currBest: currTest is obsoleted and installed."},
        {c, a, -1, "reject currBest: currBest is obsoleted and installed."},
    };
    for (const Case& t : cases) {
        test::LogCapture log(3);
        EXPECT_EQ(m.smartGravity(requirement, t.best, t.test, 2), t.expected) << t.line;
        EXPECT_NE(log.text().find(t.line), std::string::npos) << log.text();
    }
}

TEST_F(PkgManagerChoiceTest, GravityLevelThreePreferredNames)
{
    Package* a = add("web-a", "1");
    Package* b = add("web-b", "1");
    Dependency* requirement = add("panel", "1")->makeDependency("web");
    PkgManager& m = manager();
    EXPECT_EQ(m.smartGravity(requirement, a, b, 3), 0);
    preferredPackages().insert("web-choice-test-b");
    Package* preferred = add("web-choice-test-b", "1");
    EXPECT_EQ(m.smartGravity(requirement, a, preferred, 3), -1);
    EXPECT_EQ(m.smartGravity(requirement, preferred, a, 3), 1);
    preferredPackages().erase("web-choice-test-b");
}

TEST_F(PkgManagerChoiceTest, GravityLevelFiveProvidedVersionThenRequirementCount)
{
    Dependency* requirement = add("panel", "1")->makeDependency("php >= 7");
    Package* high = add("php-high", "1");
    high->addProvide("php = 8.1");
    Package* low = add("php-low", "9");
    low->addProvide("php = 7.4");
    low->addProvide("php = 9.0");  // only the first matching provide counts
    Package* bare = add("php-bare", "1");
    bare->addProvide("php");  // no version: does not count
    Package* lean = add("php-lean", "1");
    lean->addProvide("php = 8.1");
    high->addRequire("libxml");
    high->addRequire("libz");
    lean->addRequire("libz");
    PkgManager& m = manager();
    EXPECT_EQ(m.smartGravity(requirement, high, low, 5), 1);
    EXPECT_EQ(m.smartGravity(requirement, low, high, 7), -1);
    EXPECT_EQ(m.smartGravity(requirement, high, bare, 5), 1);
    EXPECT_EQ(m.smartGravity(requirement, bare, low, 5), -1);
    // Same provided version: fewer requirements win.
    EXPECT_EQ(m.smartGravity(requirement, lean, high, 5), 1);
    EXPECT_EQ(m.smartGravity(requirement, high, lean, 5), -1);
    // A file requirement skips the provides and counts only requirements.
    Dependency* file = add("panel2", "1")->makeDependency("/usr/bin/php");
    EXPECT_EQ(m.smartGravity(file, high, low, 5), -1);
    EXPECT_EQ(m.smartGravity(file, bare, low, 5), 0);
}

TEST_F(PkgManagerChoiceTest, ListedRequirementsOnOneNamePreferTheCandidateMeetingThemAll)
{
    Package* panel = add("panel", "1");
    panel->addRequire("lib >= 2.0");
    Package* tool = add("tool", "1");
    tool->addRequire("lib < 2.1");
    Package* older = add("lib", "2.0");
    Package* newer = add("lib", "2.1");
    Package* oldest = add("lib", "1.0");
    Dependency* wanted = add("app", "1")->makeDependency("lib");
    necessary = {panel, tool};
    PkgManager& m = manager();
    EXPECT_EQ(listedRequirements(m, wanted, older, newer), 1);
    EXPECT_EQ(listedRequirements(m, wanted, newer, older), -1);
    // Neither meets both: no decision.
    EXPECT_EQ(listedRequirements(m, wanted, newer, oldest), 0);
    // An installed package's own requirements are taken as met and do not count.
    Package* installedTool = add("tool", "0.9");
    installedTool->setType('s');
    installedTool->addRequire("lib < 2.1");
    necessary = {panel, installedTool};
    EXPECT_EQ(listedRequirements(m, wanted, older, newer), 0);
}

// Bounds count only on the name being resolved, and never make the choice an
// older version than the installed one.
TEST_F(PkgManagerChoiceTest, ListedRequirementsLookOnlyAtTheResolvedNameAndNeverDowngrade)
{
    Package* app = add("app", "1");
    app->addRequire("cx >= 2");
    Package* installed = add("lib", "1.0", 's');
    Package* offered = add("lib", "1.1");
    offered->addProvide("cx = 2");
    Package* old = add("lib", "0.9");
    Package* tool = add("tool", "1");
    tool->addRequire("lib < 1.0");
    Dependency* onLib = app->makeDependency("lib");
    Dependency* onCx = app->makeDependency("cx");
    necessary = {app};
    PkgManager& m = manager();
    EXPECT_EQ(listedRequirements(m, onLib, installed, offered), 0) << "cx is not the name resolved";
    EXPECT_EQ(listedRequirements(m, onCx, offered, installed), 1);
    necessary = {app, tool};
    EXPECT_EQ(listedRequirements(m, onLib, installed, old), 0) << "only the older one meets lib < 1.0";
    EXPECT_EQ(listedRequirements(m, onLib, offered, old), 0);
    // The installed version itself may win by a bound.
    Package* strict = add("strict", "1");
    strict->addRequire("lib < 1.1");
    necessary = {app, strict};
    EXPECT_EQ(listedRequirements(m, onLib, offered, installed), -1);
}

TEST_F(PkgManagerChoiceTest, TieAmongNamesFallsToRepositoryOrder)
{
    Package* first = add("x", "1");
    Package* second = add("y", "1");
    Package* third = add("z", "1");
    PkgManager& m = manager();
    EXPECT_EQ(firstInRepository(m, {third, first, second}), first);
    EXPECT_EQ(firstInRepository(m, {third, second}), second);
    // A package outside the list goes after every listed one.
    std::unique_ptr<Package> stray(makePackage("w", "1"));
    EXPECT_EQ(firstInRepository(m, {stray.get(), third}), third);
}

TEST_F(PkgManagerChoiceTest, TrialBeyondTheDepthLimitFailsAndLeavesTheDepth)
{
    Package* a = add("a", "1");
    Package* b = add("b", "1");
    necessary = {add("panel", "1")};
    PkgManager& m = manager();
    {
        const int limit = TrialDepth::limit;  // by value: gtest binds by reference
        TrialDepth one(a, b), two(a, b), three(a, b);
        ASSERT_EQ(TrialDepth::current(), limit);
        try {
            m.trialCompare(a, b);
            FAIL() << "no error";
        } catch (const error& e) {
            EXPECT_EQ(e.getClass(), error::e_dependencies);
            EXPECT_EQ(e.getText(), "Unable to choose between the packages a-1.x86_64 and b-1.x86_64: trial "
                                   "resolutions nest deeper than 3 levels.\n");
        }
        EXPECT_EQ(TrialDepth::current(), limit);
    }
    EXPECT_EQ(TrialDepth::current(), 0);
}

TEST_F(PkgManagerChoiceTest, CmpPriorityOrderOfTests)
{
    FixtureSource remote(&repository);
    remote.remote = true;
    struct Case {
        const char* name;
        bool upgrade;
        Package::type_t bestType, testType;
        const char *bestVersion, *testVersion, *bestArch, *testArch;
        bool bestRequested, testRequested, bestRemote, testRemote;
        int expected;
        const char* line;
    };
    const Case cases[] = {
        {"requested", false, 'u', 's', "1", "2", "x86_64", "x86_64", true, false, false, false, 1,
         "select currBest by cmpPriority (requested)"},
        {"rival requested", false, 's', 'u', "2", "1", "x86_64", "x86_64", false, true, false, false, -1,
         "reject currBest by cmpPriority (requested)"},
        {"both requested", false, 's', 'u', "1", "2", "x86_64", "x86_64", true, true, false, false, -1,
         "reject currBest by cmpPriority (requested version)"},
        {"product build", false, 'b', 's', "2", "1", "x86_64", "x86_64", false, false, false, false, 1,
         "select currBest by cmpPriority (requested version)"},
        {"installed first", false, 's', 'u', "1", "2", "x86_64", "x86_64", false, false, false, false, 1,
         "select currBest by cmpPriority (dir priority (1))"},
        {"upgrade: version first", true, 's', 'u', "1", "2", "x86_64", "x86_64", false, false, false, false, -1,
         "reject currBest by cmpPriority (version (1))"},
        {"same origin: version", false, 'u', 'u', "1", "2", "x86_64", "x86_64", false, false, false, false, -1,
         "reject currBest by cmpPriority (version (2))"},
        {"same version: arch", false, 'u', 'u', "1", "1", "x86_64", "noarch", false, false, false, false, 1,
         "select currBest by cmpPriority (arch priority (3))"},
        {"origin before arch", false, 's', 'u', "1", "1", "noarch", "x86_64", false, false, false, false, 1,
         "select currBest by cmpPriority (dir priority (1))"},
        {"upgrade: arch before origin", true, 's', 'u', "1", "1", "noarch", "x86_64", false, false, false, false, -1,
         "reject currBest by cmpPriority (arch priority (2))"},
        {"upgrade: origin last", true, 'u', 's', "1", "1", "x86_64", "x86_64", false, false, false, false, -1,
         "reject currBest by cmpPriority (dir priority (3))"},
        {"downloadable", false, 'u', 'u', "1", "1", "x86_64", "x86_64", false, false, true, false, 1,
         "select currBest by cmpPriority (source downloadable)"},
        {"rival downloadable", false, 'u', 'u', "1", "1", "x86_64", "x86_64", false, false, false, true, -1,
         "select currTest by cmpPriority (source downloadable)"},
        {"equal", false, 'u', 'u', "1", "1", "x86_64", "x86_64", false, false, false, false, 0, ""},
    };
    Dependency* wanted = add("app", "1")->makeDependency("lib");
    for (const Case& c : cases) {
        Package* best = (c.bestRemote ? remote : source).add(makePackage("lib", c.bestVersion, c.bestArch, c.bestType));
        Package* rival = (c.testRemote ? remote : source).add(makePackage("lib", c.testVersion, c.testArch, c.testType));
        PkgManager::Settings settings;
        settings.upgradeSystemPackages = c.upgrade;
        PkgManager& m = manager(settings);
        cpkgs_t asked;
        if (c.bestRequested)
            asked.push_back(best);
        if (c.testRequested)
            asked.push_back(rival);
        m.addRequested(asked);
        test::LogCapture log(3);
        EXPECT_EQ(sign(m.cmpPriority(wanted, best, rival)), c.expected) << c.name;
        if (*c.line)
            EXPECT_NE(log.text().find(std::string("      ") + c.line + "\n"), std::string::npos) << c.name << "\n"
                                                                                          << log.text();
        else
            EXPECT_EQ(log.text().find("cmpPriority"), std::string::npos) << log.text();
    }
}

TEST_F(PkgManagerChoiceTest, ArtificialRequirementWithoutResolverCountsAsResolved)
{
    Package* panel = add("panel", "1");
    Package* start = add("start", "1");
    necessary = {start};
    PkgManager& m = manager();
    Dependency* rpmlib = panel->makeDependency("rpmlib(PayloadIsXz) <= 5.2-1");
    Dependency* plain = panel->makeDependency("libnone");
    EXPECT_TRUE(m.selectBestResolvers(rpmlib, 1, false));
    EXPECT_EQ(necessary, cpkgs_t{start});
    // Without any resolver an ordinary requirement goes to the black list,
    // which ends the pass.
    EXPECT_THROW(m.selectBestResolvers(plain, 1, false), PkgManager::unhappy);
    Dependency::destroy(rpmlib);
    Dependency::destroy(plain);
}

TEST_F(PkgManagerChoiceTest, TrialFailureOfDependenciesDecidesAndOtherErrorsPassOn)
{
    Package* broken = add("mta-a", "1");
    broken->addRequire("libnone");
    Package* fine = add("mta-b", "1");
    fine->addRequire("libdb");
    add("libdb", "5", 'u', "x86_64")->addProvide("libdb = 5");
    add("libdb", "5", 'u', "noarch")->addProvide("libdb = 5");
    necessary = {add("panel", "1", 'b')};
    repository.resolveRequires();
    PkgManager& m = manager();
    EXPECT_EQ(m.trialCompare(broken, fine), -1);
    EXPECT_EQ(m.trialCompare(fine, broken), 1);
    EXPECT_EQ(TrialDepth::current(), 0);
    // The trial of mta-b must choose between two arches, with none known: the
    // internal error is no decision and passes on.
    m.osArch.clear();
    try {
        m.trialCompare(fine, broken);
        FAIL() << "no error";
    } catch (const error& e) {
        EXPECT_EQ(e.getClass(), error::e_internal);
    }
    EXPECT_EQ(TrialDepth::current(), 0);
}
