#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "common/messages.h"
#include "configurators/configuration_warning.h"
#include "fake_configurator.h"
#include "support/failure.h"

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

TEST(ConfigurationWarningTest, TheFirstAnswerStandsForTheRun)
{
    Messages::setLocale("en_US");
    discardSystemConfigurationWarning();
    std::vector<std::string> journal;
    test::FakeConfigurator first("first", journal), second("second", journal);
    first.warning = "APT has no source for this release";
    second.warning = "other";

    // An unconfigured configurator cannot be asked; nothing is kept then.
    EXPECT_THAT(test::failureOf([&] { getSystemConfigurationWarning(first); }), HasSubstr("line 44."));
    first.configure();
    second.configure();
    EXPECT_EQ(first.warning, getSystemConfigurationWarning(first));
    EXPECT_EQ(first.warning, getSystemConfigurationWarning(second));
    EXPECT_EQ(first.warning, getSystemConfigurationWarning(first));
    EXPECT_THAT(journal, ElementsAre("configure first", "configure second", "check first"));
    discardSystemConfigurationWarning();
}

} // namespace
