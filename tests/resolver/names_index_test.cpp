#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/string_pool.h"
#include "packages/package.h"
#include "resolver/names_index.h"

namespace {

class NamesIndexTest : public ::testing::Test {
protected:
    Package* make(const std::string& name)
    {
        made.emplace_back(new Package(name, std::to_string(made.size() + 1)));
        return made.back().get();
    }
    static const char* name(const char* text) { return StringPool::intern(text); }

    std::vector<std::unique_ptr<Package>> made;
};

TEST_F(NamesIndexTest, GroupsFollowTheListOrderWithinEachName)
{
    cpkgs_t listed;
    for (const char* n : {"b", "a", "b", "c", "a", "b"})
        listed.push_back(make(n));
    NamesIndex index;
    index.build(listed);
    EXPECT_EQ(index.size(), 3u);
    EXPECT_EQ(index.find(name("b")), (cpkgs_t{listed[0], listed[2], listed[5]}));
    EXPECT_EQ(index.find(name("a")), (cpkgs_t{listed[1], listed[4]}));
    EXPECT_EQ(index.find(name("c")), cpkgs_t{listed[3]});
    EXPECT_TRUE(index.find(name("d")).empty());
    EXPECT_TRUE(index.find(nullptr).empty());

    // A copy is its own: rebuilding the original leaves it as it was.
    const NamesIndex copy = index;
    index.build(cpkgs_t{listed[3]});
    EXPECT_EQ(index.size(), 1u);
    EXPECT_TRUE(index.find(name("b")).empty());
    EXPECT_EQ(copy.find(name("b")).size(), 3u);

    index.build(cpkgs_t());
    EXPECT_TRUE(index.find(name("c")).empty());
}

TEST_F(NamesIndexTest, ManyNamesAndOneLargeGroupThroughSeveralTableSizes)
{
    cpkgs_t listed;
    for (int i = 0; i < 5000; ++i)
        listed.push_back(make(i % 2 ? "common" : "unique-" + std::to_string(i)));
    NamesIndex index;
    index.build(listed);
    EXPECT_EQ(index.size(), 2501u);
    const PackageRange common = index.find(name("common"));
    ASSERT_EQ(common.size(), 2500u);
    for (std::size_t k = 0; k < common.size(); ++k)
        ASSERT_EQ(common[k], listed[2 * k + 1]);
    for (int i = 0; i < 5000; i += 2)
        ASSERT_EQ(index.find(name(("unique-" + std::to_string(i)).c_str())), cpkgs_t{listed[i]}) << i;
}

TEST_F(NamesIndexTest, AnEntryReplacedInPlaceIsWhatTheNextLookupSees)
{
    cpkgs_t listed{make("a"), make("b"), make("a")};
    NamesIndex index;
    index.build(listed);
    std::size_t count = 0;
    Package** entries = index.findToReplace(name("a"), count);
    ASSERT_EQ(count, 2u);
    Package* replacement = make("a");
    entries[1] = replacement;
    EXPECT_EQ(index.find(name("a")), (cpkgs_t{listed[0], replacement}));
    EXPECT_EQ(index.findToReplace(name("z"), count), nullptr);
    EXPECT_EQ(count, 0u);
}

} // namespace
