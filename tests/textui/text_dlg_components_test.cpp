#include <memory>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "catalogue/release_fixture.h"
#include "common/dialog.h"
#include "common/error.h"
#include "common/messages.h"
#include "components/tree_fixture.h"
#include "page_screen.h"
#include "scripted_console.h"
#include "support/log_capture.h"
#include "textui/dlg_components.h"
#include "textui/text_dlg_maker.h"

namespace {

typedef QmComponent C;

const std::string rule = std::string(79, '=');

using test::countOf;

// A catalogue with the releases of the products that the page lists, and the
// tree the page shows. An installed "base" of panel comes first, so that making
// the page selects nothing by itself.
struct ComponentsPage {
    ComponentsPage() { tree.add("base", C::INSTALLED); }

    void release(const std::string& productId, const std::string& name, bool selected = true,
                 bool uninstall = false)
    {
        boost::shared_ptr<Release> r = test::makeRelease(test::makeProduct(productId, name), productId + "-1", "1.0");
        r->_selected = selected;
        for (const boost::shared_ptr<Build>& build : r->_builds)
            build->_uninstall_support = uninstall;
        catalogue._releases.push_back(r);
    }

    // Makes the page, shows it once to an operator typing `typed`, and keeps
    // what was shown in `screen`.
    int run(const std::string& typed, const std::set<std::string>& show = {"panel"})
    {
        test::ScriptedConsole console(typed);
        TextDlgMaker maker(console.console());
        std::unique_ptr<Dialog> page = maker.makeComponents(&tree.manager, &catalogue);
        dynamic_cast<DlgComponents&>(*page).productsToShow = show;
        try {
            const int result = page->show();
            screen = console.screen();
            return result;
        } catch (...) {
            screen = console.screen();
            throw;
        }
    }

