#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "catalogue/release_fixture.h"
#include "common/messages.h"
#include "common/options.h"
#include "run/release_selections.h"
#include "support/failure.h"

namespace {

using ::testing::HasSubstr;

// Product a: a1 1.0 (installed), a2 2.0; product b: b1 1.0, not installed.
class ReleaseSelectionsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Messages::setLocale("en_US");
        add("a", "a1", "1.0", "1.0");
        add("a", "a2", "2.0", "1.0");
        add("b", "b1", "1.0", "");
    }
    void TearDown() override { Options::instance().releaseSelections = saved; }

    void add(const std::string& product, const std::string& id, const std::string& version,
             const std::string& installed)
    {
        boost::shared_ptr<Release> release =
            test::makeRelease(test::makeProduct(product, product), id, version, "0.1", false);
        release->_state = 2;
        release->_update_mode = installed.empty() ? 1 : installed == version ? 4 : 2;
        release->_installed_version = installed;
        catalogue._releases.push_back(release);
    }

    std::vector<std::string> apply(const std::vector<Options::ReleaseSelection>& selections)
    {
        Options::instance().releaseSelections = selections;
        catalogue.unselectAll();
        applyReleaseSelections(&catalogue);
        return catalogue.getSelectedReleaseIds();
    }

    test::EmptyCatalogue catalogue;
    const std::vector<Options::ReleaseSelection> saved = Options::instance().releaseSelections;
};

typedef Options::ReleaseSelection Selection;

TEST_F(ReleaseSelectionsTest, EachKindSelectsItsRelease)
{
    EXPECT_EQ(std::vector<std::string>{"a2"}, apply({Selection(Selection::latest, "a")}));
    EXPECT_EQ(std::vector<std::string>{"a1"}, apply({Selection(Selection::current, "a")}));
    EXPECT_EQ((std::vector<std::string>{"a1", "b1"}), apply({Selection("a", "a1"), Selection(Selection::latest, "b")}));
}

TEST_F(ReleaseSelectionsTest, TheCurrentReleaseOfAProductNotInstalledIsAUserError)
{
    error e;
    EXPECT_EQ(formatMessage("err_rel_nocurrent", "b") + "\n",
              test::failureOf([&] { apply({Selection(Selection::latest, "a"), Selection(Selection::current, "b")}); },
                              &e));
    EXPECT_EQ(error::e_user, e.getClass());
    EXPECT_EQ(error::s_stable, e.getState());
    EXPECT_EQ(error::su_maybe, e.getSupport());
    // What came before the failure stays selected.
    EXPECT_EQ(std::vector<std::string>{"a2"}, catalogue.getSelectedReleaseIds());
}

TEST_F(ReleaseSelectionsTest, UnknownReleasesFailAsTheCatalogueSays)
{
    EXPECT_NE("no failure", test::failureOf([&] { apply({Selection("a", "a9")}); }));
    EXPECT_NE("no failure", test::failureOf([&] { apply({Selection(Selection::latest, "zz")}); }));
}

TEST_F(ReleaseSelectionsTest, ProgramFaultsAreInternalErrors)
{
    EXPECT_THAT(test::failureOf([] { applyReleaseSelections(nullptr); }), HasSubstr(" main, line 886."));
    Selection odd(Selection::latest, "a");
    odd.kind = 7;
    EXPECT_THAT(test::failureOf([&] { apply({odd}); }), HasSubstr(" main, line 903."));
}

} // namespace
