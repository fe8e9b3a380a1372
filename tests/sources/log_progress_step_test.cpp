#include <string>

#include <gtest/gtest.h>

#include "progress/progress.h"
#include "progress/progress_record.h"
#include "progress/status_test_env.h"
#include "sources/log_progress_step.h"
#include "support/log_capture.h"

namespace {

TEST(LogProgressStep, StoresTheStepAndShowsItsTextOnTheConsole)
{
    test::StatusTestEnv env;
    Progress().stage(1, 3);
    test::LogCapture console(0);

    logProgressStep("check_system_packages", "Checking for installed packages... ");

    ProgressShm shm;
    EXPECT_EQ(shm.data()->step, 1u);
    EXPECT_EQ(fieldText(shm.data()->stepId), "check_system_packages");
    EXPECT_EQ(fieldText(shm.data()->stepText), "Checking for installed packages... ");
    EXPECT_EQ(console.text(), "Checking for installed packages... \n");
}

} // namespace
