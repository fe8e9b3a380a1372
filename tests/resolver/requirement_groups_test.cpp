#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "packages/dependency_file.h"
#include "packages/dependency_logical.h"
#include "packages/package.h"
#include "resolver/provides_index.h"
#include "resolver/requirement_groups.h"

namespace {

struct Universe {
    Package libA{"liba", "1"};
    Package libA2{"liba", "2"};
    Package shell{"shell", "1"};
    std::vector<DependencyPtr> provides;
    ProvidesIndex index{1};

    Universe()
    {
        provide(libA, new DependencyLogical("liba = 1", &libA));
        provide(libA2, new DependencyLogical("liba = 2", &libA2));
        provide(shell, new DependencyLogical("sh", &shell));
        provide(shell, new DependencyFile("/bin/sh", 0100755, "", &shell));
    }
    void provide(Package&, Dependency* made)
    {
        provides.emplace_back(made);
        index.insert(made);
    }
};

std::vector<Package*> owners(RequirementGroups::Matches matches)
{
    std::vector<Package*> found;
    for (const RequirementGroups::Match& match : matches) {
        EXPECT_EQ(match.provide->getOwner(), match.owner());
        EXPECT_EQ(match.ownerName, match.owner()->getName());
        found.push_back(match.owner());
    }
    return found;
}

// Groups are matched in batches; each keeps its own matches whatever batch it
// came in, and however many matches the groups before it had.
TEST(RequirementGroupsTest, GroupsMatchedInBatchesKeepTheirOwnMatches)
{
    Universe u;
    Package app("app", "1");
    struct Case {
        const char* text;
        std::vector<Package*> owners;
    };
    const std::vector<Case> batches[] = {
        {
            {"liba", {&u.libA, &u.libA2}},
            {"liba >= 2", {&u.libA2}},
            {"missing", {}},
            {"liba > 2", {}},
            {"/bin/sh", {&u.shell}},
        },
        {
            {"liba < 2", {&u.libA}},
            {"sh", {&u.shell}},
            {"/bin/bash", {}},
            {"liba = 1", {&u.libA}},
        },
    };
    RequirementGroups groups(1);
    std::vector<DependencyPtr> requirements;
    std::vector<std::uint32_t> numbers;
    std::vector<const Case*> asked;
    for (const std::vector<Case>& batch : batches) {
        for (const Case& c : batch) {
            const std::string text = c.text;
            requirements.emplace_back(text[0] == '/' ? static_cast<Dependency*>(new DependencyFile(text, 0, "", &app))
                                                     : new DependencyLogical(text, &app));
            numbers.push_back(groups.number(requirements.back().get()));
            asked.push_back(&c);
        }
        EXPECT_TRUE(groups.hasNew());
        groups.matchNew(u.index);
        EXPECT_FALSE(groups.hasNew());
    }
    ASSERT_EQ(groups.size(), asked.size());
    for (std::size_t i = 0; i < asked.size(); ++i) {
        EXPECT_EQ(numbers[i], i) << asked[i]->text;
        EXPECT_EQ(owners(groups.matchesOf(numbers[i])), asked[i]->owners) << asked[i]->text;
    }

    // The same expression or path again is the same group, and nothing waits.
    DependencyLogical again("liba >= 2", &app);
    DependencyFile path("/bin/sh", 0, "", &app);
    EXPECT_EQ(groups.number(&again), 1u);
    EXPECT_EQ(groups.number(&path), 4u);
    EXPECT_FALSE(groups.hasNew());
}

} // namespace
