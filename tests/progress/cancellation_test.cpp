#include <gtest/gtest.h>

#include <csignal>

#include "common/error.h"
#include "common/log.h"
#include "progress/cancellation.h"
#include "support/log_capture.h"

namespace {

class CancellationTest : public ::testing::Test {
protected:
    void SetUp() override { cancellation::reset(); }
    void TearDown() override { cancellation::reset(); }
};

int checkPointClass()
{
    try {
        cancellation::checkPoint();
    } catch (const error& e) {
        EXPECT_EQ(e.getText(), "Interrupted by user\n");
        EXPECT_EQ(e.getReportCode(), error::r_again);
        EXPECT_EQ(e.getState(), error::s_unsure);
        EXPECT_EQ(e.getSupport(), error::su_none);
        return e.getClass();
    }
    return 0;
}

TEST_F(CancellationTest, NothingPendingPassesSilently)
{
    EXPECT_FALSE(cancellation::takeRequest());
    EXPECT_NO_THROW(cancellation::checkPoint());
    EXPECT_FALSE(cancellation::isStopped());
}

TEST_F(CancellationTest, FirstRequestWinsAndIsRaisedOnce)
{
    test::LogCapture log(2);
    cancellation::requestStop(SIGINT);
    cancellation::requestStop(SIGHUP);
    EXPECT_FALSE(cancellation::isStopped());

    EXPECT_EQ(checkPointClass(), error::e_user);
    EXPECT_TRUE(cancellation::isStopped());
    EXPECT_NO_THROW(cancellation::checkPoint());
    EXPECT_NE(log.text().find("stopped working (signal number 2)."), std::string::npos) << log.text();
}

TEST_F(CancellationTest, TakenRequestIsTakenOnceAndStillRaised)
{
    cancellation::requestStop(0);
    EXPECT_TRUE(cancellation::takeRequest());
    EXPECT_FALSE(cancellation::takeRequest());
    test::LogCapture log(2);
    EXPECT_EQ(checkPointClass(), error::e_user);
    EXPECT_NE(log.text().find("stopped working.\n"), std::string::npos) << log.text();
}

TEST_F(CancellationTest, ResetAcceptsANewRequestWithItsOwnSignal)
{
    cancellation::requestStop(SIGINT);
    EXPECT_EQ(checkPointClass(), error::e_user);
    cancellation::reset();
    EXPECT_FALSE(cancellation::isStopped());

    test::LogCapture log(2);
    cancellation::requestStop(SIGHUP);
    EXPECT_EQ(checkPointClass(), error::e_user);
    EXPECT_NE(log.text().find("(signal number 1)"), std::string::npos) << log.text();
}

TEST_F(CancellationTest, SignalHandlerRequestsStop)
{
    struct sigaction sa = {};
    struct sigaction old = {};
    sa.sa_handler = [](int sig) { cancellation::requestStop(sig); };
    sigaction(SIGUSR1, &sa, &old);
    raise(SIGUSR1);
    sigaction(SIGUSR1, &old, nullptr);
    EXPECT_TRUE(cancellation::takeRequest());
}

} // namespace
