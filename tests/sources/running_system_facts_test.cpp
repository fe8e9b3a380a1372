#include <gtest/gtest.h>

#include <string>

#include "sources/running_system_facts.h"
#include "support/log_capture.h"
#include "system/opsys.h"

namespace {

TEST(RunningSystemFacts, ObsoletesThroughProvidesExceptOnTheOneVendorThatRefusesThem)
{
    const struct {
        const char* vendor;
        bool throughProvides;
    } cases[] = {
        {"SuSE", false},
        {"suse", true},
        {"SuSE Linux", true},
        {"CentOS", true},
        {"", true},
    };
    for (const auto& c : cases) {
        test::LogCapture log(2);
        const SystemFacts facts = factsOfRunningSystem(Opsys("Linux", c.vendor, "12", "x86_64", ""));
        EXPECT_EQ(facts.obsoletesThroughProvides, c.throughProvides) << c.vendor;
        const std::string warning = "Warning: SuSE have patched rpm so obsoletes to virtual provides doesn't work.";
        EXPECT_EQ(log.text().find(warning) == 0, !c.throughProvides) << c.vendor << ": " << log.text();
    }
}

} // namespace
