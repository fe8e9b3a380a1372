#include <gtest/gtest.h>

#include "common/tee_log.h"
#include "support/log_capture.h"

namespace {

TEST(TeeLogTest, NegativeLevelWritesOnlyTheReportBuffer)
{
    errorreport::takeBuffer();
    test::LogCapture log(3);
    TeeLog target(-1);
    target << "ERROR: " << std::string() << 5 << std::endl;
    EXPECT_EQ(log.text(), "");
    EXPECT_EQ(errorreport::takeBuffer(), "ERROR: 5\n");
    EXPECT_EQ(errorreport::bufferText(), "");
}

TEST(TeeLogTest, LevelledTargetLogsEachPieceAsItsOwnStatement)
{
    errorreport::takeBuffer();
    test::LogCapture log(1);
    TeeLog(1) << "abc" << std::string();
    TeeLog(2) << "hidden";
    EXPECT_EQ(log.text(), "abc~empty");
    EXPECT_EQ(errorreport::takeBuffer(), "abchidden");
}

} // namespace
