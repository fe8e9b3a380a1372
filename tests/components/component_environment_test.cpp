#include <string>

#include <gtest/gtest.h>

#include "components/component_environment.h"
#include "components/qm_component.h"
#include "component_fixture.h"
#include "system/opsys.h"

namespace {

TEST(ComponentEnvironmentTest, OfferedOnlyWhereTheWordFits)
{
    struct Case {
        const char* system;
        const char* component;
        bool offered;
    } cases[] = {
        {"", "", true},           {"qv", "", true},          {"velda", "", true},
        {"", "dedicated", true},  {"qv", "dedicated", false}, {"velda", "dedicated", false},
        {"", "qv", false},        {"qv", "qv", true},        {"velda", "qv", false},
        {"", "velda", false},     {"qv", "velda", false},    {"velda", "velda", true},
        {"", "Dedicated", false}, {"qv", "QV", false},       {"velda", "Velda", false},
        {"", "other", false},     {"other", "other", false}, {"other", "dedicated", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.offered, environmentAllows(c.system, c.component))
            << "system '" << c.system << "', component '" << c.component << "'";
}

TEST(ComponentEnvironmentTest, ComponentAsksTheRunningSystem)
{
    std::unique_ptr<QmComponent> open = test::component("core", QmComponent::NOT_CHECKED);
    EXPECT_TRUE(open->isEnvironmentCompatible());

    QmComponent misspelt(test::buildOf("panel"), "core", "Core", "Dedicated", {});
    EXPECT_FALSE(misspelt.isEnvironmentCompatible());

    QmComponent dedicated(test::buildOf("panel"), "core", "Core", "dedicated", {});
    EXPECT_EQ(Opsys().environment().empty(), dedicated.isEnvironmentCompatible());
}

} // namespace
