#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/error.h"
#include "components/selection_visitors.h"
#include "support/log_capture.h"
#include "tree_fixture.h"

namespace {

typedef QmComponent C;
typedef ComponentManager::MarkSpecifiedNamesComponents Mark;

// Each component's full name and request letter (Leave, Install, Remove), in
// the order the manager owns them.
std::string requests(const ComponentManager& manager)
{
    std::string text;
    for (const boost::shared_ptr<QmComponent>& c : manager.components)
        text += (text.empty() ? "" : " ") + c->getFullName() + "=" + "?LIR"[c->request];
    return text;
}

TEST(SelectedCounterTest, CountsProductComponentsAndItsOwnRadioGroupsOnce)
{
    test::Tree tree;
    tree.add("base", C::INSTALLED).request = C::REQ_INSTALL;
    tree.add("dns", C::NOT_INSTALLED);
    boost::shared_ptr<QmComponent> nginx = tree.make("nginx", C::NOT_INSTALLED);
    tree.radio("server", {tree.make("apache", C::NOT_INSTALLED), nginx, tree.make("lighttpd", C::NOT_INSTALLED)});
    nginx->request = C::REQ_INSTALL;
    tree.add("spam", C::NOT_INSTALLED, "mail").request = C::REQ_INSTALL;
    tree.radio("imap", {tree.make("dovecot", C::NOT_INSTALLED, "mail")}, "mail");

    struct Case {
        std::string product;
        int count;
        int selected;
    } cases[] = {
        // Two components and its group; base and server selected. mail's group is not its own.
        {"panel", 3, 2},
        // spam and imap, whose choice is not requested.
        {"mail", 2, 1},
        // Only components and groups without a product would match.
        {"", 0, 0},
    };
    for (const Case& c : cases) {
        ComponentManager::SelectedCounter counter(c.product);
        tree.manager.accept(counter);
        EXPECT_EQ(c.count, counter.count) << c.product;
        EXPECT_EQ(c.selected, counter.selected) << c.product;
    }
}

// panel: a installed, b not installed, c older, gone unavailable, radio server
// (apache installed, nginx) and radio cache (memcached, redis: the default);
// mail: a not installed.
struct MarkTree {
    MarkTree()
    {
        tree.add("a", C::INSTALLED);
        tree.add("b", C::NOT_INSTALLED);
        tree.add("c", C::OLDER_INSTALLED);
        tree.add("gone", C::NOT_AVAILABLE);
        tree.radio("server", {tree.make("apache", C::INSTALLED), tree.make("nginx", C::NOT_INSTALLED)});
        tree.radio("cache", {tree.make("memcached", C::NOT_INSTALLED), tree.make("redis", C::NOT_INSTALLED)})
            ->defaultChoice = "redis";
        tree.add("a", C::NOT_INSTALLED, "mail");
    }
    test::Tree tree;
};

TEST(MarkSpecifiedNamesTest, AppliesEachNameOnceThroughTheSetters)
{
    struct Case {
        int request;
        std::string product;
        std::vector<std::string> names;
        std::string after;
        std::string log;
    } cases[] = {
        // Installed becomes leave; a name given twice counts once; the first
        // product's a takes the name.
        {C::REQ_INSTALL, "", {"a", "b", "c", "b"},
         "panel/a=L panel/b=I panel/c=I panel/gone=L panel/apache=L panel/nginx=L panel/memcached=L panel/redis=L mail/a=L",
         ""},
        // Not installed becomes leave.
        {C::REQ_REMOVE, "", {"a", "b", "c"},
         "panel/a=R panel/b=L panel/c=R panel/gone=L panel/apache=L panel/nginx=L panel/memcached=L panel/redis=L mail/a=L",
         ""},
        // Another product's component of the name is left alone.
        {C::REQ_INSTALL, "mail", {"a", "b"},
         "panel/a=L panel/b=L panel/c=L panel/gone=L panel/apache=L panel/nginx=L panel/memcached=L panel/redis=L mail/a=I",
         "Warning: following component(s) not found in product mail: 'b'\n"},
        // Unavailable: skipped, not reported as missing.
        {C::REQ_INSTALL, "", {"zz", "gone", "missing"},
         "panel/a=L panel/b=L panel/c=L panel/gone=L panel/apache=L panel/nginx=L panel/memcached=L panel/redis=L mail/a=L",
         " skip component gone: not available\nWarning: following component(s) not found: 'missing' 'zz'\n"},
        // A group with a choice already installed is left as it is; one
        // without gets its default; a choice may also be named itself.
        {C::REQ_INSTALL, "", {"server", "cache", "memcached"},
         "panel/a=L panel/b=L panel/c=L panel/gone=L panel/apache=L panel/nginx=L panel/memcached=I panel/redis=I mail/a=L",
         ""},
        // Removing a group removes its installed choice; a group with none is left.
        {C::REQ_REMOVE, "", {"server", "cache"},
         "panel/a=L panel/b=L panel/c=L panel/gone=L panel/apache=R panel/nginx=L panel/memcached=L panel/redis=L mail/a=L",
         ""},
        // A group of another product is not named.
        {C::REQ_REMOVE, "mail", {"server"},
         "panel/a=L panel/b=L panel/c=L panel/gone=L panel/apache=L panel/nginx=L panel/memcached=L panel/redis=L mail/a=L",
         "Warning: following component(s) not found in product mail: 'server'\n"},
    };
    for (const Case& c : cases) {
        MarkTree marked;
        test::LogCapture log(2);
        Mark mark(marked.tree.manager, c.product, c.names, c.request);
        marked.tree.manager.accept(mark);
        mark.finish();
        EXPECT_EQ(c.after, requests(marked.tree.manager)) << c.request << " " << c.product;
        EXPECT_EQ(c.log, log.text()) << c.request << " " << c.product;
    }
}

TEST(MarkSpecifiedNamesTest, LeaveTakesBackARequest)
{
    MarkTree marked;
    marked.tree.manager.components[1]->request = C::REQ_INSTALL;
    Mark mark(marked.tree.manager, "panel", {"b"}, C::REQ_LEAVE);
    marked.tree.manager.accept(mark);
    mark.finish();
    EXPECT_EQ(C::REQ_LEAVE, marked.tree.manager.components[1]->request);
}

TEST(MarkSpecifiedNamesTest, WarnsOnceWhetherFinishedOrUnwound)
{
    MarkTree marked;
    test::LogCapture log(2);
    {
        Mark mark(marked.tree.manager, "", {"nothing"}, C::REQ_INSTALL);
        marked.tree.manager.accept(mark);
        mark.finish();
        mark.finish();
    }
    EXPECT_EQ("Warning: following component(s) not found: 'nothing'\n", log.text());

    // a is removed before the required, older c refuses its removal: a stays
    // changed and the warning is still written while the error unwinds.
    log.clear();
    marked.tree.manager.components[2]->required = true;
    try {
        Mark mark(marked.tree.manager, "", {"a", "c", "nothing"}, C::REQ_REMOVE);
        marked.tree.manager.accept(mark);
        mark.finish();
        FAIL() << "no error";
    } catch (const error& e) {
        EXPECT_NE(std::string::npos, e.getText().find("panel/c")) << e.getText();
    }
    EXPECT_EQ(C::REQ_REMOVE, marked.tree.manager.components[0]->request);
    EXPECT_EQ(C::REQ_LEAVE, marked.tree.manager.components[2]->request);
    // The error's message lookup may log its locale choice first.
    const std::string text = log.text();
    const std::string warning = "Warning: following component(s) not found: 'nothing'\n";
    EXPECT_EQ(text.size() - warning.size(), text.find(warning)) << text;
}

TEST(MarkSpecifiedNamesTest, UnknownRequestIsAnInternalError)
{
    MarkTree marked;
    Mark mark(marked.tree.manager, "", {"b"}, 7);
    try {
        marked.tree.manager.accept(mark);
        FAIL() << "no error";
    } catch (const error& e) {
        EXPECT_EQ(error::e_internal, e.getClass());
        EXPECT_EQ(error::su_need, e.getSupport());
    }
}

// web (requested) needs php, which needs ext (an older one to be removed);
// admin (required, but only left) needs tool; both need the unavailable gone,
// which is skipped.
struct NeedTree {
    NeedTree()
    {
        QmComponent& web = tree.add("web", C::NOT_INSTALLED);
        web.request = C::REQ_INSTALL;
        web.requiredNames = {"php", "gone"};
        tree.add("php", C::NOT_INSTALLED).requiredNames = {"ext"};
        tree.add("ext", C::OLDER_INSTALLED).request = C::REQ_REMOVE;
        QmComponent& admin = tree.add("admin", C::INSTALLED);
        admin.required = true;
        admin.requiredNames = {"tool", "gone"};
        tree.add("tool", C::NOT_INSTALLED);
        tree.add("gone", C::NOT_AVAILABLE);
    }
    test::Tree tree;
};

TEST(MarkNeedTest, RequestsWhatRequestedOrRequiredComponentsNeed)
{
    {
        NeedTree need;
        test::LogCapture log(3);
        ComponentManager::MarkNeedForChecked mark(&need.tree.manager);
        need.tree.manager.accept(mark);
        EXPECT_EQ("panel/web=I panel/php=I panel/ext=I panel/admin=L panel/tool=L panel/gone=L",
                  requests(need.tree.manager));
        EXPECT_NE(std::string::npos,
                  log.text().find("MarkNeedForChecked: for web web text also need: 'php' 'gone' 'ext'\n"))
            << log.text();
        EXPECT_NE(std::string::npos, log.text().find(" skip component gone: not available\n"));
        EXPECT_EQ(std::string::npos, log.text().find("not found")) << log.text();
    }
    {
        NeedTree need;
        test::LogCapture log(3);
        ComponentManager::MarkNeedForRequired mark(&need.tree.manager);
        need.tree.manager.accept(mark);
        EXPECT_EQ("panel/web=I panel/php=L panel/ext=R panel/admin=L panel/tool=I panel/gone=L",
                  requests(need.tree.manager));
        EXPECT_NE(std::string::npos,
                  log.text().find("MarkNeedForRequired: for admin admin text also need: 'tool' 'gone'\n"))
            << log.text();
    }
}

TEST(MarkNeedTest, NullManagerFailsOnFirstUse)
{
    NeedTree need;
    ComponentManager::MarkNeedForChecked mark(nullptr);
    try {
        need.tree.manager.accept(mark);
        FAIL() << "no error";
    } catch (const error& e) {
        EXPECT_NE(std::string::npos, e.getText().find("NULL pointer")) << e.getText();
    }
}

} // namespace
