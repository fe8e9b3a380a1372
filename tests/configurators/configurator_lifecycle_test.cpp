#include <functional>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "common/messages.h"
#include "configurators/dummy_configurator.h"
#include "fake_configurator.h"
#include "support/failure.h"

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

class ConfiguratorLifecycleTest : public ::testing::Test {
protected:
    void SetUp() override { Messages::setLocale("en_US"); }

    std::vector<std::string> journal;
    test::FakeConfigurator fake{"apt", journal};
};

TEST_F(ConfiguratorLifecycleTest, StepsOutOfOrderAreInternalErrorsAndChangeNothing)
{
    struct Case {
        const char* what;
        std::function<void(SystemSpecificConfigurator&)> prepare;
        std::function<void(SystemSpecificConfigurator&)> misuse;
        const char* where;
    } cases[] = {
        {"configure twice", [](SystemSpecificConfigurator& c) { c.configure(); },
         [](SystemSpecificConfigurator& c) { c.configure(); }, "SystemSpecificConfigurator, line 30."},
        {"pre-install twice", [](SystemSpecificConfigurator& c) { c.preInstall(); },
         [](SystemSpecificConfigurator& c) { c.preInstall(); }, "SystemSpecificConfigurator, line 37."},
        {"check before configure", [](SystemSpecificConfigurator&) {},
         [](SystemSpecificConfigurator& c) { c.checkConfiguration(); }, "SystemSpecificConfigurator, line 44."},
    };
    for (const Case& c : cases) {
        std::vector<std::string> steps;
        test::FakeConfigurator configurator("apt", steps);
        c.prepare(configurator);
        const std::vector<std::string> before = steps;
        const bool configured = configurator.configured, preInstalled = configurator.preInstalled;
        error e;
        EXPECT_THAT(test::failureOf([&] { c.misuse(configurator); }, &e), HasSubstr(c.where)) << c.what;
        EXPECT_EQ(error::e_internal, e.getClass()) << c.what;
        EXPECT_EQ(error::r_none, e.getReportCode()) << c.what;
        EXPECT_EQ(error::s_stable, e.getState()) << c.what;
        EXPECT_EQ(error::su_need, e.getSupport()) << c.what;
        // The step itself did not run again, and no flag moved.
        EXPECT_EQ(before, steps) << c.what;
        EXPECT_EQ(configured, configurator.configured) << c.what;
        EXPECT_EQ(preInstalled, configurator.preInstalled) << c.what;
        EXPECT_FALSE(configurator.checked) << c.what;
    }
}

TEST_F(ConfiguratorLifecycleTest, TheCheckRunsOnceAndKeepsItsText)
{
    fake.warning = "APT has no source for this release";
    fake.configure();
    EXPECT_EQ(fake.warning, fake.checkConfiguration());
    fake.warning = "changed";
    EXPECT_EQ("APT has no source for this release", fake.checkConfiguration());
    EXPECT_THAT(journal, ElementsAre("configure apt", "check apt"));
}

TEST_F(ConfiguratorLifecycleTest, AFailedConfigureIsNeitherRecordedNorRestored)
{
    fake.failConfigure = true;
    EXPECT_EQ("configure of apt failed\n", test::failureOf([&] { fake.configure(); }));
    EXPECT_FALSE(fake.configured);
    fake.restoreIfConfigured();
    EXPECT_THAT(journal, ElementsAre("configure apt"));

    // A later attempt that succeeds is a first configure, and is restored.
    fake.failConfigure = false;
    fake.configure();
    fake.restoreIfConfigured();
    EXPECT_THAT(journal, ElementsAre("configure apt", "configure apt", "restore apt"));
    EXPECT_TRUE(fake.configured);
}

TEST_F(ConfiguratorLifecycleTest, PreInstallNeedsNoConfigureAndAFailedOneMayBeRepeated)
{
    fake.failPreInstall = true;
    EXPECT_EQ("preinstall of apt failed\n", test::failureOf([&] { fake.preInstall(); }));
    EXPECT_FALSE(fake.preInstalled);
    fake.failPreInstall = false;
    fake.preInstall();
    EXPECT_TRUE(fake.preInstalled);
    EXPECT_FALSE(fake.configured);
    EXPECT_THAT(journal, ElementsAre("preinstall apt", "preinstall apt"));
}

TEST_F(ConfiguratorLifecycleTest, PackageLookupsWaitForConfigureEvenForKnownNames)
{
    error e;
    EXPECT_EQ("Internal error: improper sequence of called functions.\n",
              test::failureOf([&] { fake.findSystemPackage("apt"); }, &e));
    EXPECT_EQ(error::e_internal, e.getClass());
    EXPECT_EQ(error::r_none, e.getReportCode());
    EXPECT_EQ(error::s_stable, e.getState());
    EXPECT_EQ(error::su_need, e.getSupport());
    EXPECT_TRUE(journal.empty());

    fake.configure();
    EXPECT_EQ(&fake.known, fake.findSystemPackage("apt"));
    EXPECT_EQ(nullptr, fake.findSystemPackage("unknown"));
}

TEST_F(ConfiguratorLifecycleTest, TheDummyTakesTheWholeLifecycleAndOffersNothing)
{
    auto_configurator::DummyConfigurator dummy;
    dummy.configure();
    dummy.reconfigureSources();
    EXPECT_EQ("", dummy.checkConfiguration());
    EXPECT_EQ(nullptr, dummy.findSystemPackage("apt"));
    EXPECT_EQ(nullptr, dummy.createInstaller(nullptr));
    dummy.preInstall();
    dummy.restoreIfConfigured();
    EXPECT_TRUE(dummy.configured);
    EXPECT_TRUE(dummy.preInstalled);
}

} // namespace
