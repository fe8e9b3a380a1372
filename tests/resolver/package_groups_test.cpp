#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/string_pool.h"
#include "packages/package.h"
#include "resolver/package_groups.h"

namespace {

class PackageGroupsTest : public ::testing::Test {
protected:
    Package* make(const std::string& name)
    {
        made.emplace_back(new Package(name, std::to_string(made.size() + 1)));
        return made.back().get();
    }
    static const char* name(const char* text) { return StringPool::intern(text); }
    static void byName(PackageGroups& groups, const cpkgs_t& listed)
    {
        groups.build(
            listed.size(), [&](std::size_t i) { return listed[i]->getName(); },
            [&](std::size_t i) { return listed[i]; });
    }

    std::vector<std::unique_ptr<Package>> made;
};

TEST_F(PackageGroupsTest, GroupsKeepTheOrderOfTheirEntries)
{
    cpkgs_t listed;
    for (const char* n : {"b", "a", "b", "c", "a", "b"})
        listed.push_back(make(n));
    PackageGroups groups;
    byName(groups, listed);
    EXPECT_EQ(groups.size(), 3u);
    EXPECT_EQ(groups.find(name("b")), (cpkgs_t{listed[0], listed[2], listed[5]}));
    EXPECT_EQ(groups.find(name("a")), (cpkgs_t{listed[1], listed[4]}));
    EXPECT_EQ(groups.find(name("c")), cpkgs_t{listed[3]});
    EXPECT_TRUE(groups.find(name("d")).empty());
    EXPECT_TRUE(groups.find(nullptr).empty());

    // A copy is its own: rebuilding the original leaves it as it was.
    const PackageGroups copy = groups;
    byName(groups, cpkgs_t{listed[3]});
    EXPECT_EQ(groups.size(), 1u);
    EXPECT_TRUE(groups.find(name("b")).empty());
    EXPECT_EQ(copy.find(name("b")).size(), 3u);

    byName(groups, cpkgs_t());
    EXPECT_EQ(groups.size(), 0u);
    EXPECT_TRUE(groups.find(name("c")).empty());
}

TEST_F(PackageGroupsTest, ManyKeysAndOneLargeGroupThroughSeveralTableSizes)
{
    cpkgs_t listed;
    for (int i = 0; i < 5000; ++i)
        listed.push_back(make(i % 2 ? "common" : "unique-" + std::to_string(i)));
    PackageGroups groups;
    byName(groups, listed);
    EXPECT_EQ(groups.size(), 2501u);
    const PackageRange common = groups.find(name("common"));
    ASSERT_EQ(common.size(), 2500u);
    for (std::size_t k = 0; k < common.size(); ++k)
        ASSERT_EQ(common[k], listed[2 * k + 1]);
    for (int i = 0; i < 5000; i += 2)
        ASSERT_EQ(groups.find(name(("unique-" + std::to_string(i)).c_str())), cpkgs_t{listed[i]}) << i;
}

TEST_F(PackageGroupsTest, RepeatsWithinAGroupGoAndTheOthersMoveUp)
{
    Package* a = make("a");
    Package* b = make("b");
    Package* c = make("c");
    // (key, package) entries: keys are packages here, as for requirers.
    const std::pair<Package*, Package*> entries[] = {{a, b}, {a, b}, {b, c}, {a, c}, {b, c}, {b, a}, {c, a}, {a, c}};
    PackageGroups groups;
    groups.build(
        std::size(entries), [&](std::size_t i) { return entries[i].first; },
        [&](std::size_t i) { return entries[i].second; });
    groups.dropRepeats();
    EXPECT_EQ(groups.find(a), (cpkgs_t{b, c}));
    EXPECT_EQ(groups.find(b), (cpkgs_t{c, a}));
    EXPECT_EQ(groups.find(c), cpkgs_t{a});
}

TEST_F(PackageGroupsTest, AnEntryReplacedInPlaceIsWhatTheNextLookupSees)
{
    cpkgs_t listed{make("a"), make("b"), make("a")};
    PackageGroups groups;
    byName(groups, listed);
    std::size_t count = 0;
    Package** entries = groups.findToReplace(name("a"), count);
    ASSERT_EQ(count, 2u);
    Package* replacement = make("a");
    entries[1] = replacement;
    EXPECT_EQ(groups.find(name("a")), (cpkgs_t{listed[0], replacement}));
    EXPECT_EQ(groups.findToReplace(name("z"), count), nullptr);
    EXPECT_EQ(count, 0u);
}

} // namespace
