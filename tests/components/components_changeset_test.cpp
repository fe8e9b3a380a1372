#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/error.h"
#include "component_fixture.h"
#include "components/components_changeset.h"

namespace {

typedef QmComponent C;
typedef std::vector<std::string> Names;

const int modes[] = {C::NOT_INSTALLED, C::OLDER_INSTALLED, C::INSTALLED, C::NOT_AVAILABLE};
const int ownRequests[] = {C::REQ_LEAVE, C::REQ_INSTALL, C::REQ_REMOVE, C::REQ_UNSPECIFIED};

TEST(ComponentsChangesetTest, WithoutAnEntryTheComponentAnswers)
{
    ComponentsChangeset other;
    std::unique_ptr<QmComponent> elsewhere = test::component("web", C::INSTALLED);
    other.setRequest(*elsewhere, C::REQ_REMOVE);
    const ComponentsChangeset* changesets[] = {&ComponentsChangeset::givenOrEmpty(nullptr), &other};
    for (const ComponentsChangeset* changeset : changesets)
        for (int mode : modes)
            for (int request : ownRequests) {
                std::unique_ptr<QmComponent> c = test::component("web", mode);
                c->request = request;
                std::string what = "mode " + std::to_string(mode) + " own " + requestName(request);
                EXPECT_EQ(C::REQ_UNSPECIFIED, changeset->getRequest(*c)) << what;
                EXPECT_EQ(c->willBeInstalled(), changeset->willBeInstalled(*c)) << what;
                EXPECT_EQ(c->willBeNotInstalled(), changeset->willBeNotInstalled(*c)) << what;
                EXPECT_EQ(c->willBeInstalledNew(), changeset->willBeInstalledNew(*c)) << what;
                EXPECT_EQ(c->willBeInstalledOlder(), changeset->willBeInstalledOlder(*c)) << what;
            }
}

TEST(ComponentsChangesetTest, EmptyChangesetIsSharedAndEmpty)
{
    const ComponentsChangeset& empty = ComponentsChangeset::givenOrEmpty(nullptr);
    EXPECT_EQ(&empty, &ComponentsChangeset::givenOrEmpty(nullptr));
    ComponentsChangeset mine;
    EXPECT_EQ(&mine, &ComponentsChangeset::givenOrEmpty(&mine));
    EXPECT_TRUE(empty.getRemovals().empty());
    EXPECT_TRUE(empty.getInstalls().empty());
    EXPECT_TRUE(empty.getLeaves().empty());
    EXPECT_TRUE(empty.getDerivedRemovals().empty());
    EXPECT_TRUE(empty.getDerivedInstalls().empty());
    EXPECT_TRUE(empty.getDerivedLeaves().empty());
    EXPECT_FALSE(empty.hasDerivedChanges());
}

TEST(ComponentsChangesetTest, EntryDecidesOverOwnRequest)
{
    struct Case {
        int mode;
        bool microUpdate;
        int entry;
        bool installed, notInstalled, installedNew, installedOlder;
    } cases[] = {
        {C::NOT_INSTALLED, false, C::REQ_INSTALL, true, false, true, false},
        {C::OLDER_INSTALLED, false, C::REQ_INSTALL, true, false, true, false},
        {C::INSTALLED, false, C::REQ_INSTALL, true, false, true, false},
        {C::NOT_AVAILABLE, false, C::REQ_INSTALL, false, false, false, false},
        {C::NOT_INSTALLED, false, C::REQ_LEAVE, false, true, false, false},
        {C::OLDER_INSTALLED, false, C::REQ_LEAVE, true, false, false, true},
        {C::INSTALLED, false, C::REQ_LEAVE, true, false, true, false},
        // A micro-update reads as an older version kept.
        {C::INSTALLED, true, C::REQ_LEAVE, true, false, false, true},
        {C::NOT_AVAILABLE, false, C::REQ_LEAVE, false, true, false, false},
        {C::INSTALLED, false, C::REQ_REMOVE, false, true, false, false},
        {C::NOT_INSTALLED, false, C::REQ_REMOVE, false, true, false, false},
        {C::OLDER_INSTALLED, false, C::REQ_UNSPECIFIED, false, false, false, false},
        {C::INSTALLED, false, C::REQ_UNSPECIFIED, false, false, false, false},
        {C::INSTALLED, false, 7, false, false, false, false},
    };
    for (const Case& k : cases) {
        for (int own : ownRequests) {
            std::unique_ptr<QmComponent> c = test::component("web", k.mode);
            c->microUpdateAvailable = k.microUpdate;
            c->request = own;
            ComponentsChangeset changeset;
            changeset.setRequest(*c, C::REQ_REMOVE);
            changeset.setRequest(*c, k.entry); // overwrites
            std::string what = "mode " + std::to_string(k.mode) + (k.microUpdate ? " micro" : "") + " entry "
                + requestName(k.entry) + " own " + requestName(own);
            EXPECT_EQ(k.entry, changeset.getRequest(*c)) << what;
            EXPECT_EQ(k.installed, changeset.willBeInstalled(*c)) << what;
            EXPECT_EQ(k.notInstalled, changeset.willBeNotInstalled(*c)) << what;
            EXPECT_EQ(k.installedNew, changeset.willBeInstalledNew(*c)) << what;
            EXPECT_EQ(k.installedOlder, changeset.willBeInstalledOlder(*c)) << what;
        }
    }
}

TEST(ComponentsChangesetTest, UncheckedComponentThrowsWithOrWithoutEntry)
{
    std::unique_ptr<QmComponent> c = test::component("web", C::NOT_CHECKED);
    c->request = C::REQ_REMOVE;
    ComponentsChangeset changeset;
    for (int pass = 0; pass < 2; ++pass) {
        EXPECT_THROW(changeset.willBeInstalled(*c), error);
        EXPECT_THROW(changeset.willBeNotInstalled(*c), error);
        EXPECT_THROW(changeset.willBeInstalledNew(*c), error);
        EXPECT_THROW(changeset.willBeInstalledOlder(*c), error);
        changeset.setRequest(*c, C::REQ_REMOVE);
    }
    EXPECT_EQ(C::REQ_REMOVE, changeset.getRequest(*c));
}

TEST(ComponentsChangesetTest, NameListsAndDerivedChanges)
{
    std::unique_ptr<QmComponent> beta = test::component("beta", C::INSTALLED);
    std::unique_ptr<QmComponent> alpha = test::component("alpha", C::INSTALLED);
    std::unique_ptr<QmComponent> php = test::component("php", C::NOT_INSTALLED);
    std::unique_ptr<QmComponent> mailPhp = test::component("php", C::NOT_INSTALLED, "mail");
    std::unique_ptr<QmComponent> dns = test::component("dns", C::INSTALLED);
    std::unique_ptr<QmComponent> upper = test::component("Zed", C::NOT_INSTALLED);

    ComponentsChangeset changeset;
    changeset.setRequest(*beta, C::REQ_REMOVE);
    changeset.setRequest(*alpha, C::REQ_REMOVE);
    changeset.setRequest(*php, C::REQ_INSTALL);
    changeset.setRequest(*mailPhp, C::REQ_INSTALL);
    changeset.setRequest(*upper, C::REQ_INSTALL);
    changeset.setRequest(*dns, C::REQ_LEAVE);
    EXPECT_EQ(Names({"alpha", "beta"}), changeset.getRemovals());
    // Byte order: upper case first.
    EXPECT_EQ(Names({"Zed", "php", "php"}), changeset.getInstalls());
    EXPECT_EQ(Names({"dns"}), changeset.getLeaves());
    EXPECT_EQ(changeset.getRemovals(), changeset.getDerivedRemovals());

    changeset.addDirectChange("alpha");
    changeset.addDirectChange("php");
    changeset.addDirectChange("php");
    changeset.addDirectChange("nothing");
    EXPECT_EQ(Names({"beta"}), changeset.getDerivedRemovals());
    // One direct name takes out one of the two components of that name.
    EXPECT_EQ(Names({"Zed", "php"}), changeset.getDerivedInstalls());
    EXPECT_EQ(Names({"dns"}), changeset.getDerivedLeaves());
    EXPECT_TRUE(changeset.hasDerivedChanges());

    ComponentsChangeset allDirect;
    allDirect.setRequest(*beta, C::REQ_REMOVE);
    allDirect.setRequest(*php, C::REQ_INSTALL);
    allDirect.setRequest(*dns, C::REQ_LEAVE);
    allDirect.setRequest(*alpha, C::REQ_UNSPECIFIED);
    for (const char* name : {"beta", "php", "dns"})
        allDirect.addDirectChange(name);
    EXPECT_FALSE(allDirect.hasDerivedChanges());
}

TEST(ComponentsChangesetTest, DirectChangeIsByNameAcrossProducts)
{
    std::unique_ptr<QmComponent> php = test::component("php", C::INSTALLED);
    std::unique_ptr<QmComponent> mailPhp = test::component("php", C::INSTALLED, "mail");
    std::unique_ptr<QmComponent> web = test::component("web", C::INSTALLED);
    ComponentsChangeset changeset;
    changeset.addDirectChange("php");
    EXPECT_TRUE(changeset.isDirectChange(php.get()));
    EXPECT_TRUE(changeset.isDirectChange(mailPhp.get()));
    EXPECT_FALSE(changeset.isDirectChange(web.get()));
    EXPECT_FALSE(changeset.isDirectChange(nullptr));
}

TEST(ComponentsChangesetTest, EntriesAreKeyedByComponentNotName)
{
    std::unique_ptr<QmComponent> php = test::component("php", C::INSTALLED);
    std::unique_ptr<QmComponent> mailPhp = test::component("php", C::INSTALLED, "mail");
    ComponentsChangeset changeset;
    changeset.setRequest(*php, C::REQ_REMOVE);
    EXPECT_EQ(C::REQ_REMOVE, changeset.getRequest(*php));
    EXPECT_EQ(C::REQ_UNSPECIFIED, changeset.getRequest(*mailPhp));
    EXPECT_TRUE(changeset.willBeNotInstalled(*php));
    EXPECT_FALSE(changeset.willBeNotInstalled(*mailPhp));
}

TEST(ComponentsChangesetTest, RequirementTestReadsTheChangeset)
{
    std::unique_ptr<QmComponent> web = test::component("web", C::INSTALLED);
    std::unique_ptr<QmComponent> php = test::component("php", C::OLDER_INSTALLED);
    web->requiredNames = {"php"};
    php->hardwiredWith = {"web"};
    php->request = C::REQ_INSTALL;
    ComponentsChangeset changeset;
    EXPECT_FALSE(web->requires(*php, &changeset));
    changeset.setRequest(*php, C::REQ_LEAVE);
    EXPECT_TRUE(web->requires(*php, &changeset));
    EXPECT_TRUE(web->requiresCurrent(*php, &changeset));
    changeset.setRequest(*php, C::REQ_REMOVE);
    EXPECT_TRUE(web->requires(*php, &changeset));
    EXPECT_FALSE(web->requiresCurrent(*php, &changeset));
}

TEST(ComponentsChangesetTest, RequestNames)
{
    struct Case {
        int request;
        const char* name;
    } cases[] = {
        {0, "REQ_UNSPECIFIED"}, {1, "REQ_LEAVE"},   {2, "REQ_INSTALL"},
        {3, "REQ_REMOVE"},      {4, "REQ_UNKNOWN"}, {-1, "REQ_UNKNOWN"},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(c.name, requestName(c.request)) << c.request;
}

} // namespace
