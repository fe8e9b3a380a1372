#include <gtest/gtest.h>

#include <string>

#include "resolver/fixture_source.h"
#include "resolver/pkg_manager.h"
#include "support/log_capture.h"

using test::FixtureSource;
using test::makePackage;

TEST(PkgManagerPredicates, CompatibleArch)
{
    struct Case {
        const char* a;
        const char* b;
        bool compatible;
    };
    const Case cases[] = {
        {"x86_64", "x86_64", true}, {"i386", "i686", true},    {"i686", "i486", true},  {"i586", "i586", true},
        {"i686", "x86_64", false},  {"noarch", "i686", false}, {"i86", "i386", false},  {"i6866", "i686", false},
        {"x686", "i686", false},    {"i386", "i38", false},     {"i68", "i68", true},    {"", "i386", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PkgManager::isCompatibleArch(c.a, c.b), c.compatible) << c.a << " " << c.b;
        EXPECT_EQ(PkgManager::isCompatibleArch(c.b, c.a), c.compatible) << c.b << " " << c.a;
    }
}

namespace {

// A package providing its own name, as the package tools make them.
Package* named(FixtureSource& source, const std::string& name, const std::string& version,
               const std::string& arch = "x86_64", Package::type_t type = 'u')
{
    Package* package = makePackage(name, version, arch, type);
    package->addProvide(name + " = " + version);
    return source.add(package);
}

std::size_t occurrences(const std::string& text, const std::string& part)
{
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

} // namespace

TEST(PkgManagerPredicates, DependsOnlyOn)
{
    Repository repository;
    FixtureSource source(&repository);
    Package* lib = named(source, "lib", "1", "x86_64", 's');
    // The same version for another arch, reached only through its own capability.
    Package* libOther = source.add(makePackage("lib", "1", "i686"));
    libOther->addProvide("libarch = 1");
    Package* libNewer = named(source, "lib", "2");
    Package* extra = named(source, "extra", "1");

    Package* onlyLib = named(source, "only", "2");
    onlyLib->addRequire("lib = 1");
    onlyLib->addRequire("lib < 2");
    Package* twoArches = named(source, "arches", "2");
    twoArches->addRequire("lib = 1");
    twoArches->addRequire("libarch");
    Package* alsoExtra = named(source, "mixed", "2");
    alsoExtra->addRequire("lib = 1");
    alsoExtra->addRequire("extra");
    Package* noLib = named(source, "none", "2");
    noLib->addRequire("extra");
    Package* newerLib = named(source, "newer", "2");
    newerLib->addRequire("lib >= 2");
    Package* nothing = named(source, "empty", "2");
    repository.resolveRequires();

    cpkgs_t necessary{extra};
    PkgManager manager(&repository, &necessary, PkgManager::Settings());
    EXPECT_TRUE(manager.dependsOnlyOn(onlyLib, lib));
    EXPECT_FALSE(manager.dependsOnlyOn(twoArches, lib));
    EXPECT_FALSE(manager.dependsOnlyOn(alsoExtra, lib));
    EXPECT_FALSE(manager.dependsOnlyOn(noLib, lib));
    EXPECT_FALSE(manager.dependsOnlyOn(newerLib, lib));
    EXPECT_TRUE(manager.dependsOnlyOn(newerLib, libNewer));
    EXPECT_FALSE(manager.dependsOnlyOn(nothing, lib));
}

TEST(PkgManagerPredicates, ConflictsWithSystemOrNecessary)
{
    Repository repository;
    FixtureSource source(&repository);
    Package* installed = named(source, "installed", "1", "x86_64", 's');
    Package* listedOne = named(source, "listed", "1");
    Package* offered = named(source, "offered", "1");

    Package* againstSystem = named(source, "a", "1");
    againstSystem->addConflict("installed");
    Package* systemAgainst = named(source, "b", "1");
    installed->addConflict("b");
    Package* againstListed = named(source, "c", "1");
    againstListed->addConflict("listed < 2");
    Package* listedAgainst = named(source, "d", "1");
    listedOne->addConflict("d");
    Package* againstOffered = named(source, "e", "1");
    againstOffered->addConflict("offered");
    Package* againstOldSystem = named(source, "f", "1");
    againstOldSystem->addConflict("installed > 1");
    Package* peaceful = named(source, "g", "1");

    cpkgs_t necessary{listedOne};
    PkgManager manager(&repository, &necessary, PkgManager::Settings());
    EXPECT_TRUE(manager.conflictsWithSystemOrNecessary(againstSystem));
    EXPECT_TRUE(manager.conflictsWithSystemOrNecessary(systemAgainst));
    EXPECT_TRUE(manager.conflictsWithSystemOrNecessary(againstListed));
    EXPECT_TRUE(manager.conflictsWithSystemOrNecessary(listedAgainst));
    // A package merely offered is neither installed nor necessary.
    EXPECT_FALSE(manager.conflictsWithSystemOrNecessary(againstOffered));
    EXPECT_FALSE(manager.conflictsWithSystemOrNecessary(againstOldSystem));
    EXPECT_FALSE(manager.conflictsWithSystemOrNecessary(peaceful));
    (void)offered;
}

TEST(PkgManagerPredicates, CountMissingDependencies)
{
    Repository repository;
    FixtureSource source(&repository);
    named(source, "sys", "1", "x86_64", 's');
    Package* listedOne = named(source, "listed", "1");
    named(source, "offered", "1");
    Package* alternative = named(source, "alt", "1");
    alternative->addProvide("either");
    listedOne->addProvide("either");

    Package* app = named(source, "app", "1");
    app->addRequire("sys");       // installed
    app->addRequire("listed");    // necessary
    app->addRequire("offered");   // missing: only offered
    app->addRequire("either");    // one resolver of two is necessary
    app->addRequire("nowhere");   // missing: nothing provides it
    Package* ready = named(source, "ready", "1");
    ready->addRequire("sys >= 1");
    Package* bare = named(source, "bare", "1");
    repository.resolveRequires();

    cpkgs_t necessary{listedOne};
    PkgManager manager(&repository, &necessary, PkgManager::Settings());
    EXPECT_EQ(manager.countMissingDependencies(app), 2u);
    EXPECT_EQ(manager.countMissingDependencies(ready), 0u);
    EXPECT_EQ(manager.countMissingDependencies(bare), 0u);
}

TEST(PkgManagerIndirect, UnresolvedConflictIsLoggedOncePerProcessButRefusedEveryTime)
{
    // No remover may be made, so every resolution meets the conflict again.
    Repository repository;
    FixtureSource source(&repository);
    named(source, "once-agent", "1", "x86_64", 's');
    Package* panel = named(source, "once-panel", "2", "x86_64", 'b');
    panel->addConflict("once-agent");
    repository.resolveRequires();

    test::LogCapture log(3);
    for (int run = 0; run < 2; ++run) {
        cpkgs_t necessary{panel};
        PkgManager manager(&repository, &necessary, PkgManager::Settings());
        manager.osArch = "x86_64";
        EXPECT_THROW(manager.findNecessaryPackages(false), error) << run;
    }

    const std::string text = log.text();
    EXPECT_EQ(occurrences(text, "Found conflict with once-agent-1.x86_64"), 2u);
    EXPECT_EQ(occurrences(text, "Unresolved conflict"), 1u);
    EXPECT_NE(text.find("Unresolved conflict: necessary package once-panel-2.x86_64 conflicts with "
                        "once-agent-1.x86_64. There is no upgrade solution or obsoleter for once-agent, adding to "
                        "removable list once-agent\n"),
              std::string::npos);
}

TEST(PkgManagerIndirect, BothConflictChecksShareTheLoggedNames)
{
    // The agent conflicts with the panel and the panel with the agent; the
    // agent was asked for, so it stays and the second check meets it too.
    Repository repository;
    FixtureSource source(&repository);
    Package* agent = named(source, "both-agent", "1", "x86_64", 's');
    agent->addConflict("both-panel");
    Package* panel = named(source, "both-panel", "2", "x86_64", 'b');
    panel->addConflict("both-agent");
    repository.resolveRequires();
    PkgManager::Settings settings;
    settings.forceRemovePackagesTree = true;

    cpkgs_t necessary{panel, agent};
    PkgManager manager(&repository, &necessary, settings);
    manager.osArch = "x86_64";
    test::LogCapture log(3);
    manager.findNecessaryPackages(false);

    EXPECT_EQ(necessary, (cpkgs_t{panel, agent}));
    const std::string text = log.text();
    EXPECT_EQ(occurrences(text, "  find indirect back conflicts for both-panel-2.x86_64"), 1u);
    EXPECT_EQ(occurrences(text, "Unresolved conflict"), 1u);
    EXPECT_EQ(occurrences(text, "addRemoverFor"), 0u);
}
