#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/error.h"
#include "components/components_changeset.h"
#include "support/log_capture.h"
#include "tree_fixture.h"

namespace {

typedef QmComponent C;

std::string joined(std::vector<std::string> names)
{
    std::sort(names.begin(), names.end());
    std::string text;
    for (const std::string& name : names)
        text += (text.empty() ? "" : " ") + name;
    return text;
}

char letter(int request)
{
    return "?LIR"[request];
}

// The entries by full name with their request letter (Leave, Install, Remove).
std::string entries(const ComponentsChangeset& changeset)
{
    std::vector<std::string> items;
    for (const auto& entry : changeset.requests)
        items.push_back(entry.first->getFullName() + "=" + letter(entry.second));
    return joined(items);
}

std::string derived(const ComponentsChangeset& changeset)
{
    return "I:" + joined(changeset.getDerivedInstalls()) + " R:" + joined(changeset.getDerivedRemovals()) +
           " L:" + joined(changeset.getDerivedLeaves());
}

std::string requests(const ComponentManager& manager)
{
    std::string text;
    for (const boost::shared_ptr<QmComponent>& c : manager.components)
        text += (text.empty() ? "" : " ") + c->getFullName() + "=" + letter(c->request);
    return text;
}

TEST(ResolveComponentsTest, CompletesTheChangesetByTheRules)
{
    typedef std::function<void(test::Tree&, ComponentsChangeset&)> Setup;
    struct Case {
        const char* what;
        Setup setup;
        std::string entries;
        std::string direct;
        std::string derived;
    } cases[] = {
        {"empty", [](test::Tree& t, ComponentsChangeset&) { t.add("a", C::NOT_INSTALLED); }, "", "", "I: R: L:"},
        {"a radio choice drops its uninstalled siblings as direct changes",
         [](test::Tree& t, ComponentsChangeset& cs) {
             boost::shared_ptr<QmComponent> b = t.make("b", C::NOT_INSTALLED);
             t.radio("g", {t.make("a", C::NOT_INSTALLED), b, t.make("c", C::NOT_INSTALLED)});
             cs.setRequest(*b, C::REQ_INSTALL);
         },
         "panel/a=R panel/b=I panel/c=R", "a b c", "I: R: L:"},
        {"an asked choice drops its installed sibling directly",
         [](test::Tree& t, ComponentsChangeset& cs) {
             boost::shared_ptr<QmComponent> nginx = t.make("nginx", C::NOT_INSTALLED);
             t.radio("server", {t.make("apache", C::INSTALLED), nginx});
             cs.setRequest(*nginx, C::REQ_INSTALL);
         },
         "panel/apache=R panel/nginx=I", "apache nginx", "I: R: L:"},
        {"a pulled-in choice drops its installed sibling as a consequence",
         [](test::Tree& t, ComponentsChangeset& cs) {
             QmComponent& web = t.add("web", C::NOT_INSTALLED);
             web.requiredNames = {"nginx"};
             t.radio("server", {t.make("apache", C::INSTALLED), t.make("nginx", C::NOT_INSTALLED)});
             cs.setRequest(web, C::REQ_INSTALL);
         },
         "panel/apache=R panel/nginx=I panel/web=I", "web", "I:nginx R:apache L:"},
        {"requirements are installed down the chain, not across products",
         [](test::Tree& t, ComponentsChangeset& cs) {
             QmComponent& a = t.add("a", C::NOT_INSTALLED);
             a.requiredNames = {"b", "x"};
             QmComponent& b = t.add("b", C::OLDER_INSTALLED);
             b.request = C::REQ_REMOVE; // an older b that is to go is needed like a missing one
             b.requiredNames = {"c"};
             t.add("c", C::NOT_INSTALLED);
             t.add("x", C::NOT_INSTALLED, "mail");
             cs.setRequest(a, C::REQ_INSTALL);
         },
         "panel/a=I panel/b=I panel/c=I", "a", "I:b c R: L:"},
        {"a removal takes what needs it, and so on up",
         [](test::Tree& t, ComponentsChangeset& cs) {
             QmComponent& a = t.add("a", C::INSTALLED);
             t.add("b", C::OLDER_INSTALLED).requiredNames = {"a"};
             t.add("c", C::INSTALLED).requiredNames = {"b"};
             t.add("d", C::NOT_INSTALLED).requiredNames = {"a"};
             cs.setRequest(a, C::REQ_REMOVE);
         },
         "panel/a=R panel/b=R panel/c=R", "a", "I: R:b c L:"},
        {"an upgrade brings the older hardwired partner along",
         [](test::Tree& t, ComponentsChangeset& cs) {
             QmComponent& a = t.add("a", C::NOT_INSTALLED);
             t.add("b", C::OLDER_INSTALLED).hardwiredWith = {"a"};
             cs.setRequest(a, C::REQ_INSTALL);
         },
         "panel/a=I panel/b=I", "a", "I:b R: L:"},
        {"keeping an older one keeps its older partner",
         [](test::Tree& t, ComponentsChangeset& cs) {
             QmComponent& a = t.add("a", C::OLDER_INSTALLED);
             a.hardwiredWith = {"b"};
             t.add("b", C::OLDER_INSTALLED).request = C::REQ_INSTALL;
             cs.setRequest(a, C::REQ_LEAVE);
         },
         "panel/a=L panel/b=L", "a", "I: R: L:b"},
        {"keeping an older one drops a partner that was to come new",
         [](test::Tree& t, ComponentsChangeset& cs) {
             QmComponent& a = t.add("a", C::OLDER_INSTALLED);
             a.hardwiredWith = {"b"};
             t.add("b", C::NOT_INSTALLED).request = C::REQ_INSTALL;
             cs.setRequest(a, C::REQ_LEAVE);
         },
         "panel/a=L panel/b=R", "a", "I: R:b L:"},
    };
    for (const Case& c : cases) {
        test::Tree tree;
        ComponentsChangeset changeset;
        c.setup(tree, changeset);
        const std::string before = requests(tree.manager);
        EXPECT_TRUE(tree.manager.resolveComponents(&changeset)) << c.what;
        EXPECT_EQ(c.entries, entries(changeset)) << c.what;
        EXPECT_EQ(c.direct, joined({changeset.directChanges.begin(), changeset.directChanges.end()})) << c.what;
        EXPECT_EQ(c.derived, derived(changeset)) << c.what;
        EXPECT_EQ(before, requests(tree.manager)) << c.what << ": the tree is not touched";
    }
}

TEST(ResolveComponentsTest, InstallingWhileRemovingWhatItNeedsConflicts)
{
    test::Tree tree;
    QmComponent& a = tree.add("a", C::NOT_INSTALLED);
    QmComponent& b = tree.add("b", C::INSTALLED);
    a.requiredNames = {"b"};
    ComponentsChangeset changeset;
    changeset.setRequest(a, C::REQ_INSTALL);
    changeset.setRequest(b, C::REQ_REMOVE);
    test::LogCapture log(2);
    EXPECT_FALSE(tree.manager.resolveComponents(&changeset));
    EXPECT_EQ("panel/a=I panel/b=R", entries(changeset));
    const std::string text = log.text();
    EXPECT_NE(std::string::npos, text.find("Warning: found inter-component dependencies conflict between ")) << text;
    EXPECT_NE(std::string::npos, text.find("a(will be installed: true, request = REQ_INSTALL)")) << text;
    EXPECT_NE(std::string::npos, text.find("b(will be installed: false, request = REQ_REMOVE)")) << text;
    EXPECT_NE(std::string::npos, text.find(") while trying to resolve REQ_")) << text;
}

// A requirement on a component that cannot be had is a conflict as soon as the
// changeset is to install the component that needs it.
TEST(ResolveComponentsTest, NeedOfAnUnavailableComponentConflicts)
{
    struct Case {
        const char* what;
        const char* asked;
        int request;
        bool resolved;
        std::string log;
    } cases[] = {
        {"asked directly", "a", C::REQ_INSTALL, false,
         "Warning: component panel/a requires component panel/gone, which is not available, "
         "while trying to resolve REQ_INSTALL of component a\n"},
        {"pulled in", "web", C::REQ_INSTALL, false,
         "Warning: component panel/a requires component panel/gone, which is not available, "
         "while trying to resolve REQ_INSTALL of component web\n"},
        {"kept installed", "b", C::REQ_INSTALL, false,
         "Warning: component panel/b requires component panel/gone, which is not available, "
         "while trying to resolve REQ_INSTALL of component b\n"},
        {"to be removed", "a", C::REQ_REMOVE, true, ""},
        // Only the changeset's components are looked at: b stays out of it.
        {"needed outside the changeset", "c", C::REQ_INSTALL, true, ""},
    };
    for (const Case& c : cases) {
        test::Tree tree;
        tree.add("web", C::NOT_INSTALLED).requiredNames = {"a"};
        tree.add("a", C::NOT_INSTALLED).requiredNames = {"gone"};
        tree.add("b", C::INSTALLED).requiredNames = {"gone"};
        tree.add("c", C::NOT_INSTALLED);
        tree.add("gone", C::NOT_AVAILABLE);
        tree.add("gone", C::NOT_INSTALLED, "mail");
        ComponentsChangeset changeset;
        for (const boost::shared_ptr<QmComponent>& component : tree.manager.components)
            if (component->name == c.asked)
                changeset.setRequest(*component, c.request);
        test::LogCapture log(2);
        EXPECT_EQ(c.resolved, tree.manager.resolveComponents(&changeset)) << c.what;
        EXPECT_EQ(c.log, log.text()) << c.what;
    }
}

TEST(ResolveComponentsTest, NullChangesetIsTheCheckedPointerError)
{
    test::Tree tree;
    tree.add("a", C::NOT_INSTALLED);
    try {
        tree.manager.resolveComponents(nullptr);
        FAIL() << "no error";
    } catch (const error& e) {
        EXPECT_NE(std::string::npos, e.getText().find("NULL pointer")) << e.getText();
    }
}

TEST(ApplyChangesetTest, AppliesEachProductsNamesInThatProduct)
{
    test::Tree tree;
    QmComponent& panelA = tree.add("a", C::NOT_INSTALLED);
    QmComponent& panelB = tree.add("b", C::INSTALLED);
    QmComponent& mailA = tree.add("a", C::INSTALLED, "mail");
    QmComponent& mailC = tree.add("c", C::NOT_INSTALLED, "mail");
    tree.add("c", C::NOT_INSTALLED);
    ComponentsChangeset changeset;
    changeset.setRequest(panelA, C::REQ_INSTALL);
    changeset.setRequest(panelB, C::REQ_UNSPECIFIED);
    changeset.setRequest(mailA, C::REQ_REMOVE);
    changeset.setRequest(mailC, C::REQ_INSTALL);
    test::LogCapture log(2);
    tree.manager.applyChangeset(changeset);
    EXPECT_EQ("panel/a=I panel/b=L mail/a=R mail/c=I panel/c=L", requests(tree.manager));
    EXPECT_EQ("", log.text());

    ComponentsChangeset empty;
    tree.manager.applyChangeset(empty);
    EXPECT_EQ("panel/a=I panel/b=L mail/a=R mail/c=I panel/c=L", requests(tree.manager));
}

TEST(ApplyChangesetTest, ReportsNamesNotFoundLeavesFirst)
{
    test::Tree tree;
    tree.add("a", C::NOT_INSTALLED);
    // Components that are not in the tree.
    ComponentsChangeset changeset;
    changeset.setRequest(*tree.make("r", C::INSTALLED), C::REQ_REMOVE);
    changeset.setRequest(*tree.make("i", C::NOT_INSTALLED), C::REQ_INSTALL);
    changeset.setRequest(*tree.make("l", C::INSTALLED), C::REQ_LEAVE);
    test::LogCapture log(2);
    tree.manager.applyChangeset(changeset);
    EXPECT_EQ("Warning: following component(s) not found in product panel: 'l'\n"
              "Warning: following component(s) not found in product panel: 'i'\n"
              "Warning: following component(s) not found in product panel: 'r'\n",
              log.text());
}

// The whole changeset is checked before any of it is applied: an entry a
// setter refuses leaves every request as it was, whichever walk it is in.
TEST(ApplyChangesetTest, ARefusedEntryLeavesTheTreeAsItWas)
{
    struct Case {
        const char* what;
        int refusedMode;
        int refusedRequest;
        const char* message;
    } const cases[] = {
        // A required core not installed yet, its dependant dropped first: the
        // dependant's removal would come before the core's refused leave.
        {"refused leave", C::NOT_INSTALLED, C::REQ_LEAVE, "Unable to exclude the component panel/core"},
        {"refused removal", C::INSTALLED, C::REQ_REMOVE, "Unable to remove the component panel/core"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::Tree tree;
        QmComponent& core = tree.add("core", c.refusedMode);
        core.setInstallRequired();
        QmComponent& web = tree.add("web", C::NOT_INSTALLED);
        web.request = C::REQ_INSTALL;
        QmComponent& old = tree.add("old", C::INSTALLED);
        old.request = C::REQ_LEAVE;
        QmComponent& fresh = tree.add("fresh", C::NOT_INSTALLED);
        fresh.request = C::REQ_UNSPECIFIED;
        const std::string before = requests(tree.manager);
        ComponentsChangeset changeset;
        changeset.setRequest(core, c.refusedRequest);
        changeset.setRequest(web, C::REQ_REMOVE);
        changeset.setRequest(old, C::REQ_REMOVE);
        changeset.setRequest(fresh, C::REQ_INSTALL);
        test::LogCapture log(3);
        try {
            tree.manager.applyChangeset(changeset);
            ADD_FAILURE() << "no error";
        } catch (const error& e) {
            EXPECT_NE(std::string::npos, e.getText().find(c.message)) << e.getText();
        }
        EXPECT_EQ(before, requests(tree.manager));
    }
}

TEST(ChangeComponentStateTest, AppliesTheResolvedChangeOrRefuses)
{
    test::Tree tree;
    QmComponent& web = tree.add("web", C::NOT_INSTALLED);
    web.requiredNames = {"php"};
    tree.add("php", C::NOT_INSTALLED);
    QmComponent& admin = tree.add("admin", C::NOT_INSTALLED);
    admin.requiredNames = {"gone"};
    tree.add("gone", C::NOT_AVAILABLE);

    tree.manager.changeComponentState(web, C::REQ_INSTALL);
    EXPECT_EQ("panel/web=I panel/php=I panel/admin=L panel/gone=L", requests(tree.manager));

    test::LogCapture log(2);
    try {
        tree.manager.changeComponentState(admin, C::REQ_INSTALL);
        FAIL() << "no error";
    } catch (const error& e) {
        EXPECT_EQ(error::e_dependencies, e.getClass());
        EXPECT_EQ(error::su_maybe, e.getSupport());
        EXPECT_NE(std::string::npos,
                  e.getText().find("Unable to change state for panel/admin due to inter-component dependencies"))
            << e.getText();
    }
    EXPECT_EQ("panel/web=I panel/php=I panel/admin=L panel/gone=L", requests(tree.manager));
}

} // namespace

namespace {

// A component that names a radio group's id among its required names needs the
// group's default choice while the group has none, and loses its need when
// the group's only installed choice goes.
TEST(ResolveComponentsTest, ARequirementOnAWholeRadioGroup)
{
    typedef std::function<void(test::Tree&, ComponentsChangeset&)> Setup;
    struct Case {
        const char* what;
        Setup setup;
        bool resolved;
        std::string entries;
        std::string derived;
    } cases[] = {
        {"installing the one who needs the group brings the default choice",
         [](test::Tree& t, ComponentsChangeset& cs) {
             QmComponent& web = t.add("web", C::NOT_INSTALLED);
             web.requiredNames = {"server"};
             t.radio("server", {t.make("apache", C::NOT_INSTALLED), t.make("nginx", C::NOT_INSTALLED)})
                 ->defaultChoice = "nginx";
             cs.setRequest(web, C::REQ_INSTALL);
         },
         true, "panel/apache=R panel/nginx=I panel/web=I", "I:nginx R: L:"},
        {"a group that has its choice already brings nothing",
         [](test::Tree& t, ComponentsChangeset& cs) {
             QmComponent& web = t.add("web", C::NOT_INSTALLED);
             web.requiredNames = {"server"};
             t.radio("server", {t.make("apache", C::INSTALLED), t.make("nginx", C::NOT_INSTALLED)})
                 ->defaultChoice = "nginx";
             cs.setRequest(web, C::REQ_INSTALL);
         },
         true, "panel/web=I", "I: R: L:"},
        {"removing the group's only installed choice takes the one who needs the group",
         [](test::Tree& t, ComponentsChangeset& cs) {
             t.add("web", C::INSTALLED).requiredNames = {"server"};
             t.add("stats", C::INSTALLED).requiredNames = {"web"};
             boost::shared_ptr<QmComponent> apache = t.make("apache", C::INSTALLED);
             t.radio("server", {apache, t.make("nginx", C::NOT_INSTALLED)});
             cs.setRequest(*apache, C::REQ_REMOVE);
         },
         true, "panel/apache=R panel/stats=R panel/web=R", "I: R:stats web L:"},
        {"asking for both the one who needs the group and the removal of its choice conflicts",
         [](test::Tree& t, ComponentsChangeset& cs) {
             QmComponent& web = t.add("web", C::NOT_INSTALLED);
             web.requiredNames = {"server"};
             boost::shared_ptr<QmComponent> apache = t.make("apache", C::INSTALLED);
             t.radio("server", {apache, t.make("nginx", C::NOT_INSTALLED)});
             cs.setRequest(web, C::REQ_INSTALL);
             cs.setRequest(*apache, C::REQ_REMOVE);
         },
         false, "panel/apache=R panel/web=I", "I: R: L:"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::Tree tree;
        ComponentsChangeset changeset;
        c.setup(tree, changeset);
        test::LogCapture log(2);
        EXPECT_EQ(c.resolved, tree.manager.resolveComponents(&changeset));
        EXPECT_EQ(c.entries, entries(changeset));
        EXPECT_EQ(c.derived, derived(changeset));
        if (c.resolved)
            continue;
        // The pair comes in key order, either way round.
        const std::string text = log.text();
        EXPECT_NE(std::string::npos, text.find("web(will be installed: true, request = REQ_INSTALL)")) << text;
        EXPECT_NE(std::string::npos, text.find("apache(will be installed: false, request = REQ_REMOVE)")) << text;
    }
}

} // namespace
