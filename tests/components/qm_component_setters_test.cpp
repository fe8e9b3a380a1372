#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "common/error.h"
#include "common/messages.h"
#include "component_fixture.h"
#include "support/failure.h"

namespace {

typedef QmComponent C;

enum Setter { install, remove, leave, installRequired };

const char* setterName(Setter s)
{
    static const char* const names[] = {"setInstall", "setRemove", "setLeave", "setInstallRequired"};
    return names[s];
}

void apply(QmComponent& c, Setter s)
{
    switch (s) {
    case install: c.setInstall(); break;
    case remove: c.setRemove(); break;
    case leave: c.setLeave(); break;
    case installRequired: c.setInstallRequired(); break;
    }
}

class QmComponentSettersTest : public ::testing::Test {
protected:
    void SetUp() override { Messages::setLocale("en_US"); }
};

TEST_F(QmComponentSettersTest, GuardsRefuseAndChangeNothing)
{
    struct Case {
        int mode;
        bool required;
        int request;
        Setter setter;
        const char* failure;
        int eclass;
        int support;
    } cases[] = {
        {C::NOT_AVAILABLE, false, C::REQ_LEAVE, install, "The component panel/core is not available.",
         error::e_repository, error::su_maybe},
        {C::NOT_AVAILABLE, true, C::REQ_REMOVE, remove, "The component panel/core is not available.",
         error::e_repository, error::su_maybe},
        {C::INSTALLED, true, C::REQ_LEAVE, remove, "Unable to remove the component panel/core:\nit is required component.",
         error::e_user, error::su_none},
        {C::OLDER_INSTALLED, true, C::REQ_INSTALL, remove,
         "Unable to remove the component panel/core:\nit is required component.", error::e_user, error::su_none},
        {C::NOT_INSTALLED, true, C::REQ_INSTALL, leave, "Unable to exclude the component panel/core:\nit is required component.",
         error::e_user, error::su_none},
        {C::NOT_AVAILABLE, true, C::REQ_INSTALL, leave, "Unable to exclude the component panel/core:\nit is required component.",
         error::e_user, error::su_none},
    };
    for (const Case& c : cases) {
        std::unique_ptr<QmComponent> comp = test::component("core", c.mode);
        comp->required = c.required;
        comp->request = c.request;
        error e;
        EXPECT_EQ(std::string(c.failure) + "\n", test::failureOf([&] { apply(*comp, c.setter); }, &e)) << setterName(c.setter);
        EXPECT_EQ(c.eclass, e.getClass()) << setterName(c.setter);
        EXPECT_EQ(error::r_none, e.getReportCode());
        EXPECT_EQ(error::s_stable, e.getState());
        EXPECT_EQ(c.support, e.getSupport()) << setterName(c.setter);
        EXPECT_EQ(c.request, comp->request) << setterName(c.setter);
        EXPECT_EQ(c.required, comp->required) << setterName(c.setter);
    }
}

TEST_F(QmComponentSettersTest, AllowedChanges)
{
    struct Case {
        int mode;
        bool required;
        int request;
        Setter setter;
        int newRequest;
    } cases[] = {
        {C::NOT_INSTALLED, false, C::REQ_LEAVE, install, C::REQ_INSTALL},
        {C::INSTALLED, false, C::REQ_LEAVE, remove, C::REQ_REMOVE},
        // Required, but nothing installed to keep.
        {C::NOT_INSTALLED, true, C::REQ_INSTALL, remove, C::REQ_REMOVE},
        // Already requested for removal: asking again is no new harm.
        {C::INSTALLED, true, C::REQ_REMOVE, remove, C::REQ_REMOVE},
        {C::INSTALLED, true, C::REQ_INSTALL, leave, C::REQ_LEAVE},
        {C::NOT_INSTALLED, true, C::REQ_LEAVE, leave, C::REQ_LEAVE},
        {C::NOT_INSTALLED, true, C::REQ_REMOVE, leave, C::REQ_LEAVE},
        {C::NOT_AVAILABLE, false, C::REQ_INSTALL, leave, C::REQ_LEAVE},
        {C::NOT_AVAILABLE, false, C::REQ_LEAVE, installRequired, C::REQ_INSTALL},
    };
    for (const Case& c : cases) {
        std::unique_ptr<QmComponent> comp = test::component("core", c.mode);
        comp->required = c.required;
        comp->request = c.request;
        EXPECT_EQ("no failure", test::failureOf([&] { apply(*comp, c.setter); })) << setterName(c.setter);
        EXPECT_EQ(c.newRequest, comp->request) << setterName(c.setter);
        EXPECT_EQ(c.required || c.setter == installRequired, comp->required) << setterName(c.setter);
    }
}

TEST_F(QmComponentSettersTest, ProductlessComponentIsNamedBare)
{
    std::unique_ptr<QmComponent> comp = test::component("core", C::NOT_AVAILABLE, "");
    EXPECT_EQ("The component core is not available.\n", test::failureOf([&] { comp->setInstall(); }));
}

} // namespace
