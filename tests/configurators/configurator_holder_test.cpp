#include <stdexcept>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "common/messages.h"
#include "common/options.h"
#include "configurators/configurator_holder.h"
#include "configurators/dummy_configurator.h"
#include "fake_configurator.h"
#include "support/failure.h"
#include "support/log_capture.h"

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

class ConfiguratorHolderTest : public ::testing::Test {
protected:
    void SetUp() override { Messages::setLocale("en_US"); }
    void TearDown() override { Options::instance().skipCleanup = savedSkipCleanup; }

    test::FakeConfigurator* configured(const std::string& name)
    {
        test::FakeConfigurator* c = new test::FakeConfigurator(name, journal);
        c->configure();
        return c;
    }

    std::vector<std::string> journal;
    const bool savedSkipCleanup = Options::instance().skipCleanup;
};

TEST_F(ConfiguratorHolderTest, ReplacementRestoresAndDeletesTheOldOneOnly)
{
    {
        ConfiguratorHolder holder(configured("first"), true);
        holder.reset(configured("second"));
        EXPECT_THAT(journal, ElementsAre("configure first", "configure second", "restore first", "delete first"));
        journal.clear();
        // Handing in what it holds changes nothing.
        holder.reset(holder.get());
        EXPECT_TRUE(journal.empty());
    }
    EXPECT_THAT(journal, ElementsAre("restore second", "delete second"));
}

TEST_F(ConfiguratorHolderTest, AnErrorUnwindingTheDriverRestoresOnItsWay)
{
    const std::string text = test::failureOf([&] {
        ConfiguratorHolder holder(configured("apt"), true);
        throw error(errkind::system) << "install failed";
    });
    EXPECT_EQ("install failed\n", text);
    EXPECT_THAT(journal, ElementsAre("configure apt", "restore apt", "delete apt"));
}

TEST_F(ConfiguratorHolderTest, SkipCleanupKeepsTheChangesButStillDeletes)
{
    Options::instance().skipCleanup = true;
    {
        ConfiguratorHolder holder(configured("first"));
        EXPECT_FALSE(holder.restoreOnExit);
        holder.reset(configured("second"));
        holder.restoreIfConfigured();
    }
    EXPECT_THAT(journal, ElementsAre("configure first", "configure second", "delete first", "delete second"));

    Options::instance().skipCleanup = false;
    EXPECT_TRUE(ConfiguratorHolder().restoreOnExit);
}

TEST_F(ConfiguratorHolderTest, AnUnconfiguredConfiguratorIsNotRestored)
{
    { ConfiguratorHolder holder(new test::FakeConfigurator("apt", journal), true); }
    EXPECT_THAT(journal, ElementsAre("delete apt"));
}

TEST_F(ConfiguratorHolderTest, NullBecomesTheDummy)
{
    ConfiguratorHolder holder(nullptr, true);
    EXPECT_NE(nullptr, dynamic_cast<auto_configurator::DummyConfigurator*>(holder.get()));
    holder.reset(configured("apt"));
    holder.reset(nullptr);
    EXPECT_NE(nullptr, dynamic_cast<auto_configurator::DummyConfigurator*>(holder.get()));
    EXPECT_THAT(journal, ElementsAre("configure apt", "restore apt", "delete apt"));
}

TEST_F(ConfiguratorHolderTest, TheNormalEndRestoresOnceAndPassesAFailureOn)
{
    {
        ConfiguratorHolder holder(configured("apt"), true);
        static_cast<test::FakeConfigurator*>(holder.get())->failRestore = true;
        EXPECT_EQ("restore of apt failed\n", test::failureOf([&] { holder.restoreIfConfigured(); }));
        holder.restoreIfConfigured();
    }
    EXPECT_THAT(journal, ElementsAre("configure apt", "restore apt", "delete apt"));
}

TEST_F(ConfiguratorHolderTest, AFailedRestoreOnReplacementPassesOnWithTheNewOneHeld)
{
    ConfiguratorHolder holder(configured("first"), true);
    static_cast<test::FakeConfigurator*>(holder.get())->failRestore = true;
    test::FakeConfigurator* second = configured("second");
    EXPECT_EQ("restore of first failed\n", test::failureOf([&] { holder.reset(second); }));
    EXPECT_EQ(second, holder.get());
    EXPECT_THAT(journal, ElementsAre("configure first", "configure second", "restore first", "delete first"));
}

TEST_F(ConfiguratorHolderTest, AFailedRestoreWhileUnwindingIsLoggedAndTheFirstErrorArrives)
{
    test::LogCapture log(0);
    const std::string text = test::failureOf([&] {
        ConfiguratorHolder holder(configured("apt"), true);
        static_cast<test::FakeConfigurator*>(holder.get())->failRestore = true;
        throw error(errkind::system) << "install failed";
    });
    EXPECT_EQ("install failed\n", text);
    EXPECT_THAT(journal, ElementsAre("configure apt", "restore apt", "delete apt"));
    EXPECT_THAT(log.text(), HasSubstr(Messages::getMessage("sysconf_restore_failed")));
    EXPECT_THAT(log.text(), HasSubstr("restore of apt failed"));
}

TEST_F(ConfiguratorHolderTest, ARestoreThrowingSomethingElseIsLoggedToo)
{
    class Odd : public test::FakeConfigurator {
    public:
        using FakeConfigurator::FakeConfigurator;
        void restore() override { throw std::runtime_error("odd failure"); }
    };
    test::LogCapture log(0);
    {
        Odd* odd = new Odd("odd", journal);
        odd->configure();
        ConfiguratorHolder holder(odd, true);
    }
    EXPECT_THAT(log.text(), HasSubstr("odd failure"));
    EXPECT_THAT(journal, ElementsAre("configure odd", "delete odd"));
}

} // namespace