    test::NoClear noClear;
    test::LogCapture quiet{1};
    test::Tree tree;
    test::EmptyCatalogue catalogue;
    std::string screen;
};

// panel: base (installed), dns, web (required), php (older: asked to upgrade),
// a radio group, a sub-group, a legacy component; and a component of mail.
struct PanelPage : ComponentsPage {
    PanelPage()
    {
        release("panel", "Panel");
        dns = &tree.add("dns", C::NOT_INSTALLED);
        web = &tree.add("web", C::NOT_INSTALLED);
        web->required = true;
        web->request = C::REQ_INSTALL;
        php = &tree.add("php", C::OLDER_INSTALLED);
        tree.add("old", C::NOT_INSTALLED).legacy = true;
        tree.add("spam", C::NOT_INSTALLED, "mail");
        tree.radio("server", {tree.make("apache", C::NOT_INSTALLED), tree.make("nginx", C::NOT_INSTALLED)});
        boost::shared_ptr<QmComponent> imap = tree.make("imap", C::NOT_INSTALLED);
        imap->request = C::REQ_INSTALL;
        tree.sub("mailbox", {tree.make("pop", C::NOT_INSTALLED), imap});
        this->imap = imap.get();
    }
    QmComponent* dns;
    QmComponent* web;
    QmComponent* php;
    QmComponent* imap;
};

const std::string panelTop = "\n\n\n\n\n"
                             "Main components list for Panel\n" + rule + "\n\n"
                             " 3 of 8 components selected\n"
                             "\n"
                             "Please select the components of Panel you want to install:\n\n"
                             " 1. [=] base text\n"
                             " 2. [ ] dns text\n"
                             " 3.  *  web text\n"
                             " 4. [*] php text\n"
                             "\n  server title\n"
                             " 5. ( ) apache text\n"
                             " 6. ( ) nginx text\n"
                             "\n"
                             " 7. [.] <+> mailbox title // 1 of 2 components selected\n"
                             "\n"
                             "N) Next page; P) Go back;  Q) Cancel installing;\nA) Select all; D) Deselect all;\n"
                             "Enter number to toggle the component or to view the group;\n"
                             "Type a number or a character of desired action [N]: ";

TEST(TextDlgComponents, GoldenTopViewOfOneProduct)
{
    PanelPage page;
    EXPECT_EQ(Dialog::quit, page.run("Q\n"));
    EXPECT_EQ(panelTop, page.screen);
}

TEST(TextDlgComponents, GoldenGroupView)
{
    PanelPage page;
    EXPECT_EQ(Dialog::quit, page.run("7\nQ\n"));
    const std::string group = "\n\n\n\n\n"
                              "Primary components list / mailbox\n" + rule + "\n\n"
                              "Select the components you want to install:\n\n"
                              " 1. [ ] pop text\n"
                              " 2. [*] imap text\n"
                              "\n"
                              "(A) Select all, (D) Deselect all,\n(L) Back to primary components list,  (Q) Cancel installing\n"
                              "To select or deselect a component, enter its number;\n"
                              "Type a number or a character of desired action [L]: ";
    EXPECT_EQ(panelTop + group, page.screen);
}

TEST(TextDlgComponents, GoldenTopViewOfTwoProducts)
{
    ComponentsPage page;
    page.release("panel", "Panel");
    page.release("mail", "Mail");
    page.tree.add("dns", C::NOT_INSTALLED);
    page.tree.add("spam", C::NOT_INSTALLED, "mail").request = C::REQ_INSTALL;
    boost::shared_ptr<QmComponent> courier = page.tree.make("courier", C::NOT_INSTALLED, "mail");
    courier->legacy = true;
    page.tree.radio("imap", {page.tree.make("dovecot", C::NOT_INSTALLED, "mail"), courier}, "mail");
    page.tree.add("legacy", C::NOT_INSTALLED, "mail").legacy = true;
    page.tree.add("virus", C::NOT_INSTALLED, "mail");

    // The set is in byte order: mail is shown first, the rows keep the catalogue's order.
    EXPECT_EQ(Dialog::quit, page.run("1\nQ\n", {"mail", "panel"}));
    const std::string head = "\n\n\n\n\n"
                             "Primary components list\n" + rule + "\n\n"
                             "Show components for the product:\n\n";
    const std::string bottom = "\n"
                               "N) Next page; P) Go back;  Q) Cancel installing;\nA) Select all; D) Deselect all;\n"
                               "To select or deselect a component, enter its number;\n"
                               "Type a number or a character of desired action [N]: ";
    // panel's counts leave mail's radio group out; the legacy component counts
    // but is not listed, nor is the legacy choice.
    const std::string mail = head +
                             "1. ( ) Panel  ........ 0 of 2 components selected\n"
                             "2. (*) Mail  ........ 1 of 4 components selected\n"
                             "\n"
                             "Please select the components of Mail you want to install:\n\n"
                             " 3. [*] spam text\n"
                             "\n  imap title\n"
                             " 4. ( ) dovecot text\n"
                             "\n"
                             " 5. [ ] virus text\n" +
                             bottom;
    const std::string panel = head +
                              "1. (*) Panel  ........ 0 of 2 components selected\n"
                              "2. ( ) Mail  ........ 1 of 4 components selected\n"
                              "\n"
                              "Please select the components of Panel you want to install:\n\n"
                              " 3. [=] base text\n"
                              " 4. [ ] dns text\n" +
                              bottom;
    EXPECT_EQ(mail + panel, page.screen);
}

TEST(TextDlgComponents, LettersOfTheTopView)
{
    const std::string listed = Messages::getMessage("wizard_listed_only");
    const std::string noItem = Messages::getMessage("wizard_no_item_num");
    struct Case {
        const char* typed;
        int result;
        const char* box; // the box shown once, or null for none
        int drawings;
    } cases[] = {
        {"N\n", Dialog::next, nullptr, 1},
        {"n\n", Dialog::next, nullptr, 1},
        {"\n", Dialog::next, nullptr, 1},
        {"P\n", Dialog::back, nullptr, 1},
        {"q\n", Dialog::quit, nullptr, 1},
        {"L\n\nQ\n", Dialog::quit, listed.c_str(), 2},
        {"z\n\nQ\n", Dialog::quit, listed.c_str(), 2},
        {"0\n\nQ\n", Dialog::quit, noItem.c_str(), 2},
        {"8\n\nQ\n", Dialog::quit, noItem.c_str(), 2},
        {"-2\n\nQ\n", Dialog::quit, noItem.c_str(), 2},
        // A box takes its whole line: the q typed there does not quit.
        {"L\nq\nP\n", Dialog::back, listed.c_str(), 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        PanelPage page;
        EXPECT_EQ(c.result, page.run(c.typed));
        EXPECT_EQ(static_cast<std::size_t>(c.drawings), countOf(page.screen, "Main components list for Panel"));
        EXPECT_EQ(c.box ? 1u : 0u, countOf(page.screen, listed) + countOf(page.screen, noItem));
        if (c.box) {
            EXPECT_EQ(1u, countOf(page.screen, std::string("\n\n") + c.box + "\n"));
        }
    }
}

TEST(TextDlgComponents, EndOfInputEndsTheRun)
{
    for (const char* typed : {"", "2\n", "L\n", "7\n"}) {
        SCOPED_TRACE(typed);
        PanelPage page;
        test::expectUserLost([&] { page.run(typed); });
    }
}

TEST(TextDlgComponents, NumbersToggleComponentsAndOpenGroups)
{
    PanelPage page;
    // dns on and off again, php from upgrade to keep, then into the group and
    // out again with L and with an empty answer.
    EXPECT_EQ(Dialog::quit, page.run("2\n4\n2\n7\nL\n7\n1\n\nQ\n"));
    EXPECT_EQ(C::REQ_LEAVE, page.dns->request);
    EXPECT_EQ(' ', page.php->getMark());
    // dns shows '*' on two drawings, php ' ' on the four after its step.
    EXPECT_EQ(2u, countOf(page.screen, " 2. [*] dns text\n"));
    EXPECT_EQ(4u, countOf(page.screen, " 4. [ ] php text\n"));
    EXPECT_EQ(3u, countOf(page.screen, "Primary components list / mailbox\n"));
    EXPECT_EQ(1u, countOf(page.screen, " 1. [*] pop text\n"));
    EXPECT_EQ(6u, countOf(page.screen, "Main components list for Panel\n"));
    EXPECT_EQ(0u, countOf(page.screen, Messages::getMessage("wizard_listed_only")));
}

TEST(TextDlgComponents, RequiredComponentStillGoesToTheStateMachine)
{
    ComponentsPage page;
    page.release("panel", "Panel");
    QmComponent& web = page.tree.add("web", C::INSTALLED);
    web.required = true;
    page.tree.add("ftp", C::NOT_INSTALLED);
    // Installed and not removable: the machine refuses, and the star stays.
    EXPECT_EQ(Dialog::quit, page.run("2\n\nQ\n"));
    EXPECT_EQ(1u, countOf(page.screen, "\n\nThe component web text is already installed.\n"));
    EXPECT_EQ(2u, countOf(page.screen, " 2.  *  web text\n"));
}

// An older required component asked to be brought up to date: a keystroke
// that leaves it as it is shows on its row, not only in the count.
TEST(TextDlgComponents, AKeystrokeOnARequiredComponentShowsOnItsRow)
{
    ComponentsPage page;
    page.release("panel", "Panel");
    QmComponent& web = page.tree.add("web", C::OLDER_INSTALLED);
    web.required = true;
    web.request = C::REQ_INSTALL;
    page.tree.add("ftp", C::NOT_INSTALLED);
    EXPECT_EQ(Dialog::quit, page.run("2\nQ\n"));
    EXPECT_NE(C::REQ_INSTALL, web.request);
    EXPECT_EQ(1u, countOf(page.screen, " 2.  *  web text\n")) << page.screen;
    EXPECT_EQ(1u, countOf(page.screen, std::string(" 2. [") + web.getMark() + "] web text\n")) << page.screen;
}

TEST(TextDlgComponents, LettersOfTheGroupView)
{
    struct Case {
        const char* typed;
        int result;
        int boxes;
        int topDrawings;
    } cases[] = {
        {"7\nN\nQ\n", Dialog::quit, 0, 2},
        {"7\n\nQ\n", Dialog::quit, 0, 2},
        {"7\nL\nQ\n", Dialog::quit, 0, 2},
        {"7\nQ\n", Dialog::quit, 0, 1},
        {"7\nP\n\nL\nP\n", Dialog::back, 1, 2},
        {"7\n3\n\nL\nP\n", Dialog::back, 1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        PanelPage page;
        EXPECT_EQ(c.result, page.run(c.typed));
        EXPECT_EQ(static_cast<std::size_t>(c.boxes),
                  countOf(page.screen, Messages::getMessage("wizard_listed_only")) +
                      countOf(page.screen, Messages::getMessage("wizard_no_item_num")));
        EXPECT_EQ(static_cast<std::size_t>(c.topDrawings), countOf(page.screen, "Main components list for Panel\n"));
    }
}

TEST(TextDlgComponents, SelectAndDeselectAll)
{
    // web is required and needs ssl, ftp is free; the group holds a required db
    // that needs cache.
    struct Tree : ComponentsPage {
        Tree()
        {
            release("panel", "Panel");
            web = &tree.add("web", C::NOT_INSTALLED);
            web->required = true;
            web->request = C::REQ_INSTALL;
            web->requiredNames = {"ssl"};
            ssl = &tree.add("ssl", C::NOT_INSTALLED);
            ftp = &tree.add("ftp", C::NOT_INSTALLED);
            spam = &tree.add("spam", C::NOT_INSTALLED, "mail");
            boost::shared_ptr<QmComponent> d = tree.make("db", C::NOT_INSTALLED);
            d->required = true;
            d->request = C::REQ_INSTALL;
            d->requiredNames = {"cache"};
            boost::shared_ptr<QmComponent> c = tree.make("cache", C::NOT_INSTALLED);
            tree.sub("data", {d, c});
            db = d.get();
            cache = c.get();
        }
        std::string requests() const
        {
            std::string text;
            for (const QmComponent* c : {web, ssl, ftp, spam, db, cache})
                text += "?LIR"[c->request];
            return text;
        }
        QmComponent* web;
        QmComponent* ssl;
        QmComponent* ftp;
        QmComponent* spam;
        QmComponent* db;
        QmComponent* cache;
    };
    struct Case {
        const char* typed;
        const char* requests; // web ssl ftp spam db cache
    } cases[] = {
        // Making the page asks for what required components need.
        {"Q\n", "IILLII"},
        // A takes the product's components only, inside groups too.
        {"A\nQ\n", "IIILII"},
        {"5\nD\nA\nQ\n", "IILLII"},
        // D keeps the required ones and, at the top, asks again for what they need.
        {"A\nD\nQ\n", "IILLII"},
        {"5\nD\nQ\n", "IILLIL"},
        {"5\nD\nL\nD\nQ\n", "IILLII"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        Tree page;
        EXPECT_EQ(Dialog::quit, page.run(c.typed));
        EXPECT_EQ(c.requests, page.requests());
    }
}

TEST(TextDlgComponents, NextNeedsASelection)
{
    PanelPage page;
    page.web->request = C::REQ_LEAVE;
    page.php->installMode = C::NOT_INSTALLED;
    page.imap->request = C::REQ_LEAVE;
    // An empty answer and N are both refused; then dns is selected and N goes on.
    EXPECT_EQ(Dialog::next, page.run("\n\nN\n\n2\nN\n"));
    EXPECT_EQ(2u, countOf(page.screen, "\n\n" + Messages::getMessage("components_atleast_one") + "\n"));
}

TEST(TextDlgComponents, NothingToChangeEndsBeforeDrawing)
{
    struct Case {
        bool uninstall;
        bool selected;
        int result;
    } cases[] = {
        {false, true, Dialog::quit},
        // Removal is possible: the page is shown.
        {true, true, Dialog::back},
        // Only the builds of selected releases count.
        {true, false, Dialog::quit},
    };
    for (const Case& c : cases) {
        ComponentsPage page;
        page.release("panel", "Panel");
        page.release("mail", "Mail", c.selected, c.uninstall);
        page.tree.add("dns", C::INSTALLED);
        EXPECT_EQ(c.result, page.run("P\n")) << c.uninstall << c.selected;
        if (c.result == Dialog::quit) {
            EXPECT_EQ("\n" + Messages::getMessage("components_allready_installed") + "\n", page.screen);
        }
    }
}

TEST(TextDlgComponents, RefusedToggleIsShownAndTheTreeStays)
{
    ComponentsPage page;
    page.release("panel", "Panel");
    QmComponent& dns = page.tree.add("dns", C::INSTALLED);
    page.tree.add("ftp", C::NOT_INSTALLED);
    EXPECT_EQ(Dialog::back, page.run("2\n\nP\n"));
    EXPECT_EQ(C::REQ_LEAVE, dns.request);
    EXPECT_EQ(1u, countOf(page.screen, "\n\nThe component dns text is already installed.\n\n(press Enter"));
    EXPECT_EQ(2u, countOf(page.screen, " 2. [=] dns text\n"));
}

TEST(TextDlgComponents, SideEffectsAreAskedOnTheSameConsole)
{
    ComponentsPage page;
    page.release("panel", "Panel");
    QmComponent& web = page.tree.add("web", C::NOT_INSTALLED);
    web.requiredNames = {"ssl"};
    QmComponent& ssl = page.tree.add("ssl", C::NOT_INSTALLED);
    // No leaves everything as it was; yes takes both.
    EXPECT_EQ(Dialog::quit, page.run("2\nn\n2\ny\nQ\n"));
    EXPECT_EQ(2u, countOf(page.screen, "install or upgrade following components: ssl\n"));
    EXPECT_EQ(C::REQ_INSTALL, web.request);
    EXPECT_EQ(C::REQ_INSTALL, ssl.request);
}

TEST(TextDlgComponents, NoSelectedReleaseIsAnInternalError)
{
    ComponentsPage page;
    page.release("panel", "Panel", false);
    EXPECT_THROW(page.run("Q\n"), error);
}

} // namespace
