#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "packages/dependency_file.h"
#include "packages/dependency_logical.h"
#include "packages/package.h"

namespace {

bool match(const char* a, const char* b)
{
    DependencyLogical da(a, nullptr);
    DependencyLogical db(b, nullptr);
    return da.matches(&db);
}

struct MatchCase {
    const char* a;
    const char* b;
    bool result;
};

TEST(DependencyMatch, RangeOverlapCases)
{
    const MatchCase cases[] = {
        {"a", "a = 1.0", true},
        {"a >= 1.0", "b = 2.0", false},
        {"a >= 1.0", "a = 1.0", true},
        {"a > 1.0", "a = 1.0", false},
        {"a < 2.0", "a > 1.0", true},
        {"a >= 2.0", "a = 10.0", true},
        {"a = 1.0-1", "a = 1.0", true},
        {"a = 1.0-1", "a = 1.0-2", false},
        {"a = 1:1.0", "a = 1.0", false},
        {"a = 0:1.0", "a = 1.0", true},
        {"a = 1.0", "a = 1:0.5", false},
        {"a", "b", false},
        {"a", "a", true},
        {"a = 1.0", "a", true},
        {"a = 2:1.0", "a = 3:1.0", false},
        {"a = 2:1.0", "a = 2:1.0-5", true},
        {"a < 1:0", "a = 5.0", true},
    };
    for (const MatchCase& c : cases) {
        EXPECT_EQ(match(c.a, c.b), c.result) << c.a << " against " << c.b;
        EXPECT_EQ(match(c.b, c.a), c.result) << c.b << " against " << c.a << " (the relation is symmetric)";
    }
}

// The full relation tables: rows A, columns B, in the order = < <= >= >.
TEST(DependencyMatch, EveryPairOfRelationsForEachSense)
{
    const char* const ops[] = {"=", "<", "<=", ">=", ">"};
    struct Sense {
        const char* name;
        const char* versionA;
        const char* versionB;
        const char* table[5];  // one row per relation of A, 'y' for a match
    };
    const Sense senses[] = {
        {"negative", "1.0", "2.0", {"nyynn", "nyynn", "nyynn", "yyyyy", "yyyyy"}},
        {"zero", "1.0", "1.0", {"ynyyn", "nyynn", "yyyyn", "ynyyy", "nnnyy"}},
        {"positive", "2.0", "1.0", {"nnnyy", "yyyyy", "yyyyy", "nnnyy", "nnnyy"}},
    };
    for (const Sense& sense : senses) {
        for (int row = 0; row < 5; ++row) {
            for (int column = 0; column < 5; ++column) {
                const std::string a = std::string("a ") + ops[row] + " " + sense.versionA;
                const std::string b = std::string("a ") + ops[column] + " " + sense.versionB;
                EXPECT_EQ(match(a.c_str(), b.c_str()), sense.table[row][column] == 'y')
                    << "sense " << sense.name << ": " << a << " against " << b;
            }
        }
    }
}

TEST(DependencyMatch, KindsAndNullNeverMatch)
{
    DependencyLogical logical("/usr/bin/a", nullptr);
    DependencyFile file("/usr/bin/a", 0, "", nullptr);
    EXPECT_FALSE(logical.matches(&file));
    EXPECT_FALSE(file.matches(&logical));
    EXPECT_FALSE(logical.sameName(&file));
    EXPECT_FALSE(logical.equals(&file));
    EXPECT_FALSE(file.sameName(&logical));
    EXPECT_FALSE(file.equals(&logical));
    EXPECT_FALSE(logical.matches(nullptr));
    EXPECT_FALSE(logical.sameName(nullptr));
    EXPECT_FALSE(logical.equals(nullptr));
}

TEST(DependencyMatch, SameNameEqualsAndHash)
{
    DependencyLogical a1("a >= 1.0", nullptr);
    DependencyLogical a1again("a  >=  1.00", nullptr);
    DependencyLogical a2("a >= 2.0", nullptr);
    DependencyLogical aLess("a <= 1.0", nullptr);
    DependencyLogical bare("a", nullptr);
    DependencyLogical b("b >= 1.0", nullptr);

    EXPECT_TRUE(a1.equals(&a1again)) << "versions compare equal, the texts need not";
    EXPECT_FALSE(a1.equals(&a2));
    EXPECT_FALSE(a1.equals(&aLess));
    EXPECT_FALSE(a1.equals(&bare));
    EXPECT_TRUE(bare.equals(&bare));
    for (const DependencyLogical* same : {&a1again, &a2, &aLess, &bare}) {
        EXPECT_TRUE(a1.sameName(same));
        EXPECT_EQ(a1.hash(), same->hash());
    }
    EXPECT_FALSE(a1.sameName(&b));
    EXPECT_NE(a1.hash(), b.hash());

    const std::uint64_t address = reinterpret_cast<std::uintptr_t>(a1.getNameText());
    EXPECT_EQ(a1.hash(), ((address << 21) | (address >> 11)) * 5);
}

TEST(DependencyMatch, CloneKeepsOwnerNameRelationAndVersionButNoResolvers)
{
    Package owner("own", "1");
    DependencyLogical original("a >= 2:1.0-3", &owner);
    DependencyLogical provide("a = 3", nullptr);
    original.addResolver(&provide);

    DependencyPtr copy(original.clone());
    EXPECT_TRUE(copy->equals(&original));
    EXPECT_EQ(copy->getOwner(), &owner);
    EXPECT_EQ(copy->getResolver(0), nullptr);
    const DependencyLogical& logical = *DependencyLogical::cast(copy.get());
    EXPECT_EQ(&logical.getVersion(), &original.getVersion()) << "the copy shares the pooled version";
    EXPECT_EQ(logical.getVersion().toString(), "2:1.0-3");

    DependencyPtr bareCopy(DependencyLogical("a", nullptr).clone());
    EXPECT_FALSE(DependencyLogical::cast(bareCopy.get())->hasVersion());
}

TEST(DependencyMatch, ResolverList)
{
    DependencyLogical require("a", nullptr);
    DependencyLogical p1("a = 1", nullptr), p2("a = 2", nullptr), p3("a = 3", nullptr);
    EXPECT_EQ(require.getResolver(0), nullptr);
    require.addResolver(&p1);
    require.addResolver(&p2);
    require.addResolver(&p3);
    EXPECT_EQ(require.getResolver(2), &p3);
    EXPECT_EQ(require.getResolver(3), nullptr) << "an index equal to the length";
    require.removeResolver(3);
    require.removeResolver(0);
    EXPECT_EQ(require.getResolver(0), &p2);
    EXPECT_EQ(require.getResolver(1), &p3);
    EXPECT_EQ(require.getResolver(2), nullptr);
    require.clearResolvers();
    EXPECT_EQ(require.getResolver(0), nullptr);
}

// The list changes form between one resolver and more: each way through it.
TEST(DependencyMatch, ResolverListGrowsAndShrinksThroughOne)
{
    DependencyLogical require("a", nullptr);
    DependencyLogical p1("a = 1", nullptr), p2("a = 2", nullptr);
    require.addResolver(&p1);
    EXPECT_EQ(require.getResolver(1), nullptr);
    require.removeResolver(1);
    EXPECT_EQ(require.getResolver(0), &p1) << "an index past the end removes nothing";
    require.removeResolver(0);
    EXPECT_EQ(require.getResolver(0), nullptr);

    for (unsigned removed : {0u, 1u}) {
        require.addResolver(&p1);
        require.addResolver(&p2);
        require.removeResolver(removed);
        EXPECT_EQ(require.getResolver(0), removed == 0 ? &p2 : &p1);
        EXPECT_EQ(require.getResolver(1), nullptr);
        require.addResolver(&p2);
        EXPECT_EQ(require.getResolver(1), &p2) << "grows again from one";
        require.clearResolvers();
        EXPECT_EQ(require.getResolver(0), nullptr);
    }
}

TEST(DependencyMatch, ResolvedByProvidesThenTheSelfProvide)
{
    Package lonely("lonely", "2:1.5-3");
    EXPECT_TRUE(DependencyLogical("lonely", nullptr).isResolvedBy(&lonely)) << "the self-provide counts";
    EXPECT_TRUE(DependencyLogical("lonely >= 2:1.0", nullptr).isResolvedBy(&lonely));
    EXPECT_FALSE(DependencyLogical("lonely < 1.0", nullptr).isResolvedBy(&lonely)) << "1.0 has no epoch, 2:1.5 has";
    EXPECT_FALSE(DependencyLogical("other", nullptr).isResolvedBy(&lonely));

    Package provider("provider", "1.0");
    provider.addProvide("libx.so.1");
    provider.addProvide("cap = 4.0");
    EXPECT_TRUE(DependencyLogical("libx.so.1", nullptr).isResolvedBy(&provider));
    EXPECT_TRUE(DependencyLogical("cap > 3", nullptr).isResolvedBy(&provider));
    EXPECT_FALSE(DependencyLogical("cap > 4.0", nullptr).isResolvedBy(&provider));
}

TEST(DependencyMatch, ArtificialNames)
{
    EXPECT_TRUE(Dependency::isRpmlibName("rpmlib(PayloadIsXz) <= 5.2-1"));
    EXPECT_TRUE(Dependency::isRpmlibName("rpmlib("));
    EXPECT_FALSE(Dependency::isRpmlibName("rpmlib"));
    EXPECT_FALSE(Dependency::isRpmlibName("librpm(x)"));
    EXPECT_TRUE(Dependency::isArtificial("rpmlib(CompressedFileNames) <= 3.0.4-1"));
    EXPECT_FALSE(Dependency::isArtificial("short"));
    EXPECT_FALSE(Dependency::isArtificial("ignored-for-test"));
    // The set is process-wide: the name leaves it with the test, however it ends.
    struct IgnoredForTheTest {
        IgnoredForTheTest() { Dependency::addIgnoredName("ignored-for-test"); }
        ~IgnoredForTheTest() { Dependency::removeIgnoredName("ignored-for-test"); }
    } ignored;
    EXPECT_TRUE(Dependency::isArtificial("ignored-for-test"));
    EXPECT_FALSE(Dependency::isArtificial("ignored-for-test = 1")) << "the whole text must be in the set";
}

} // namespace
