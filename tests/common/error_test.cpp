#include <gtest/gtest.h>

#include "common/error.h"
#include "common/messages.h"

namespace {

std::string msg(const char* id)
{
    return Messages::getMessage(id);
}

TEST(ErrorTest, DefaultErrorHasOneEmptyLineAndNoAdvice)
{
    error e;
    EXPECT_EQ(e.getText(), "\n");
    EXPECT_EQ(e.getReport(), "\n");
    EXPECT_EQ(e.getReportCode(), 0);
}

TEST(ErrorTest, UserErrorCarriesNoAdvice)
{
    error e(error::e_user, error::s_stable, error::su_none);
    e << "A";
    EXPECT_EQ(e.getReport(), "A\n");
}

TEST(ErrorTest, InternalErrorReportHasStateAndSupportAdvice)
{
    error e(error::e_internal, error::s_stable, error::su_need);
    e << "X";
    EXPECT_EQ(e.getReportCode(), error::r_none);
    EXPECT_EQ(e.getReport(), "X\n" + msg("error_sys_stable") + "\n" + msg("error_supp_need"));
}

TEST(ErrorTest, ReportAgainAndEveryAdviceInOrder)
{
    error e(error::e_system, error::r_again, error::s_broken, error::su_maybe);
    e << "Y";
    EXPECT_EQ(e.getReport(), "Y\n" + msg("error_sys_broken") + "\n" + msg("error_rep_again") + "\n" +
                                 msg("error_supp_maybe"));
}

TEST(ErrorTest, OutOfRangeCodesAreSkipped)
{
    error e(9, 7, 8, 5);
    e << "Z";
    EXPECT_EQ(e.getReport(), "Z\n");
    EXPECT_STREQ(e.getClassName(), "e_class broken");
    EXPECT_STREQ(error().getClassName(), "e_class broken");
}

TEST(ErrorTest, NextPartKeepsInnerCodesAndPrintsOutermostFirst)
{
    error e(error::e_packages, error::r_none, error::s_unsure, error::su_maybe);
    e << "INNER";
    e.nextPart(error::e_system, error::r_none, error::s_stable, error::su_need) << "OUTER";
    EXPECT_EQ(e.getClass(), error::e_packages);
    EXPECT_EQ(e.getState(), error::s_unsure);
    EXPECT_EQ(e.getSupport(), error::su_maybe);
    EXPECT_EQ(e.getText(), "OUTER\nINNER\n");
}

TEST(ErrorTest, NextPartFillsOnlyUnsetCodes)
{
    error e(0, error::r_again, 0, 0);
    e.nextPart(error::e_system, error::r_none, error::s_stable, error::su_need);
    EXPECT_EQ(e.getClass(), error::e_system);
    EXPECT_EQ(e.getReportCode(), error::r_again);
    EXPECT_EQ(e.getState(), error::s_stable);
    EXPECT_EQ(e.getSupport(), error::su_need);
}

TEST(ErrorTest, PrependPartAddsAtTheFrontButInsertionWritesTheLastLine)
{
    error e;
    e << "A";
    e.nextPart(0, 0, 0, 0) << "B";
    e.prependPart(0, 0, 0, 0) << "Z";
    ASSERT_EQ(e.lines().size(), 3u);
    EXPECT_EQ(e.lines()[0], "");
    EXPECT_EQ(e.lines()[1], "A");
    EXPECT_EQ(e.lines()[2], "BZ");
    EXPECT_EQ(e.getText(), "BZ\nA\n\n");
}

TEST(ErrorTest, ClassNames)
{
    const struct {
        int eclass;
        const char* name;
    } cases[] = {{1, "repository"}, {2, "user"},         {3, "internal"}, {4, "system"},
                 {5, "dependencies"}, {6, "packages"}, {0, "e_class broken"}, {9, "e_class broken"}};
    for (const auto& c : cases)
        EXPECT_STREQ(error(c.eclass, 1, 1).getClassName(), c.name) << c.eclass;
}

TEST(ErrorTest, MarksAreCopied)
{
    error e;
    EXPECT_FALSE(e.isMarked(error::mark_log));
    error unmarked(e);
    EXPECT_FALSE(unmarked.isMarked(error::mark_log));
    e.mark(error::mark_console);
    EXPECT_TRUE(e.isMarked(error::mark_console));
    EXPECT_FALSE(e.isMarked(error::mark_log));
    error copy(e);
    EXPECT_TRUE(copy.isMarked(error::mark_console));
}

TEST(ErrorTest, InsertionFormatsEachValueOnItsOwn)
{
    error e;
    const char* none = nullptr;
    e << "Line " << 3 << ' ' << -12 << ':' << true << std::string() << none << std::string("s");
    EXPECT_EQ(e.getText(), "Line 3 -12:1s\n");
}

TEST(ErrorTest, ThrownTemporaryKeepsItsText)
{
    try {
        throw error(error::e_system, error::s_stable, error::su_maybe) << "disk " << 7;
    } catch (const error& e) {
        EXPECT_EQ(e.getText(), "disk 7\n");
        EXPECT_EQ(e.getClass(), error::e_system);
        return;
    }
    FAIL() << "nothing thrown";
}

TEST(ErrorTest, InternalErrorNamesFileWithoutExtensionAndLine)
{
    error e = internalError("/src/common/lock.cpp", 42);
    EXPECT_EQ(e.getText(), "An internal error occured in quillmate, rev.313616 lock, line 42.\n");
    EXPECT_EQ(e.getClass(), error::e_internal);
    EXPECT_EQ(e.getState(), error::s_stable);
    EXPECT_EQ(e.getSupport(), error::su_need);
}

} // namespace
