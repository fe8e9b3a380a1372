#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "packages/package.h"
#include "resolver/copy_on_write.h"
#include "resolver/package_groups.h"
#include "resolver/requirer_lists.h"

namespace {

std::string namesOf(const PackageRange& packages)
{
    std::string names;
    for (const Package* package : packages)
        names += std::string(names.empty() ? "" : ",") + package->getName();
    return names;
}

TEST(RequirerLists, OwnersWithSeveralNumbersGetEachRequirerOnceInListedOrder)
{
    std::vector<std::unique_ptr<Package>> made;
    cpkgs_t listed;
    for (const char* name : {"p0", "p1", "p2", "p3", "lib", "tool"}) {
        made.emplace_back(new Package(name, "1"));
        listed.push_back(made.back().get());
    }
    Package* lib = listed[4];
    Package* tool = listed[5];

    RequirerLists lists(std::make_shared<const cpkgs_t>(listed));
    // Numbers as a resolution hands them out: one per provide and expression.
    const std::uint32_t libA = lists.number(lib);
    const std::uint32_t toolA = lists.number(tool);
    const std::uint32_t libB = lists.number(lib);
    const std::uint32_t unused = lists.number(listed[0]);
    struct Pair {
        std::uint32_t provider;
        std::uint32_t position;
    };
    const Pair pairs[] = {
        {libA, 0}, {libB, 0}, {libA, 0},  // one requirer through both provides, and again
        {toolA, 1}, {libB, 1},            // the tool first: the owners' order is by number
        {libB, 3}, {libA, 3}, {toolA, 3},
    };
    for (const Pair& pair : pairs)
        lists.add(pair.provider, pair.position);

    PackageGroups requiredBy;
    lists.handTo(requiredBy);
    EXPECT_EQ(namesOf(requiredBy.find(lib)), "p0,p1,p3");
    EXPECT_EQ(namesOf(requiredBy.find(tool)), "p1,p3");
    EXPECT_TRUE(requiredBy.find(listed[0]).empty()) << "a number without requirers makes no group";
    EXPECT_EQ(requiredBy.size(), 2u);
    (void)unused;
}

TEST(RequirerLists, GroupingWaitsWithoutSeeingLaterChangesToTheList)
{
    std::vector<std::unique_ptr<Package>> made;
    CopyOnWrite<cpkgs_t> repositoryList;
    for (const char* name : {"app", "lib", "other"}) {
        made.emplace_back(new Package(name, "1"));
        repositoryList.edit().push_back(made.back().get());
    }
    Package* lib = repositoryList.get()[1];
    RequirerLists lists(repositoryList.share());
    lists.add(lists.number(lib), 0);
    // The repository's list moves on before anyone asks.
    cpkgs_t& listed = repositoryList.edit();
    listed[0] = listed[2];
    listed.pop_back();

    // Copies of a repository may each group the same lists.
    for (int round = 0; round < 2; ++round) {
        PackageGroups requiredBy;
        lists.handTo(requiredBy);
        EXPECT_EQ(namesOf(requiredBy.find(lib)), "app") << "round " << round;
    }
}

} // namespace
