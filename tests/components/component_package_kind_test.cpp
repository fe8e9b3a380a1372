#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/error.h"
#include "common/messages.h"
#include "component_fixture.h"
#include "packages/deb_package.h"
#include "packages/pkg_package.h"
#include "packages/rpm_package.h"
#include "packages/script_package.h"
#include "support/failure.h"

namespace {

class ComponentPackageKindTest : public ::testing::Test {
protected:
    void SetUp() override { Messages::setLocale("en_US"); }

    Package* rpm() { return keep(new RPMPackage("a", "1.0")); }
    Package* deb() { return keep(new DebPackage("b", "1.0")); }
    Package* port() { return keep(new PkgPackage("c", "1.0")); }
    Package* script() { return keep(new StdPackage("d", "1.0")); }

private:
    Package* keep(Package* p)
    {
        owned_.emplace_back(p);
        return p;
    }
    // The repository's part: the component only refers to its packages.
    std::vector<std::unique_ptr<Package> > owned_;
};

TEST_F(ComponentPackageKindTest, OnlyTheFirstPackageCounts)
{
    struct Case {
        const char* what;
        cpkgs_t packages;
        bool std, pkg, deb, rpm;
    } cases[] = {
        {"script", {script()}, true, false, false, false},
        {"port", {port()}, false, true, false, false},
        {"deb", {deb()}, false, false, true, false},
        {"rpm", {rpm()}, false, false, false, true},
        {"rpm before a script", {rpm(), script()}, false, false, false, true},
        {"script before an rpm", {script(), rpm()}, true, false, false, false},
        {"null first", {nullptr, rpm()}, false, false, false, false},
    };
    for (const Case& c : cases) {
        std::unique_ptr<QmComponent> comp = test::component("core", QmComponent::NOT_CHECKED);
        comp->packages = c.packages;
        EXPECT_EQ(c.std, comp->isFirstPackageStd()) << c.what;
        EXPECT_EQ(c.pkg, comp->isFirstPackagePkg()) << c.what;
        EXPECT_EQ(c.deb, comp->isFirstPackageDeb()) << c.what;
        EXPECT_EQ(c.rpm, comp->isFirstPackageRPM()) << c.what;
    }
}

TEST_F(ComponentPackageKindTest, NoPackagesFailsNamingTheComponent)
{
    std::unique_ptr<QmComponent> comp = test::component("mail", QmComponent::INSTALLED);
    const std::function<bool()> tests[] = {
        [&] { return comp->isFirstPackageStd(); },
        [&] { return comp->isFirstPackagePkg(); },
        [&] { return comp->isFirstPackageDeb(); },
        [&] { return comp->isFirstPackageRPM(); },
    };
    for (const std::function<bool()>& t : tests) {
        error e;
        EXPECT_EQ("There are no packages in the mail component.\n", test::failureOf([&] { t(); }, &e));
        EXPECT_EQ(error::e_repository, e.getClass());
        EXPECT_EQ(error::r_none, e.getReportCode());
        EXPECT_EQ(error::s_stable, e.getState());
        EXPECT_EQ(error::su_need, e.getSupport());
    }
}

} // namespace
