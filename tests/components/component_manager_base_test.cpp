#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/error.h"
#include "common/messages.h"
#include "support/failure.h"
#include "tree_fixture.h"

namespace {

typedef QmComponent C;

class ComponentManagerBaseTest : public ::testing::Test {
protected:
    void SetUp() override { Messages::setLocale("en_US"); }
};

// Top level: panel/core, mail/base, group{panel/base}, panel/base, mail/mailer.
TEST_F(ComponentManagerBaseTest, BaseIsATopLevelComponentNamedBaseElseTheFirst)
{
    test::Tree tree;
    tree.add("core", C::INSTALLED, "panel");
    tree.add("base", C::INSTALLED, "mail");
    tree.sub("inner", {tree.make("base", C::INSTALLED, "panel")});
    tree.add("base", C::INSTALLED, "panel");
    tree.add("mailer", C::INSTALLED, "mail");
    tree.add("web", C::INSTALLED, "site");
    struct Case {
        const char* product;
        const char* base;
    } cases[] = {
        {"", "mail/base"},
        {"panel", "panel/base"},
        {"mail", "mail/base"},
        {"site", "site/web"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.base, tree.manager.getBaseComponent(c.product)->getFullName()) << c.product;

    error e;
    EXPECT_NE(std::string::npos, test::failureOf([&] { tree.manager.getBaseComponent("none"); }, &e)
                                     .find("ComponentManager, line 82."));
    EXPECT_EQ(error::e_internal, e.getClass());
}

TEST_F(ComponentManagerBaseTest, TwoProductsWithBaseGiveTheFirstInTopLevelOrder)
{
    test::Tree tree;
    tree.add("tools", C::INSTALLED, "mail");
    tree.add("base", C::INSTALLED, "mail");
    tree.add("base", C::INSTALLED, "panel");
    EXPECT_EQ("mail/base", tree.manager.getBaseComponent("")->getFullName());
}

TEST_F(ComponentManagerBaseTest, GroupMembersAreNeverTheBase)
{
    test::Tree tree;
    tree.sub("tools", {tree.make("base", C::INSTALLED)});
    tree.radio("server", {tree.make("apache", C::INSTALLED)});
    EXPECT_NE(std::string::npos,
              test::failureOf([&] { tree.manager.getBaseComponent(""); }).find("ComponentManager, line 82."));
}

TEST_F(ComponentManagerBaseTest, SelectBaseComponentRequestsAndRequiresIt)
{
    test::Tree tree;
    C& first = tree.add("core", C::INSTALLED);
    C& base = tree.add("base", C::OLDER_INSTALLED);
    first.request = C::REQ_UNSPECIFIED;
    tree.manager.selectBaseComponent();
    EXPECT_EQ(C::REQ_INSTALL, base.request);
    EXPECT_TRUE(base.required);
    EXPECT_EQ(C::REQ_UNSPECIFIED, first.request);
    EXPECT_FALSE(first.required);

    test::Tree gone;
    C& unavailable = gone.add("base", C::NOT_AVAILABLE);
    EXPECT_EQ("The component panel/base is not available.\n",
              test::failureOf([&] { gone.manager.selectBaseComponent(); }));
    EXPECT_FALSE(unavailable.required);
}

// Top level: panel/plain, mail/other, panel/req (required), panel/gone
// (unavailable), panel/legacy, panel sub-group {mail/inner, radio
// {panel/a1, panel/a2 requested}}.
TEST_F(ComponentManagerBaseTest, SetRequestForProduct)
{
    struct Case {
        const char* product;
        int request;
        // The resulting requests of plain, other, req, gone, legacy, inner, a1, a2.
        std::vector<int> after;
    } cases[] = {
        {"panel", C::REQ_LEAVE, {1, 0, 2, 0, 0, 1, 0, 1}},
        {"panel", C::REQ_REMOVE, {3, 0, 3, 0, 0, 3, 0, 3}},
        {"mail", C::REQ_INSTALL, {0, 2, 2, 0, 0, 0, 0, 2}},
        {"", C::REQ_INSTALL, {2, 2, 2, 0, 0, 2, 0, 2}},
    };
    for (const Case& c : cases) {
        test::Tree tree;
        C& plain = tree.add("plain", C::NOT_INSTALLED);
        plain.request = C::REQ_UNSPECIFIED;
        C& other = tree.add("other", C::NOT_INSTALLED, "mail");
        other.request = C::REQ_UNSPECIFIED;
        C& req = tree.add("req", C::NOT_INSTALLED);
        req.required = true;
        req.request = C::REQ_INSTALL;
        C& gone = tree.add("gone", C::NOT_AVAILABLE);
        gone.request = C::REQ_UNSPECIFIED;
        C& legacy = tree.add("legacy", C::INSTALLED);
        legacy.legacy = true;
        legacy.request = C::REQ_UNSPECIFIED;
        boost::shared_ptr<C> inner = tree.make("inner", C::NOT_INSTALLED, "mail");
        inner->request = C::REQ_UNSPECIFIED;
        boost::shared_ptr<C> a1 = tree.make("a1", C::NOT_INSTALLED);
        a1->request = C::REQ_UNSPECIFIED;
        boost::shared_ptr<C> a2 = tree.make("a2", C::NOT_INSTALLED);
        a2->request = C::REQ_INSTALL;
        tree.sub("tools", {inner, tree.radio("server", {a1, a2}, "panel", false)});

        ComponentManager::setRequestForProduct(tree.manager.nodes.begin(), tree.manager.nodes.end(), c.request,
                                               c.product);
        const std::vector<int> after = {plain.request, other.request, req.request,   gone.request,
                                        legacy.request, inner->request, a1->request, a2->request};
        EXPECT_EQ(c.after, after) << "product '" << c.product << "' request " << c.request;
    }
}

TEST_F(ComponentManagerBaseTest, SetRequestForProductReachesTheDefaultChoiceAndRejectsNullNodes)
{
    test::Tree tree;
    boost::shared_ptr<C> a1 = tree.make("a1", C::NOT_INSTALLED);
    a1->request = C::REQ_UNSPECIFIED;
    boost::shared_ptr<C> a2 = tree.make("a2", C::NOT_INSTALLED);
    tree.radio("server", {a1, a2})->defaultChoice = "a2";
    tree.manager.nodes.push_back(ComponentManager::node_ptr());
    tree.add("after", C::NOT_INSTALLED);
    error e;
    EXPECT_NE(std::string::npos, test::failureOf([&] {
                                     ComponentManager::setRequestForProduct(
                                         tree.manager.nodes.begin(), tree.manager.nodes.end(), C::REQ_INSTALL, "");
                                 },
                                                 &e)
                                     .find("ComponentManager, line 1036."));
    EXPECT_EQ(error::e_internal, e.getClass());
    EXPECT_EQ(C::REQ_UNSPECIFIED, a1->request);
    EXPECT_EQ(C::REQ_INSTALL, a2->request) << "nodes before the error keep their request";
}

} // namespace
