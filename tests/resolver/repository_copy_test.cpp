#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "packages/dependency_logical.h"
#include "resolver/fixture_source.h"

namespace {

using test::FixtureSource;
using test::makePackage;

// Every index of `repository` built, so that a copy starts out sharing them.
void queryAll(Repository& repository, Package* package)
{
    repository.findByName(package->getName());
    repository.findProviders(package->getSelfProvide());
    repository.getRequiredBy(package);
    repository.getConflicts(package);
    repository.getObsoletedBy(package);
}

// Provides its own name, with the given requirements and conflicts.
Package* withRelations(Package* package, std::initializer_list<const char*> requires,
                       std::initializer_list<const char*> conflicts = {})
{
    package->addProvide(package->getName());
    for (const char* r : requires)
        package->addRequire(r);
    for (const char* c : conflicts)
        package->addConflict(c);
    return package;
}

std::size_t providers(Repository& repository, const char* text)
{
    DependencyLogical probe(text, nullptr);
    std::size_t count = 0;
    for (Dependency* provide : repository.findProviders(&probe))
        count += probe.matches(provide) ? 1 : 0;
    return count;
}

// The resolver's trial copies change the copy and keep planning with the
// original: neither may see the other's changes, whichever changes first.
TEST(RepositoryCopyTest, CopyAndOriginalStayIndependentAfterChangesToEither)
{
    for (const bool copyChangesFirst : {true, false}) {
        Repository original;
        FixtureSource source(&original);
        Package* lib = source.add(withRelations(makePackage("lib", "1"), {}));
        Package* app = source.add(withRelations(makePackage("app", "1", "x86_64", 's'), {"lib"}, {"rival"}));
        queryAll(original, lib);

        Repository copy(original);
        Package* inCopy = withRelations(makePackage("rival", "1"), {"lib"});
        Package* inOriginal = withRelations(makePackage("lib", "2"), {});
        Repository& first = copyChangesFirst ? copy : original;
        Repository& second = copyChangesFirst ? original : copy;
        first.addPackage(copyChangesFirst ? inCopy : inOriginal, &source);
        queryAll(first, lib);
        queryAll(second, lib);
        second.addPackage(copyChangesFirst ? inOriginal : inCopy, &source);
        Package* remover = copy.addRemoverFor("app");

        SCOPED_TRACE(copyChangesFirst ? "copy changes first" : "original changes first");
        EXPECT_EQ(original.getPackages(), (cpkgs_t{lib, app, inOriginal}));
        EXPECT_EQ(copy.getPackages(), (cpkgs_t{lib, app, inCopy, remover}));
        EXPECT_EQ(original.findByName(lib->getName()), (cpkgs_t{lib, inOriginal}));
        EXPECT_EQ(copy.findByName(lib->getName()), cpkgs_t{lib});
        EXPECT_TRUE(original.findByName(inCopy->getName()).empty());
        EXPECT_EQ(providers(original, "lib"), 2u);
        EXPECT_EQ(providers(copy, "lib"), 1u);
        EXPECT_EQ(providers(copy, "rival"), 1u);
        EXPECT_EQ(providers(original, "rival"), 0u);
        EXPECT_EQ(original.getConflicts(app), cpkgs_t{});
        EXPECT_EQ(copy.getConflicts(app), cpkgs_t{inCopy});
        EXPECT_EQ(original.getObsoleters(app), cpkgs_t{});
        EXPECT_EQ(copy.getObsoleters(app), cpkgs_t{remover});
        // Requirements belong to the shared packages: each side's last
        // resolution sets their resolvers, but required-by is each side's own.
        original.resolveRequires();
        copy.resolveRequires();
        EXPECT_EQ(copy.getRequiredBy(lib), (cpkgs_t{app, inCopy}));
        EXPECT_EQ(original.getRequiredBy(lib), cpkgs_t{app});
        EXPECT_EQ(original.getRequiredBy(inOriginal), cpkgs_t{app});
        EXPECT_TRUE(copy.getRequiredBy(inOriginal).empty());
        // A package added to one side may still be added to the other.
        EXPECT_FALSE(copy.addPackage(inCopy, &source));
        EXPECT_FALSE(original.addPackage(inOriginal, &source));
        source.dropPackages();
    }
}

TEST(RepositoryCopyTest, ReplacingARecordInTheOriginalLeavesTheCopysList)
{
    Repository original;
    FixtureSource source(&original);
    Package* listed = source.add(makePackage("a", "1", "noarch"));
    Repository copy(original);

    std::string record = "N:a\nV:1\nA:noarch\nX:\n";
    FILE* stream = fmemopen(&record[0], record.size(), "r");
    ASSERT_NE(stream, nullptr);
    original.addFromCache(stream, 'u', Repository::DUPS_REPLACE, &source);
    std::fclose(stream);

    ASSERT_EQ(original.getPackages().size(), 1u);
    Package* replacement = original.getPackages().front();
    EXPECT_NE(replacement, listed);
    EXPECT_EQ(original.findByName(listed->getName()), cpkgs_t{replacement});
    EXPECT_EQ(copy.getPackages(), cpkgs_t{listed});
    EXPECT_EQ(copy.findByName(listed->getName()), cpkgs_t{listed});
    // Each side knows its own listed package only.
    EXPECT_TRUE(original.addPackage(listed, &source));
    EXPECT_FALSE(copy.addPackage(listed, &source));
    source.dropPackages();
}

} // namespace
