#include <gtest/gtest.h>

#include "common/error.h"
#include "support/log_capture.h"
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
        EXPECT_STREQ("internal", e.getClassName());
        EXPECT_EQ(error::s_stable, e.getState());
        EXPECT_EQ(error::su_need, e.getSupport());
        EXPECT_EQ("The installation thread stopped.\n", e.getText());
    }

    // How the loop clears a failure.
    tracker.reset();
    tracker.errorText.clear();
    EXPECT_NO_THROW(tracker.throwFailure());
}

TEST(WebUiPageTracker, AnEmptyFailureRaisesNothing)
{
    WebUiPageTracker tracker;
    tracker.assignFailure(WebUiPageTracker(), "");
    EXPECT_NO_THROW(tracker.throwFailure());
}

TEST(WebUiPageTracker, StartsWithoutACurrentPageAndResetsToReleases)
{
    test::LogCapture log(3);
    WebUiPageTracker tracker;
    EXPECT_EQ("", tracker.currentPage());
    EXPECT_FALSE(tracker.hasPage("releases"));

    tracker.reset();
    EXPECT_EQ("releases", tracker.currentPage());

    tracker.setCurrent("components");
    tracker.setCurrent("params");
    EXPECT_EQ("params", tracker.currentPage());
    EXPECT_TRUE(tracker.hasPage("components"));

    tracker.reset();
    EXPECT_EQ(std::vector<std::string>{"releases"}, tracker.pages);
    EXPECT_FALSE(tracker.hasPage("components"));
    EXPECT_NE(std::string::npos, log.text().find("web_ui: pages: reset\n"));
}

TEST(WebUiPageTracker, AListedPageNeverBecomesCurrentAgain)
{
    WebUiPageTracker tracker;
    tracker.pages = {"releases", "components", "examine"};
    test::LogCapture log(3);

    tracker.setCurrent("components");

    EXPECT_EQ((std::vector<std::string>{"releases", "components", "examine"}), tracker.pages);
    EXPECT_EQ("examine", tracker.currentPage());
    EXPECT_EQ("web_ui: pages: set current: components( 'releases' 'components' 'examine')\n"
              "web_ui: pages: set current: components skipped ( 'releases' 'components' 'examine')\n",
              log.text());
}

TEST(WebUiPageTracker, ANewPageIsAppendedAndLoggedWithTheListBefore)
{
    WebUiPageTracker tracker;
    tracker.pages = {"releases"};
    test::LogCapture log(3);

    tracker.setCurrent("components");

    EXPECT_EQ((std::vector<std::string>{"releases", "components"}), tracker.pages);
    EXPECT_EQ("web_ui: pages: set current: components( 'releases')\n", log.text());
}

} // namespace
