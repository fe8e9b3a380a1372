#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tree_fixture.h"

namespace {

typedef QmComponent C;

std::string joined(const std::vector<std::string>& names)
{
    std::string text;
    for (const std::string& name : names)
        text += (text.empty() ? "" : " ") + name;
    return text;
}

// web needs ssl, php, the group "server" (none chosen: its default) and db;
// php needs ext, which needs zlib; db is up to date, so what it needs is not
// looked at. php also needs web back (the target is never named), and mail
// has a component ssl of its own.
TEST(ComponentsForCheckTest, DirectNeedsInWalkOrderThenWhatTheyPullIn)
{
    test::Tree tree;
    QmComponent& web = tree.add("web", C::NOT_INSTALLED);
    tree.add("ssl", C::NOT_INSTALLED);
    QmComponent& php = tree.add("php", C::OLDER_INSTALLED);
    boost::shared_ptr<QmRadioGroup> server =
        tree.radio("server", {tree.make("apache", C::NOT_INSTALLED), tree.make("nginx", C::NOT_INSTALLED)});
    server->defaultChoice = "nginx";
    QmComponent& ext = tree.add("ext", C::NOT_INSTALLED);
    tree.add("zlib", C::NOT_INSTALLED);
    QmComponent& db = tree.add("db", C::INSTALLED);
    tree.add("dbdep", C::NOT_INSTALLED);
    tree.add("other", C::NOT_INSTALLED);
    tree.add("ssl", C::NOT_INSTALLED, "mail");
    web.requiredNames = {"db", "php", "ssl", "server"};
    php.requiredNames = {"ext", "web"};
    php.request = C::REQ_REMOVE; // an older php that is to go is needed like a missing one
    ext.requiredNames = {"zlib"};
    db.requiredNames = {"dbdep"};

    EXPECT_EQ("ssl php nginx ext zlib", joined(tree.manager.getComponentsForCheckWith(web)));
}

TEST(ComponentsForCheckTest, NothingNeededGivesNothing)
{
    test::Tree tree;
    QmComponent& web = tree.add("web", C::NOT_INSTALLED);
    tree.add("php", C::INSTALLED);
    web.requiredNames = {"php", "missing"};
    EXPECT_TRUE(tree.manager.getComponentsForCheckWith(web).empty());
}

} // namespace
