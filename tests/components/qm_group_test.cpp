#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <boost/make_shared.hpp>
#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>
#include <gtest/gtest.h>

#include "common/error.h"
#include "common/log.h"
#include "components/component_fixture.h"
#include "components/qm_radio_group.h"
#include "components/qm_sub_group.h"

namespace {

// A node that shows a fixed mark.
class MarkedNode : public QmCompNode {
public:
    explicit MarkedNode(char mark) : mark(mark) {}
    char getMark() const override { return mark; }
    std::string getDescription() const override { return "node"; }
    std::string getProductId() const override { return "panel"; }

private:
    char mark;
};

// A radio group of the product "panel" titled after its id that shows a fixed mark.
class FixedMarkRadioGroup : public QmRadioGroup {
public:
    FixedMarkRadioGroup(const std::string& id, char mark)
        : QmRadioGroup(id, id + " title", test::buildOf("panel")), mark(mark)
    {
    }
    char getMark() const override { return mark; }

private:
    char mark;
};

boost::shared_ptr<QmSubGroup> subGroupOf(const std::string& marks)
{
    boost::shared_ptr<QmSubGroup> group(new QmSubGroup("tools", "Tools", test::buildOf("panel")));
    for (char mark : marks)
        group->children.push_back(boost::make_shared<MarkedNode>(mark));
    return group;
}

TEST(QmSubGroupTest, MarkAndDescriptionFollowTheChildren)
{
    struct Case {
        std::string childMarks;
        char mark;
        std::string counts;
    };
    const std::vector<Case> cases = {
        {"", ' ', "0 of 0"},     {"  ", ' ', "0 of 2"},  {"**", '*', "2 of 2"},
        {"*=", '.', "2 of 2"},   {"* =", '.', "2 of 3"}, {"X", 'X', "1 of 1"},
        {"!!!", '!', "3 of 3"},  {" *", '.', "1 of 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("children '" + c.childMarks + "'");
        boost::shared_ptr<QmSubGroup> group = subGroupOf(c.childMarks);
        EXPECT_EQ(c.mark, group->getMark());
        EXPECT_EQ("<+> Tools // " + c.counts + " components selected", group->getDescription());
        EXPECT_EQ(c.childMarks.empty(), group->isEmpty());
    }
}

TEST(QmSubGroupTest, NestedGroupsCountAsOneChildWithTheirOwnMark)
{
    boost::shared_ptr<QmSubGroup> onlyRadio(new QmSubGroup("web", "Web", test::buildOf("panel")));
    onlyRadio->children.push_back(boost::make_shared<FixedMarkRadioGroup>("server", '*'));
    EXPECT_EQ('*', onlyRadio->getMark());

    boost::shared_ptr<QmSubGroup> outer(new QmSubGroup("all", "All", test::buildOf("panel")));
    outer->children.push_back(boost::shared_ptr<QmComponent>(test::component("base", QmCompNode::INSTALLED)));
    outer->children.push_back(subGroupOf("*="));
    outer->children.push_back(onlyRadio);
    EXPECT_EQ('.', outer->getMark());
    EXPECT_EQ("<+> All // 3 of 3 components selected", outer->getDescription());
}

TEST(QmSubGroupTest, AChildNotYetCheckedMakesTheMarkFail)
{
    boost::shared_ptr<QmSubGroup> group(new QmSubGroup("tools", "Tools", test::buildOf("panel")));
    group->children.push_back(boost::shared_ptr<QmComponent>(test::component("base", QmCompNode::NOT_CHECKED)));
    EXPECT_THROW(group->getMark(), error);
}

TEST(QmSubGroupTest, ChildrenLiveAsLongAsTheGroupHoldsThem)
{
    boost::weak_ptr<QmCompNode> child;
    {
        boost::shared_ptr<QmSubGroup> group = subGroupOf("*");
        child = group->children.front();
        EXPECT_FALSE(child.expired());
    }
    EXPECT_TRUE(child.expired());
}

TEST(QmGroupTest, ProductDescriptionAndBuild)
{
    for (const std::string& productId : {std::string("panel"), std::string()}) {
        SCOPED_TRACE("product '" + productId + "'");
        boost::shared_ptr<Build> build = test::buildOf(productId);
        QmSubGroup sub("tools", "Tools", build);
        FixedMarkRadioGroup radio("server", ' ');
        EXPECT_EQ(productId, sub.getProductId());
        EXPECT_EQ(build, sub.getBuild());
        EXPECT_EQ("tools", sub.getId());
        EXPECT_EQ("Tools", sub.getTitle());
        EXPECT_EQ("server title", radio.getDescription());
        EXPECT_EQ("panel", radio.getProductId());
    }
    EXPECT_THROW(QmSubGroup("tools", "Tools", boost::shared_ptr<Build>()), error);
}

TEST(QmRadioGroupTest, StartsEmptyWithoutRules)
{
    FixedMarkRadioGroup group("server", ' ');
    EXPECT_TRUE(group.isEmpty());
    EXPECT_TRUE(group.choices.empty());
    EXPECT_TRUE(group.defaultChoice.empty());
    EXPECT_TRUE(group.allowedSwitches.empty());
    EXPECT_FALSE(group.hasSwitchRules);
}

TEST(QmRadioGroupTest, AddChoicePointsTheComponentBackAndAppends)
{
    std::unique_ptr<QmComponent> first = test::component("apache", QmCompNode::INSTALLED);
    std::unique_ptr<QmComponent> second = test::component("nginx", QmCompNode::NOT_INSTALLED);
    {
        FixedMarkRadioGroup group("server", ' ');
        group.addChoice(*first);
        group.addChoice(*second);
        EXPECT_FALSE(group.isEmpty());
        ASSERT_EQ(2u, group.choices.size());
        EXPECT_EQ(first.get(), group.choices[0]);
        EXPECT_EQ(second.get(), group.choices[1]);
        EXPECT_EQ(&group, first->radioGroup);
        EXPECT_EQ(&group, second->radioGroup);
    }
    // The alternatives outlive the group that listed them.
    EXPECT_EQ("apache", first->name);
}

TEST(QmRadioGroupTest, AllowedSwitchesKeepTheirOrder)
{
    FixedMarkRadioGroup group("server", ' ');
    group.addAllowedSwitch("apache", "nginx");
    group.addAllowedSwitch("nginx", "apache");
    const std::vector<std::pair<std::string, std::string> > expected = {{"apache", "nginx"}, {"nginx", "apache"}};
    EXPECT_EQ(expected, group.allowedSwitches);
}

TEST(QmRadioGroupTest, DestructionLeavesADebugLineNamingTheGroup)
{
    std::ostringstream file;
    std::ostream* savedStream = Log::stream;
    int savedFileLevel = Log::fileLevel;
    int savedConsoleLevel = Log::consoleLevel;
    Log::stream = &file;
    Log::fileLevel = 3;
    Log::consoleLevel = -1;
    {
        FixedMarkRadioGroup group("server", ' ');
    }
    Log::stream = savedStream;
    Log::fileLevel = savedFileLevel;
    Log::consoleLevel = savedConsoleLevel;
    EXPECT_EQ(0u, file.str().find("DEBUG: ~QmRadioGroup: server (0x")) << file.str();
    EXPECT_EQ(")\n", file.str().substr(file.str().size() - 2));
}

} // namespace
