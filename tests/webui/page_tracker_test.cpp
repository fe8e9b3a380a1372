#include <gtest/gtest.h>

#include "common/error.h"
#include "webui/page_tracker.h"

namespace {

TEST(WebUiPageTracker, KeepsThePagesAndRaisesTheKeptFailure)
{
    WebUiPageTracker earlier;
    earlier.pages = {"products", "components"};
    WebUiPageTracker tracker;
    tracker.assignFailure(earlier, "The installation thread stopped.");
    EXPECT_EQ(earlier.pages, tracker.pages);

    try {
        tracker.throwFailure();
        FAIL() << "no failure raised";
    } catch (const error& e) {
        EXPECT_EQ(error::e_internal, e.getClass());
        EXPECT_EQ(error::s_stable, e.getState());
        EXPECT_EQ(error::su_need, e.getSupport());
        EXPECT_EQ("The installation thread stopped.\n", e.getText());
    }
}

TEST(WebUiPageTracker, AnEmptyFailureRaisesNothing)
{
    WebUiPageTracker tracker;
    tracker.assignFailure(WebUiPageTracker(), "");
    EXPECT_NO_THROW(tracker.throwFailure());
}

} // namespace
