#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "common/error.h"
#include "common/options.h"
#include "support/failure.h"

namespace {

int builds = 0;

void buildBatchMode(Options& o)
{
    ++builds;
    o.mode = Options::mode_batch;
    o.proxyHost = "proxy";
}

void failHalfWay(Options& o)
{
    ++builds;
    o.mode = Options::mode_batch;
    o.proxyHost = "half";
    error e(error::e_user, error::r_none, error::s_stable, error::su_maybe);
    e << "bad option";
    throw e;
}

void failForeign(Options& o)
{
    o.mode = Options::mode_batch;
    throw std::runtime_error("not ours");
}

class OptionsInstance : public ::testing::Test {
protected:
    void SetUp() override
    {
        builds = 0;
        Options::reset();
    }
    void TearDown() override
    {
        Options::setBuilder(nullptr);
        Options::reset();
    }
};

TEST_F(OptionsInstance, WithoutABuilderHoldsTheDefaults)
{
    Options& o = Options::instance();
    EXPECT_EQ(o.mode, Options::mode_text_wizard);
    EXPECT_EQ(&Options::instance(), &o);
}

TEST_F(OptionsInstance, BuildsOnceThroughTheBuilder)
{
    Options::setBuilder(buildBatchMode);
    Options& o = Options::instance();
    EXPECT_EQ(o.mode, Options::mode_batch);
    EXPECT_EQ(o.proxyHost, "proxy");
    EXPECT_EQ(&Options::instance(), &o);
    EXPECT_EQ(builds, 1);
}

TEST_F(OptionsInstance, AFailedBuildLeavesTheDefaultsForEveryLaterCall)
{
    Options::setBuilder(failHalfWay);
    EXPECT_EQ(test::failureOf([] { Options::instance(); }), "bad option\n");
    const Options& o = Options::instance();
    EXPECT_EQ(o.mode, Options::mode_text_wizard);
    EXPECT_EQ(o.proxyHost, "");
    EXPECT_EQ(&Options::instance(), &o);
    EXPECT_EQ(builds, 1);
}

TEST_F(OptionsInstance, AForeignExceptionLeavesNoObject)
{
    Options::setBuilder(failForeign);
    EXPECT_THROW(Options::instance(), std::runtime_error);
    Options::setBuilder(buildBatchMode);
    EXPECT_EQ(Options::instance().mode, Options::mode_batch);
}

} // namespace
