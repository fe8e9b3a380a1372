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
    std::vector<const Dependency*> found;
    index.find(list, StringPool::intern(name), found);
    return found;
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

// A trial's list is its parent's and one package more: the trial leans on the
// parent's index (also two trials deep) until its own list no longer begins
// with the parent's.
TEST(ListedRequirementsTest, TrialLeansOnItsParentWhileItsListExtendsTheParents)
{
    Repository repository;
    FixtureSource source(&repository);
    Package* panel = source.add(makePackage("panel", "1"));
    panel->addRequire("lib >= 2");
    Package* tool = source.add(makePackage("tool", "1"));
    tool->addRequire("lib < 3");
    Package* plugin = source.add(makePackage("plugin", "1"));
    plugin->addRequire("lib = 2.5");
    Package* other = source.add(makePackage("other", "1"));

    const cpkgs_t parentList{panel};
    ListedRequirements parent;
    ListedRequirements trial;
    trial.inherit(parent, parentList);
    cpkgs_t trialList{panel, tool};
    EXPECT_EQ(on(trial, trialList, "lib"), (std::vector<const Dependency*>{tool->getRequire(0), panel->getRequire(0)}));

    ListedRequirements nested;
    nested.inherit(trial, trialList);
    cpkgs_t nestedList{panel, tool, plugin};
    EXPECT_EQ(on(nested, nestedList, "lib").size(), 3u);

    // A restart put another list back: the parent no longer stands for it.
    nestedList = {other, plugin};
    EXPECT_EQ(on(nested, nestedList, "lib"), std::vector<const Dependency*>{plugin->getRequire(0)});
    trialList = {tool};
    EXPECT_EQ(on(trial, trialList, "lib"), std::vector<const Dependency*>{tool->getRequire(0)});
    source.dropPackages();
}

} // namespace
