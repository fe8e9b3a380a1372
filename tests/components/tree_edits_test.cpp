#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/error.h"
#include "components/shriveled_radio_groups_remover.h"
#include "support/failure.h"
#include "support/log_capture.h"
#include "tree_fixture.h"

namespace {

typedef QmComponent C;

// The names of the nodes of `list`, sub-groups with their children in brackets.
std::string shape(const ComponentManager::nodes_t& list)
{
    std::string text;
    for (const ComponentManager::node_ptr& node : list) {
        if (!text.empty())
            text += " ";
        if (const QmComponent* c = dynamic_cast<const QmComponent*>(node.get()))
            text += c->name;
        else if (const QmSubGroup* s = dynamic_cast<const QmSubGroup*>(node.get()))
            text += s->getId() + "[" + shape(s->children) + "]";
        else if (const QmGroup* g = dynamic_cast<const QmGroup*>(node.get()))
            text += g->getId();
        else
            text += "null";
    }
    return text;
}

bool sameOwner(const boost::shared_ptr<QmCompNode>& a, const boost::shared_ptr<QmComponent>& b)
{
    return !a.owner_before(b) && !b.owner_before(a);
}

// Top level C1 G1 G2 G3, each group a radio group of one alternative kG1..kG3.
struct Heads {
    Heads()
    {
        tree.add("C1", C::INSTALLED);
        for (const char* id : {"G1", "G2", "G3"}) {
            boost::shared_ptr<C> k = tree.make(std::string("k") + id, C::INSTALLED);
            groups.push_back(tree.radio(id, {k}).get());
            alternatives.push_back(k);
        }
    }
    test::Tree tree;
    // Owned by the tree only.
    std::vector<QmRadioGroup*> groups;
    std::vector<boost::shared_ptr<C> > alternatives;
};

TEST(TreeEditsTest, ReplacementTakesThePlaceOfTheFirstGroup)
{
    struct Case {
        int group;
        const char* after;
    } cases[] = {
        {0, "C1 G2 kG1 G3"},
        {1, "C1 kG2 G1 G3"},
        {2, "C1 kG3 G2 G1"},
    };
    for (const Case& c : cases) {
        Heads fixture;
        const boost::shared_ptr<C> k = fixture.alternatives[c.group];
        edit_components_tree_replace(fixture.tree.manager, fixture.groups[c.group], k.get());
        EXPECT_EQ(c.after, shape(fixture.tree.manager.nodes)) << c.group;
        EXPECT_EQ(nullptr, k->radioGroup);
    }
}

TEST(TreeEditsTest, ReplacementSharesTheManagersOwnership)
{
    Heads h;
    test::Tree& tree = h.tree;
    std::vector<QmRadioGroup*>& groups = h.groups;
    std::vector<boost::shared_ptr<C> >& alternatives = h.alternatives;
    const boost::shared_ptr<C> k = alternatives[1];
    const long before = k.use_count();
    {
        test::LogCapture log(3);
        edit_components_tree_replace(tree.manager, groups[1], k.get());
        EXPECT_NE(std::string::npos, log.text().find("DEBUG: find_and_edit: replace G2(")) << log.text();
        EXPECT_NE(std::string::npos, log.text().find("DEBUG: ~QmRadioGroup: G2")) << "the tree held the last reference";
    }
    ASSERT_EQ("C1 kG2 G1 G3", shape(tree.manager.nodes));
    EXPECT_TRUE(sameOwner(tree.manager.nodes[1], k));
    EXPECT_EQ(before + 1, k.use_count());
}

TEST(TreeEditsTest, ReplacingAComponentWithoutOwnerIsAnInternalError)
{
    Heads h;
    test::Tree& tree = h.tree;
    std::unique_ptr<C> loose = test::component("loose", C::INSTALLED);
    EXPECT_NE(std::string::npos, test::failureOf([&] {
                                     edit_components_tree_replace(tree.manager, h.groups[0], loose.get());
                                 }).find("ComponentManager, line 1138."));
    EXPECT_EQ("C1 G1 G2 G3", shape(tree.manager.nodes));
}

TEST(TreeEditsTest, RemovalAndGroupsNotFound)
{
    Heads h;
    test::Tree& tree = h.tree;
    edit_components_tree_remove(tree.manager, h.groups[1]);
    EXPECT_EQ("C1 G1 G3", shape(tree.manager.nodes));

    // The stray group is only logged, by remove and by replace alike.
    boost::shared_ptr<QmRadioGroup> stray = tree.radio("stray", {}, "panel", false);
    test::LogCapture log(3);
    edit_components_tree_remove(tree.manager, stray.get());
    edit_components_tree_replace(tree.manager, stray.get(), h.alternatives[0].get());
    EXPECT_EQ("C1 G1 G3", shape(tree.manager.nodes));
    EXPECT_NE(std::string::npos, log.text().find("DEBUG: edit_components_tree_remove: 0x")) << log.text();
    EXPECT_NE(std::string::npos, log.text().find("DEBUG: edit_components_tree_replace: 0x")) << log.text();
    EXPECT_EQ(2u, [&] {
        std::size_t n = 0;
        for (std::size_t at = log.text().find(" not found!\n"); at != std::string::npos;
             at = log.text().find(" not found!\n", at + 1))
            ++n;
        return n;
    }());
}

TEST(TreeEditsTest, SearchGoesIntoNestedSubGroups)
{
    Heads h;
    test::Tree& tree = h.tree;
    boost::shared_ptr<C> inner = tree.make("inner", C::INSTALLED);
    boost::shared_ptr<QmRadioGroup> deep = tree.radio("deep", {inner}, "panel", false);
    tree.sub("outer", {tree.make("x", C::INSTALLED), tree.sub("mid", {tree.make("y", C::INSTALLED), deep}, "panel", false)});
    edit_components_tree_replace(tree.manager, deep.get(), inner.get());
    EXPECT_EQ("C1 G1 G2 G3 outer[x mid[y inner]]", shape(tree.manager.nodes));
    EXPECT_EQ(nullptr, inner->radioGroup);
}

// A radio group with switch rules over `alternatives`; the first alternative is
// the installed one and may switch to those listed in `allowed`.
boost::shared_ptr<QmRadioGroup> ruled(test::Tree& tree, const std::string& id, const std::vector<std::string>& names,
                                      const std::vector<std::string>& allowed, bool top = true)
{
    std::vector<boost::shared_ptr<C> > choices;
    for (const std::string& name : names)
        choices.push_back(tree.make(name, choices.empty() ? C::INSTALLED : C::NOT_INSTALLED));
    boost::shared_ptr<QmRadioGroup> group = tree.radio(id, choices, "panel", top);
    group->hasSwitchRules = true;
    for (const std::string& to : allowed)
        group->addAllowedSwitch(names.front(), to);
    return group;
}

TEST(ShriveledRadioGroupsRemoverTest, CollapsesRemovesAndKeeps)
{
    test::Tree tree;
    tree.add("base", C::INSTALLED);
    // Left with one: replaced by "apache" under the group's name.
    ruled(tree, "server", {"apache", "nginx"}, {});
    // Two left: untouched.
    ruled(tree, "db", {"mysql", "pgsql", "lite"}, {"pgsql"});
    // One alternative in the descriptor, without rules: collapsed too.
    boost::shared_ptr<C> only = tree.make("roundcube", C::NOT_INSTALLED);
    tree.radio("webmail", {only});
    // An empty group inside a sub-group disappears.
    boost::shared_ptr<QmRadioGroup> empty = tree.radio("nothing", {}, "panel", false);
    tree.sub("tools", {tree.make("dns", C::INSTALLED), empty, ruled(tree, "ftp", {"proftp", "pure"}, {}, false)});
    ASSERT_EQ("base server db webmail tools[dns nothing ftp]", shape(tree.manager.nodes));

    test::LogCapture log(3);
    {
        ComponentManager::ShriveledRadioGroupsRemover remover(tree.manager);
        tree.manager.accept(remover);
        EXPECT_EQ("base server db webmail tools[dns nothing ftp]", shape(tree.manager.nodes))
            << "the walk edits nothing";
        remover.finish();
    }
    EXPECT_EQ("base webmail server db tools[dns ftp]", shape(tree.manager.nodes));
    for (const char* name : {"server", "webmail"}) {
        const std::string text = log.text();
        EXPECT_NE(std::string::npos, text.find(std::string(") to ") + name + "\n")) << text;
    }
    EXPECT_NE(std::string::npos, log.text().find("rename component apache(0x")) << log.text();
    for (const boost::shared_ptr<C>& c : tree.manager.components) {
        if (c->name == "server" || c->name == "webmail" || c->name == "ftp") {
            EXPECT_EQ(nullptr, c->radioGroup) << c->name;
        }
    }
    EXPECT_EQ(C::NOT_INSTALLED, only->installMode);
    EXPECT_EQ("webmail", only->name);
}

TEST(ShriveledRadioGroupsRemoverTest, NothingChangesWithoutFinish)
{
    test::Tree tree;
    ruled(tree, "server", {"apache", "nginx"}, {});
    tree.sub("tools", {tree.radio("nothing", {}, "panel", false)});
    {
        ComponentManager::ShriveledRadioGroupsRemover remover(tree.manager);
        tree.manager.accept(remover);
    }
    EXPECT_EQ("server tools[nothing]", shape(tree.manager.nodes));
}

// A group that claims members it does not list.
class Claiming : public QmRadioGroup {
public:
    Claiming() : QmRadioGroup("claim", "claim title", test::buildOf("panel")) {}
    bool isEmpty() const override { return false; }
};

TEST(ShriveledRadioGroupsRemoverTest, NoChoiceButNotEmptyIsAnInternalError)
{
    test::Tree tree;
    tree.manager.nodes.push_back(boost::make_shared<Claiming>());
    ComponentManager::ShriveledRadioGroupsRemover remover(tree.manager);
    EXPECT_NE(std::string::npos,
              test::failureOf([&] { tree.manager.accept(remover); }).find("ComponentManager, line 1138."));
}

} // namespace
