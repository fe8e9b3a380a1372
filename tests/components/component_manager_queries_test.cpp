#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "catalogue/build.h"
#include "common/error.h"
#include "common/messages.h"
#include "components/components_changeset.h"
#include "support/failure.h"
#include "tree_fixture.h"

namespace {

typedef QmComponent C;
typedef std::vector<std::string> names_t;

class ComponentManagerQueriesTest : public ::testing::Test {
protected:
    void SetUp() override { Messages::setLocale("en_US"); }
};

TEST_F(ComponentManagerQueriesTest, EmptyTree)
{
    test::Tree tree;
    EXPECT_TRUE(tree.manager.isAllInstalled());
    EXPECT_FALSE(tree.manager.isAnySelected());
    EXPECT_EQ(names_t(), tree.manager.getSelection());
    EXPECT_FALSE(tree.manager.isSelectedFromRelease(tree.build("panel")->_parent.get()));
    error e;
    EXPECT_EQ("The list of product components is empty.\n",
              test::failureOf([&] { tree.manager.getBaseComponent(""); }, &e));
    EXPECT_EQ(error::e_internal, e.getClass());
    EXPECT_EQ(error::r_none, e.getReportCode());
    EXPECT_EQ(error::s_stable, e.getState());
    EXPECT_EQ(error::su_need, e.getSupport());
}

// One top-level component and one alternative of a radio group inside a
// sub-group: both places count.
TEST_F(ComponentManagerQueriesTest, SelectedAndInstalledLookEverywhere)
{
    struct Case {
        int topMode, topRequest, innerMode, innerRequest;
        bool innerMicroUpdate;
        bool anySelected, allInstalled;
    } cases[] = {
        {C::INSTALLED, C::REQ_UNSPECIFIED, C::INSTALLED, C::REQ_LEAVE, false, false, true},
        {C::INSTALLED, C::REQ_INSTALL, C::INSTALLED, C::REQ_UNSPECIFIED, false, true, true},
        {C::INSTALLED, C::REQ_LEAVE, C::INSTALLED, C::REQ_REMOVE, false, true, true},
        {C::INSTALLED, C::REQ_LEAVE, C::OLDER_INSTALLED, C::REQ_LEAVE, false, false, false},
        {C::NOT_INSTALLED, C::REQ_LEAVE, C::INSTALLED, C::REQ_LEAVE, false, false, false},
        {C::INSTALLED, C::REQ_LEAVE, C::NOT_AVAILABLE, C::REQ_LEAVE, false, false, false},
        // A micro-update makes an up-to-date component read as older.
        {C::INSTALLED, C::REQ_LEAVE, C::INSTALLED, C::REQ_LEAVE, true, false, false},
    };
    int row = 0;
    for (const Case& c : cases) {
        test::Tree tree;
        C& top = tree.add("base", c.topMode);
        top.request = c.topRequest;
        boost::shared_ptr<C> inner = tree.make("apache", c.innerMode);
        inner->request = c.innerRequest;
        inner->microUpdateAvailable = c.innerMicroUpdate;
        tree.sub("tools", {tree.radio("server", {inner}, "panel", false)});
        EXPECT_EQ(c.anySelected, tree.manager.isAnySelected()) << "row " << row;
        EXPECT_EQ(c.allInstalled, tree.manager.isAllInstalled()) << "row " << row;
        ++row;
    }
}

TEST_F(ComponentManagerQueriesTest, AllInstalledNeedsTheInstalledStateCheck)
{
    test::Tree tree;
    tree.add("base", C::NOT_CHECKED);
    EXPECT_EQ(error::e_internal, [&] {
        try {
            tree.manager.isAllInstalled();
        } catch (const error& e) {
            return e.getClass();
        }
        return 0;
    }());
}

TEST_F(ComponentManagerQueriesTest, SelectedFromReleaseComparesTheReleaseObject)
{
    test::Tree tree;
    tree.add("base", C::INSTALLED, "panel").request = C::REQ_REMOVE;
    tree.add("mailer", C::NOT_INSTALLED, "mail").request = C::REQ_INSTALL;
    const Release* panel = tree.build("panel")->_parent.get();
    const Release* mail = tree.build("mail")->_parent.get();
    // Same product and version, another object.
    const boost::shared_ptr<Build> twin = test::buildOf("mail");

    EXPECT_TRUE(tree.manager.isSelectedFromRelease(mail));
    EXPECT_FALSE(tree.manager.isSelectedFromRelease(panel)) << "a removal is no selection";
    EXPECT_FALSE(tree.manager.isSelectedFromRelease(twin->_parent.get()));
    EXPECT_FALSE(tree.manager.isSelectedFromRelease(nullptr));
}

// What a job changes in a release: installs, and removals of what is there.
TEST_F(ComponentManagerQueriesTest, ChangedFromReleaseCountsRemovalsOfInstalledComponents)
{
    test::Tree tree;
    tree.add("base", C::INSTALLED, "panel").request = C::REQ_REMOVE;
    tree.add("mailer", C::NOT_INSTALLED, "mail").request = C::REQ_INSTALL;
    tree.add("ghost", C::NOT_INSTALLED, "dns").request = C::REQ_REMOVE;
    tree.add("kept", C::INSTALLED, "web").request = C::REQ_LEAVE;
    const boost::shared_ptr<Build> twin = test::buildOf("panel");

    EXPECT_TRUE(tree.manager.isChangedFromRelease(tree.build("panel")->_parent.get()));
    EXPECT_TRUE(tree.manager.isChangedFromRelease(tree.build("mail")->_parent.get()));
    EXPECT_FALSE(tree.manager.isChangedFromRelease(tree.build("dns")->_parent.get())) << "nothing to remove";
    EXPECT_FALSE(tree.manager.isChangedFromRelease(tree.build("web")->_parent.get()));
    EXPECT_FALSE(tree.manager.isChangedFromRelease(twin->_parent.get()));
    EXPECT_FALSE(tree.manager.isChangedFromRelease(nullptr));
}

TEST_F(ComponentManagerQueriesTest, SelectionListsFullNamesInWalkOrder)
{
    test::Tree tree;
    tree.add("base", C::INSTALLED).request = C::REQ_INSTALL;
    tree.add("old", C::INSTALLED).request = C::REQ_REMOVE;
    tree.add("loose", C::NOT_INSTALLED, "").request = C::REQ_INSTALL;
    boost::shared_ptr<C> nginx = tree.make("nginx", C::NOT_INSTALLED, "mail");
    nginx->request = C::REQ_INSTALL;
    tree.sub("tools", {tree.make("dns", C::NOT_INSTALLED), tree.radio("server", {nginx}, "mail", false)});
    EXPECT_EQ(names_t({"panel/base", "loose", "mail/nginx"}), tree.manager.getSelection());
}

TEST_F(ComponentManagerQueriesTest, MarkAllAsRequiredTakesOneProductOrAll)
{
    struct Case {
        const char* product;
        names_t required;
    } cases[] = {
        {"mail", {"mail/mailer", "mail/spam"}},
        {"panel", {"panel/base"}},
        {"", {"panel/base", "mail/mailer", "mail/spam"}},
        {"none", {}},
    };
    for (const Case& c : cases) {
        test::Tree tree;
        tree.add("base", C::INSTALLED, "panel");
        tree.add("mailer", C::NOT_INSTALLED, "mail");
        tree.sub("extras", {tree.make("spam", C::OLDER_INSTALLED, "mail")}, "mail");
        for (const boost::shared_ptr<C>& component : tree.manager.components)
            component->request = C::REQ_UNSPECIFIED;
        tree.manager.markAllAsRequired(c.product);
        names_t required;
        for (const boost::shared_ptr<C>& component : tree.manager.components) {
            if (component->required) {
                EXPECT_EQ(C::REQ_INSTALL, component->request) << component->getFullName();
                required.push_back(component->getFullName());
            } else {
                EXPECT_EQ(C::REQ_UNSPECIFIED, component->request) << component->getFullName();
            }
        }
        EXPECT_EQ(c.required, required) << "product '" << c.product << "'";
    }
}

TEST_F(ComponentManagerQueriesTest, MarkAllAsRequiredStopsAtAnUnavailableComponent)
{
    test::Tree tree;
    C& base = tree.add("base", C::INSTALLED);
    C& gone = tree.add("gone", C::NOT_AVAILABLE);
    C& after = tree.add("after", C::NOT_INSTALLED);
    gone.request = C::REQ_UNSPECIFIED;
    EXPECT_EQ("The component panel/gone is not available.\n",
              test::failureOf([&] { tree.manager.markAllAsRequired("panel"); }));
    EXPECT_TRUE(base.required);
    EXPECT_EQ(C::REQ_INSTALL, base.request);
    EXPECT_FALSE(gone.required);
    EXPECT_EQ(C::REQ_UNSPECIFIED, gone.request);
    EXPECT_FALSE(after.required);
}

TEST_F(ComponentManagerQueriesTest, CurrentChangesEnterAvailableInstallsAndRemovals)
{
    test::Tree tree;
    tree.add("base", C::INSTALLED).request = C::REQ_LEAVE;
    C& dns = tree.add("dns", C::NOT_INSTALLED);
    dns.request = C::REQ_INSTALL;
    C& old = tree.add("old", C::OLDER_INSTALLED, "mail");
    old.request = C::REQ_REMOVE;
    tree.add("gone", C::NOT_AVAILABLE).request = C::REQ_INSTALL;
    tree.add("idle", C::NOT_INSTALLED);
    boost::shared_ptr<C> nginx = tree.make("nginx", C::NOT_INSTALLED);
    nginx->request = C::REQ_INSTALL;
    tree.sub("tools", {tree.radio("server", {nginx}, "panel", false)});

    ComponentsChangeset changeset;
    tree.manager.getCurrentChanges(&changeset);
    const std::map<const QmComponent*, int> expected = {
        {&dns, C::REQ_INSTALL}, {&old, C::REQ_REMOVE}, {nginx.get(), C::REQ_INSTALL}};
    EXPECT_EQ(expected, changeset.requests);
    EXPECT_EQ(std::set<std::string>({"dns", "old", "nginx"}), changeset.directChanges);
}

TEST_F(ComponentManagerQueriesTest, CurrentChangesWithoutChangesetIsTheNullPointerError)
{
    test::Tree tree;
    error e;
    EXPECT_NE(std::string::npos,
              test::failureOf([&] { tree.manager.getCurrentChanges(nullptr); }, &e).find("Try of use NULL pointer"));
    EXPECT_EQ(error::e_internal, e.getClass());
}

TEST_F(ComponentManagerQueriesTest, RequiredDiskSpaceKeepsTheCallersValuesAndSkipsZero)
{
    test::Tree tree;
    tree.manager.diskSpace = {{"/opt", 100}, {"/usr", 0}, {"/var", 7}, {"/tmp", 0}};
    std::map<std::string, std::uint64_t> into = {{"/var", 1}, {"/tmp", 0}, {"/home", 5}};
    tree.manager.getRequiredDiskSpace(into);
    const std::map<std::string, std::uint64_t> expected = {{"/opt", 100}, {"/var", 1}, {"/tmp", 0}, {"/home", 5}};
    EXPECT_EQ(expected, into);
}

} // namespace
