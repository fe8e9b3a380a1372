#include <gtest/gtest.h>

#include "catalogue/catalogue_hooks.h"
#include "components/build_loader_fixture.h"
#include "components/component_actions.h"
#include "main/upward_hooks.h"
#include "run/feedback.h"

namespace {

// The product descriptors' send_feedback reaches the error report's rule; the
// descriptor of the release visited last decides.
class FeedbackHookTest : public test::BuildLoaderTest {
protected:
    ~FeedbackHookTest() override
    {
        componenthooks::allowFeedback().install(nullptr);
        cataloguehooks::stdProductVersion().install(nullptr);
        cataloguehooks::substituteVariables().install(nullptr);
        Feedback::setProductAllowsReports(false);
    }

    void releaseWith(const std::string& id, const std::string& sendFeedback)
    {
        rootAttrs = test::centosAttrs() + " jorm-template-suffix='centos5' send_feedback='" + sendFeedback + "'";
        release(id, comp("c-" + id), "product-" + id);
    }
};

TEST_F(FeedbackHookTest, LastLoadedDescriptorAllowsReports)
{
    installUpwardHooks();
    releaseWith("r1", "no");
    releaseWith("r2", "true");
    load();
    EXPECT_TRUE(Feedback::productAllowsReports());
}

TEST_F(FeedbackHookTest, LastLoadedDescriptorForbidsReports)
{
    installUpwardHooks();
    Feedback::setProductAllowsReports(true);
    releaseWith("r1", "yes");
    releaseWith("r2", "off");
    load();
    EXPECT_FALSE(Feedback::productAllowsReports());
}

} // namespace
