#include <memory>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "component_fixture.h"
#include "components/components_changeset.h"

namespace {

typedef QmComponent C;

TEST(QmComponentRequiresTest, OwnStateWithoutARecord)
{
    struct Case {
        const char* what;
        int otherMode;
        int otherRequest;
        bool listsOther;       // A's requires names B
        bool hardwiredWithA;   // B's hardwired_with names A
        const char* otherProduct;
        bool requires;
        bool requiresCurrent;
    } cases[] = {
        {"required and missing", C::NOT_INSTALLED, C::REQ_LEAVE, true, false, "panel", true, false},
        {"required and to be removed", C::INSTALLED, C::REQ_REMOVE, true, false, "panel", true, false},
        {"required and kept", C::INSTALLED, C::REQ_LEAVE, true, false, "panel", false, false},
        {"required and to be installed", C::NOT_INSTALLED, C::REQ_INSTALL, true, false, "panel", false, false},
        {"required, not available", C::NOT_AVAILABLE, C::REQ_LEAVE, true, false, "panel", true, false},
        {"not named", C::NOT_INSTALLED, C::REQ_LEAVE, false, false, "panel", false, false},
        {"hardwired and left older", C::OLDER_INSTALLED, C::REQ_LEAVE, false, true, "panel", true, true},
        {"hardwired and upgraded", C::OLDER_INSTALLED, C::REQ_INSTALL, false, true, "panel", false, false},
        {"hardwired and up to date", C::INSTALLED, C::REQ_LEAVE, false, true, "panel", false, false},
        {"other product, missing", C::NOT_INSTALLED, C::REQ_LEAVE, true, true, "mail", false, false},
        {"other product, older", C::OLDER_INSTALLED, C::REQ_LEAVE, true, true, "mail", false, false},
    };
    for (const Case& c : cases) {
        std::unique_ptr<QmComponent> a = test::component("web", C::INSTALLED);
        std::unique_ptr<QmComponent> b = test::component("php", c.otherMode, c.otherProduct);
        b->request = c.otherRequest;
        a->requiredNames = {"dns", c.listsOther ? "php" : "php5"};
        b->hardwiredWith = {c.hardwiredWithA ? "web" : "Web"};
        EXPECT_EQ(c.requires, a->requires(*b)) << c.what;
        EXPECT_EQ(c.requiresCurrent, a->requiresCurrent(*b)) << c.what;
    }
}

TEST(QmComponentRequiresTest, RecordedRequestsDecideOverOwnState)
{
    std::unique_ptr<QmComponent> a = test::component("web", C::INSTALLED);
    std::unique_ptr<QmComponent> b = test::component("php", C::OLDER_INSTALLED);
    b->request = C::REQ_INSTALL;
    a->requiredNames = {"php"};
    b->hardwiredWith = {"web"};
    ComponentsChangeset record;
    EXPECT_FALSE(a->requires(*b, &record));

    record.setRequest(*b, C::REQ_REMOVE);
    EXPECT_TRUE(a->requires(*b, &record));
    EXPECT_FALSE(a->requiresCurrent(*b, &record));

    record.setRequest(*b, C::REQ_LEAVE);
    EXPECT_TRUE(a->requires(*b, &record));
    EXPECT_TRUE(a->requiresCurrent(*b, &record));

    // The product rule comes before any record.
    std::unique_ptr<QmComponent> elsewhere = test::component("php", C::OLDER_INSTALLED, "mail");
    elsewhere->hardwiredWith = {"web"};
    record.setRequest(*elsewhere, C::REQ_REMOVE);
    EXPECT_FALSE(a->requires(*elsewhere, &record));
    EXPECT_FALSE(a->requiresCurrent(*elsewhere, &record));
}

} // namespace
