#include <memory>
#include <sstream>
#include <string>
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

// A radio group is one child whose mark follows its alternatives: '*' while
// one of them will be installed, blank (and so not counted) otherwise.
TEST(QmSubGroupTest, NestedGroupsCountAsOneChildWithTheirOwnMark)
{
    const boost::shared_ptr<QmComponent> apache(test::component("apache", QmCompNode::NOT_INSTALLED));
    const boost::shared_ptr<QmComponent> nginx(test::component("nginx", QmCompNode::NOT_INSTALLED));
    const boost::shared_ptr<QmRadioGroup> server(new QmRadioGroup("server", "Server", test::buildOf("panel")));
    server->addChoice(*apache);
    server->addChoice(*nginx);

    boost::shared_ptr<QmSubGroup> onlyRadio(new QmSubGroup("web", "Web", test::buildOf("panel")));
    onlyRadio->children.push_back(server);
    boost::shared_ptr<QmSubGroup> outer(new QmSubGroup("all", "All", test::buildOf("panel")));
    outer->children.push_back(boost::shared_ptr<QmComponent>(test::component("base", QmCompNode::INSTALLED)));
    outer->children.push_back(subGroupOf("*="));
    outer->children.push_back(onlyRadio);

    EXPECT_EQ(' ', onlyRadio->getMark());
    EXPECT_EQ("<+> Web // 0 of 1 components selected", onlyRadio->getDescription());
    EXPECT_EQ('.', outer->getMark());
    EXPECT_EQ("<+> All // 2 of 3 components selected", outer->getDescription());

    nginx->request = QmCompNode::REQ_INSTALL;
    EXPECT_EQ('*', onlyRadio->getMark());
    EXPECT_EQ("<+> Web // 1 of 1 components selected", onlyRadio->getDescription());
    EXPECT_EQ("<+> All // 3 of 3 components selected", outer->getDescription());

    // An installed alternative that is to go leaves the group without a choice.
    nginx->request = QmCompNode::REQ_LEAVE;
    apache->installMode = QmCompNode::INSTALLED;
    EXPECT_EQ('*', onlyRadio->getMark());
    apache->request = QmCompNode::REQ_REMOVE;
    EXPECT_EQ(' ', onlyRadio->getMark());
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
    }
    EXPECT_TRUE(child.expired());
}

// The product is the one of the build's release; a build that no release owns
// yet belongs to none. A radio group describes itself by its title alone.
TEST(QmGroupTest, ProductAndDescription)
{
    for (const std::string& productId : {std::string("mail"), std::string()}) {
        SCOPED_TRACE("product '" + productId + "'");
        QmSubGroup sub("tools", "Tools", test::buildOf(productId));
        QmRadioGroup radio("server", "Web server", test::buildOf(productId));
        EXPECT_EQ(productId, sub.getProductId());
        EXPECT_EQ(productId, radio.getProductId());
        EXPECT_EQ("Web server", radio.getDescription());
    }
    EXPECT_THROW(QmSubGroup("tools", "Tools", boost::shared_ptr<Build>()), error);
    EXPECT_THROW(QmRadioGroup("server", "Server", boost::shared_ptr<Build>()), error);
}

// The alternatives are the group's members: without them it is empty; with
// them they point back at it, so that choosing one reaches its siblings, and
// they stay whole when the group goes.
TEST(QmRadioGroupTest, AlternativesAreMembersTheGroupDoesNotOwn)
{
    std::unique_ptr<QmComponent> apache = test::component("apache", QmCompNode::INSTALLED);
    std::unique_ptr<QmComponent> nginx = test::component("nginx", QmCompNode::NOT_INSTALLED);
    {
        QmRadioGroup group("server", "Server", test::buildOf("panel"));
        EXPECT_TRUE(group.isEmpty());
        EXPECT_EQ(' ', group.getMark());
        group.addChoice(*apache);
        group.addChoice(*nginx);
        EXPECT_FALSE(group.isEmpty());
        EXPECT_EQ((std::vector<QmComponent*>{apache.get(), nginx.get()}), group.choices);
        EXPECT_EQ(&group, nginx->radioGroup);
        // The installed one is the group's selection until it is to go.
        EXPECT_EQ(apache.get(), group.getSelected());
        EXPECT_EQ('*', group.getMark());
        apache->request = QmCompNode::REQ_REMOVE;
        EXPECT_EQ(' ', group.getMark());
        nginx->request = QmCompNode::REQ_INSTALL;
        EXPECT_EQ(nginx.get(), group.getSelected());
    }
    // Still usable after the group is gone (the sanitizer sees a freed one).
    EXPECT_EQ('X', apache->getMark());
    EXPECT_EQ('*', nginx->getMark());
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
        QmRadioGroup group("server", "Server", test::buildOf("panel"));
    }
    Log::stream = savedStream;
    Log::fileLevel = savedFileLevel;
    Log::consoleLevel = savedConsoleLevel;
    EXPECT_EQ(0u, file.str().find("DEBUG: ~QmRadioGroup: server (0x")) << file.str();
    EXPECT_EQ(")\n", file.str().substr(file.str().size() - 2));
}

} // namespace
