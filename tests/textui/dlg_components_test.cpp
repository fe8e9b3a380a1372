#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "catalogue/build.h"
#include "common/error.h"
#include "components/tree_fixture.h"
#include "page_stub.h"
#include "scripted_dlg_maker.h"
#include "support/log_capture.h"
#include "textui/dlg_components.h"

namespace {

typedef QmComponent C;

// An installed "base" first, so that making the dialog selects nothing.
struct ComponentsPage {
    ComponentsPage() { tree.add("base", C::INSTALLED); }
    DlgComponents& dialog()
    {
        if (!dlg)
            dlg.reset(new test::PageStub<DlgComponents>(&tree.manager, questions));
        return *dlg;
    }

    test::Tree tree;
    test::ScriptedDlgMaker questions;
    std::unique_ptr<DlgComponents> dlg;
};

TEST(DlgComponentsTest, TogglesCycleByStatusMarkAndRemovalSupport)
{
    struct Case {
        const char* what;
        int mode;
        int request;
        bool buildUninstall;
        bool componentUninstall;
        bool microUpdate;
        // The mark before the first toggle, then after each.
        std::string marks;
    } cases[] = {
        {"not installed", C::NOT_INSTALLED, C::REQ_UNSPECIFIED, false, false, false, " * * "},
        {"not installed, removal allowed", C::NOT_INSTALLED, C::REQ_UNSPECIFIED, true, true, false, " * * "},
        {"installed, removal allowed", C::INSTALLED, C::REQ_UNSPECIFIED, true, true, false, "=X=X="},
        {"older, removal allowed", C::OLDER_INSTALLED, C::REQ_INSTALL, true, true, false, "* X* X"},
        {"older, kept, removal allowed", C::OLDER_INSTALLED, C::REQ_UNSPECIFIED, true, true, false, " X* X"},
        {"older, no removal by the build", C::OLDER_INSTALLED, C::REQ_INSTALL, false, true, false, "* * *"},
        {"older, no removal by the component", C::OLDER_INSTALLED, C::REQ_INSTALL, true, false, false, "* * *"},
        {"older, removal already asked", C::OLDER_INSTALLED, C::REQ_REMOVE, true, false, false, "X* * "},
        {"a micro-update cycles as older", C::INSTALLED, C::REQ_UNSPECIFIED, true, true, true, " X* X"},
    };
    for (const Case& c : cases) {
        ComponentsPage page;
        QmComponent& x = page.tree.add("x", c.mode);
        x.request = c.request;
        x.uninstallSupport = c.componentUninstall;
        x.build->_uninstall_support = c.buildUninstall;
        x.microUpdateAvailable = c.microUpdate;
        std::string marks(1, x.getMark());
        for (std::size_t i = 1; i < c.marks.size(); ++i) {
            page.dialog().toggleComponent(x);
            marks += x.getMark();
        }
        EXPECT_EQ(c.marks, marks) << c.what;
        EXPECT_TRUE(page.questions.asked.empty()) << c.what;
    }
}

TEST(DlgComponentsTest, RefusedStepsRaiseAndChangeNothing)
{
    struct Case {
        const char* what;
        int mode;
        int request;
        bool buildUninstall;
        bool componentUninstall;
        const char* product;
        int eclass;
        std::string text;
    } cases[] = {
        {"installed, no removal by the build", C::INSTALLED, C::REQ_UNSPECIFIED, false, true, "panel", error::e_user,
         "The component x text is already installed.\n"},
        {"installed, no removal by the component", C::INSTALLED, C::REQ_UNSPECIFIED, true, false, "panel",
         error::e_user, "The component x text cannot be removed.\n"},
        {"not available", C::NOT_AVAILABLE, C::REQ_UNSPECIFIED, true, true, "panel", error::e_repository,
         "The component panel/x is not available.\n"},
        {"not available, without a product", C::NOT_AVAILABLE, C::REQ_INSTALL, true, true, "", error::e_repository,
         "The component x is not available.\n"},
    };
    for (const Case& c : cases) {
        ComponentsPage page;
        QmComponent& x = page.tree.add("x", c.mode, c.product);
        x.request = c.request;
        x.uninstallSupport = c.componentUninstall;
        x.build->_uninstall_support = c.buildUninstall;
        try {
            page.dialog().toggleComponent(x);
            ADD_FAILURE() << c.what << ": no error";
        } catch (const error& e) {
            EXPECT_EQ(c.eclass, e.getClass()) << c.what;
            EXPECT_EQ(c.text, e.getText()) << c.what;
        }
        EXPECT_EQ(c.request, x.request) << c.what;
    }
}

TEST(DlgComponentsTest, UnresolvableStepNamesTheComponentByFullName)
{
    ComponentsPage page;
    QmComponent& admin = page.tree.add("admin", C::NOT_INSTALLED);
    admin.requiredNames = {"gone"};
    page.tree.add("gone", C::NOT_AVAILABLE);
    test::LogCapture log(2);
    try {
        page.dialog().toggleComponent(admin);
        FAIL() << "no error";
    } catch (const error& e) {
        EXPECT_EQ(error::e_dependencies, e.getClass());
        EXPECT_EQ(error::su_maybe, e.getSupport());
        EXPECT_EQ("Unable to change state for panel/admin due to inter-component dependencies\n", e.getText());
    }
    EXPECT_EQ(' ', admin.getMark());
}

TEST(DlgComponentsTest, ForcedChangesAreAskedAndAppliedOnlyOnYes)
{
    for (int answer : {Dialog::yes, Dialog::no}) {
        ComponentsPage page;
        QmComponent& web = page.tree.add("web", C::NOT_INSTALLED);
        web.requiredNames = {"php", "sql"};
        QmComponent& php = page.tree.add("php", C::NOT_INSTALLED);
        QmComponent& sql = page.tree.add("sql", C::NOT_INSTALLED);
        page.dialog();
        page.questions.answers = {answer};
        page.dialog().toggleComponent(web);
        ASSERT_EQ(1u, page.questions.asked.size());
        EXPECT_EQ("yesno", page.questions.asked[0].kind);
        EXPECT_EQ("To toggle this component state you also need to\n"
                  "install or upgrade following components: php, sql\n"
                  "\n"
                  "Do you want to do this?",
                  page.questions.asked[0].text);
        const std::string marks = {web.getMark(), php.getMark(), sql.getMark()};
        EXPECT_EQ(answer == Dialog::yes ? "***" : "   ", marks);
    }
}

// Dropping the required base on a fresh install asks to drop what needs it;
// yes brings the refusal, and the dependant keeps its selection.
TEST(DlgComponentsTest, AYesToARefusedChangeLeavesTheSelection)
{
    test::Tree tree;
    QmComponent& base = tree.add("base", C::NOT_INSTALLED);
    QmComponent& web = tree.add("web", C::NOT_INSTALLED);
    web.requiredNames = {"base"};
    web.request = C::REQ_INSTALL;
    test::ScriptedDlgMaker questions;
    test::PageStub<DlgComponents> dialog(&tree.manager, questions);
    questions.answers = {Dialog::yes};
    try {
        dialog.toggleComponent(base);
        ADD_FAILURE() << "no error";
    } catch (const error& e) {
        EXPECT_EQ("Unable to exclude the component panel/base:\nit is required component.\n", e.getText());
    }
    ASSERT_EQ(1u, questions.asked.size());
    EXPECT_NE(std::string::npos, questions.asked[0].text.find("remove following components: web"))
        << questions.asked[0].text;
    EXPECT_EQ(std::string("**"), std::string({base.getMark(), web.getMark()}));
}

// What the resolver drags along is listed by kind; no is covered above.
TEST(DlgComponentsTest, SideEffectsAreListedByKind)
{
    struct Case {
        const char* what;
        std::function<QmComponent&(test::Tree&)> setup;
        std::string list;
        std::string marks;
    } cases[] = {
        {"a removal removes what needs it",
         [](test::Tree& t) -> QmComponent& {
             QmComponent& lib = t.add("lib", C::INSTALLED);
             lib.build->_uninstall_support = true;
             t.add("tool", C::INSTALLED).requiredNames = {"lib"};
             QmComponent& extra = t.add("extra", C::NOT_INSTALLED);
             extra.requiredNames = {"lib"};
             extra.request = C::REQ_INSTALL;
             return lib;
         },
         "remove following components: extra, tool\n", "=XX "},
        {"keeping an older one deselects its hardwired partner's upgrade",
         [](test::Tree& t) -> QmComponent& {
             QmComponent& a = t.add("a", C::OLDER_INSTALLED);
             a.hardwiredWith = {"b"};
             a.request = C::REQ_INSTALL;
             t.add("b", C::OLDER_INSTALLED).request = C::REQ_INSTALL;
             return a;
         },
         "deselect following components: b\n", "=  "},
    };
    for (const Case& c : cases) {
        ComponentsPage page;
        QmComponent& toggled = c.setup(page.tree);
        page.dialog();
        page.questions.answers = {Dialog::yes};
        page.dialog().toggleComponent(toggled);
        ASSERT_EQ(1u, page.questions.asked.size()) << c.what;
        EXPECT_EQ("To toggle this component state you also need to\n" + c.list + "\nDo you want to do this?",
                  page.questions.asked[0].text)
            << c.what;
        std::string marks;
        for (const auto& node : page.tree.manager.nodes)
            marks += node->getMark();
        EXPECT_EQ(c.marks, marks) << c.what;
    }
}

TEST(DlgComponentsTest, MakingTheDialogSelectsAMissingBaseAndWhatRequiredOnesNeed)
{
    test::Tree tree;
    QmComponent& base = tree.add("base", C::NOT_INSTALLED);
    base.requiredNames = {"core"};
    QmComponent& core = tree.add("core", C::NOT_INSTALLED);
    QmComponent& other = tree.add("other", C::NOT_INSTALLED);
    test::ScriptedDlgMaker questions;
    test::PageStub<DlgComponents> dialog(&tree.manager, questions);
    EXPECT_TRUE(base.required);
    const std::string marks = {base.getMark(), core.getMark(), other.getMark()};
    EXPECT_EQ("** ", marks);
    EXPECT_TRUE(dialog.productsToShow.empty());
}

} // namespace
