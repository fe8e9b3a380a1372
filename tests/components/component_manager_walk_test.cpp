#include <string>

#include <gtest/gtest.h>

#include "common/error.h"
#include "tree_fixture.h"

namespace {

typedef QmComponent C;

// Records the walk as one line of events.
class Trace : public ComponentManager::Visitor {
public:
    void visit(QmComponent& c) override { text += " " + c.name; }
    void enterRadioGroup(QmRadioGroup& g) override { text += " (" + g.getId(); }
    void leaveRadioGroup(QmRadioGroup& g) override { text += " )" + g.getId(); }
    void enterSubGroup(QmSubGroup& g) override { text += " [" + g.getId(); }
    void leaveSubGroup(QmSubGroup& g) override { text += " ]" + g.getId(); }
    std::string text;
};

TEST(ComponentManagerWalkTest, VisitsInStoredOrderAndEntersGroups)
{
    test::Tree tree;
    tree.add("base", C::INSTALLED);
    boost::shared_ptr<QmRadioGroup> server =
        tree.radio("server", {tree.make("apache", C::INSTALLED), tree.make("nginx", C::NOT_INSTALLED)}, "panel", false);
    tree.sub("tools", {tree.make("dns", C::NOT_INSTALLED), server, tree.make("mail", C::NOT_INSTALLED)});
    Trace trace;
    tree.manager.accept(trace);
    EXPECT_EQ(" base [tools dns (server apache nginx )server mail ]tools", trace.text);

    Trace empty;
    test::Tree none;
    none.manager.accept(empty);
    EXPECT_EQ("", empty.text);
}

TEST(ComponentManagerWalkTest, NullNodeIsAnInternalError)
{
    test::Tree tree;
    tree.add("base", C::INSTALLED);
    tree.manager.nodes.push_back(ComponentManager::node_ptr());
    Trace trace;
    try {
        tree.manager.accept(trace);
        FAIL() << "no error";
    } catch (const error& e) {
        EXPECT_NE(std::string::npos, e.getText().find("ComponentManager, line 916.")) << e.getText();
    }
    EXPECT_EQ(" base", trace.text);
}

TEST(ComponentManagerWalkTest, ComponentPackagesSeeEveryComponentWithItsBuild)
{
    test::Tree tree;
    tree.add("base", C::INSTALLED);
    tree.radio("server", {tree.make("apache", C::INSTALLED, "mail")}, "mail");
    std::string seen;
    tree.manager.forEachComponent([&](const Build& build, const cpkgs_t& packages) {
        seen += build._config + "@" + build._parent->_product->_id + ":" + std::to_string(packages.size()) + " ";
    });
    EXPECT_EQ("b.inf3@panel:0 b.inf3@mail:0 ", seen);
}

} // namespace
