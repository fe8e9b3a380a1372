#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/error.h"
#include "common/fileops.h"
#include "common/messages.h"
#include "run/feedback.h"
#include "support/failure.h"
#include "support/file_size_limit.h"
#include "support/temp_dir.h"

namespace {

// The flag directory inside a temporary directory, not yet created.
class FeedbackTest : public ::testing::Test {
protected:
    FeedbackTest() : saved(Feedback::flagDirectory())
    {
        Messages::init();
        Feedback::flagDirectory() = dir.file("var/brimcore");
    }
    ~FeedbackTest() override { Feedback::flagDirectory() = saved; }

    std::string flag(const std::string& name) const { return Feedback::flagDirectory() + "/" + name; }
    bool has(const std::string& name) const { return fileops::exists(flag(name)); }
    void touch(const std::string& name) const
    {
        fileops::create_directory(Feedback::flagDirectory());
        fileops::create_empty(flag(name));
    }

    test::TempDir dir;
    std::string saved;
};

TEST_F(FeedbackTest, StateFollowsTheFlagFilesAndDisabledWins)
{
    struct Case {
        std::vector<std::string> files;
        int state;
    };
    const std::vector<Case> cases = {
        {{}, Feedback::state_undecided},
        {{"feedback-enabled"}, Feedback::state_enabled},
        {{"feedback-disabled"}, Feedback::state_disabled},
        {{"feedback-enabled", "feedback-disabled"}, Feedback::state_disabled},
        {{"feedback-product"}, Feedback::state_undecided},
    };
    Feedback::setProductAllowsReports(true);
    Feedback::enableByDefault();
    for (const Case& c : cases) {
        fileops::remove_all(Feedback::flagDirectory());
        for (const std::string& name : c.files)
            touch(name);
        SCOPED_TRACE(c.files.empty() ? std::string("none") : c.files.back());
        EXPECT_EQ(Feedback::getState(), c.state);
        EXPECT_EQ(Feedback::isEnabled(), c.state == Feedback::state_enabled);
        EXPECT_EQ(Feedback::isUndecided(), c.state == Feedback::state_undecided);
        // Even a batch run of a product that allows reports sends none when refused.
        EXPECT_EQ(Feedback::isReportAllowed(), c.state != Feedback::state_disabled);
    }
    Feedback::setProductAllowsReports(false);
}

TEST_F(FeedbackTest, SetEnabledLeavesExactlyOneFlagFile)
{
    Feedback::setEnabled(true);
    EXPECT_TRUE(fileops::is_directory(Feedback::flagDirectory()));
    EXPECT_TRUE(has("feedback-enabled"));
    EXPECT_FALSE(has("feedback-disabled"));
    EXPECT_EQ(fileops::file_size(flag("feedback-enabled")), 0u);
    EXPECT_EQ(Feedback::getState(), Feedback::state_enabled);

    Feedback::setEnabled(false);
    EXPECT_FALSE(has("feedback-enabled"));
    EXPECT_TRUE(has("feedback-disabled"));
    EXPECT_EQ(Feedback::getState(), Feedback::state_disabled);

    dir.write("var/brimcore/feedback-disabled", "left over");
    Feedback::setEnabled(false);
    EXPECT_EQ(fileops::file_size(flag("feedback-disabled")), 0u);

    Feedback::setEnabled(true);
    EXPECT_TRUE(has("feedback-enabled"));
    EXPECT_FALSE(has("feedback-disabled"));
}

TEST_F(FeedbackTest, WritersThrowWhenTheDirectoryCannotBeMade)
{
    // A plain file stands where the directory's parent should be.
    dir.write("var", "");
    EXPECT_THROW(Feedback::setEnabled(true), error);
    EXPECT_THROW(Feedback::setEnabled(false), error);
    EXPECT_THROW(Feedback::setProduct("panel"), error);
    EXPECT_EQ(Feedback::getState(), Feedback::state_undecided);
}

TEST_F(FeedbackTest, SetProductReplacesTheIdWithoutLineEnd)
{
    Feedback::setProduct("orvane-panel");
    EXPECT_EQ(dir.read("var/brimcore/feedback-product"), "orvane-panel");
    Feedback::setProduct("ab");
    EXPECT_EQ(dir.read("var/brimcore/feedback-product"), "ab");
    Feedback::setProduct("");
    EXPECT_EQ(dir.read("var/brimcore/feedback-product"), "");
}

TEST_F(FeedbackTest, SetProductThatCannotWriteThrows)
{
    // Something that is no file stands at the product file's name.
    fileops::create_directory(flag("feedback-product"));
    const std::string failure = test::failureOf([] { Feedback::setProduct("panel"); });
    EXPECT_NE(failure.find(flag("feedback-product")), std::string::npos) << failure;
}

TEST_F(FeedbackTest, SetProductThatCannotWriteItAllThrows)
{
    fileops::create_directory(Feedback::flagDirectory());
    std::string failure;
    {
        test::FileSizeLimit full(4);
        failure = test::failureOf([] { Feedback::setProduct("orvane-panel"); });
    }
    EXPECT_NE(failure.find(flag("feedback-product")), std::string::npos) << failure;
}

TEST(FeedbackRule, ReportNeedsTheProductAndConsent)
{
    struct Case {
        int state;
        bool product;
        bool undecidedCounts;
        bool allowed;
    };
    const std::vector<Case> cases = {
        {Feedback::state_enabled, true, false, true},
        {Feedback::state_enabled, true, true, true},
        {Feedback::state_enabled, false, true, false},
        {Feedback::state_disabled, true, true, false},
        {Feedback::state_disabled, true, false, false},
        // Wizard and web UI: an operator who never decided is asked, not assumed.
        {Feedback::state_undecided, true, false, false},
        // Batch run.
        {Feedback::state_undecided, true, true, true},
        {Feedback::state_undecided, false, true, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Feedback::reportAllowedBy(c.state, c.product, c.undecidedCounts), c.allowed)
            << c.state << " " << c.product << " " << c.undecidedCounts;
}

} // namespace
