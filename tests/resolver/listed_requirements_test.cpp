#include <gtest/gtest.h>

#include <vector>

#include "common/string_pool.h"
#include "resolver/fixture_source.h"
#include "resolver/listed_requirements.h"

namespace {

using test::FixtureSource;
using test::makePackage;

std::vector<const Dependency*> on(ListedRequirements& index, const cpkgs_t& list, const char* name)
{
    const std::vector<const Dependency*>* found = index.find(list, StringPool::intern(name));
    return found ? *found : std::vector<const Dependency*>();
}

// The index follows a list that grows, and starts over when the list it read
// was replaced (a restart) even if it is longer again by then.
TEST(ListedRequirementsTest, FollowsTheListAndStartsOverWhenItChanged)
{
    Repository repository;
    FixtureSource source(&repository);
    Package* panel = source.add(makePackage("panel", "1"));
    panel->addRequire("lib >= 2");
    panel->addRequire("lib");  // no version: tells no candidate apart
    Package* tool = source.add(makePackage("tool", "1"));
    tool->addRequire("lib < 3");
    Package* installed = source.add(makePackage("old", "1", "x86_64", 's'));
    installed->addRequire("lib < 1");
    Package* other = source.add(makePackage("other", "1"));

    ListedRequirements index;
    cpkgs_t list{panel};
    EXPECT_EQ(on(index, list, "lib"), std::vector<const Dependency*>{panel->getRequire(0)});
    list.push_back(installed);
    list.push_back(tool);
    EXPECT_EQ(on(index, list, "lib"), (std::vector<const Dependency*>{panel->getRequire(0), tool->getRequire(0)}));
    EXPECT_TRUE(on(index, list, "other").empty());

    list = {other, installed, tool};
    EXPECT_EQ(on(index, list, "lib"), std::vector<const Dependency*>{tool->getRequire(0)});
    list.clear();
    EXPECT_TRUE(on(index, list, "lib").empty());
    source.dropPackages();
}

} // namespace
