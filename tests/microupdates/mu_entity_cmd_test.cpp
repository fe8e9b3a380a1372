#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "microupdates/mu_entity_cmd.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

TEST(MUEntityCmd, SucceedsOnlyOnExitStatusZero)
{
    const struct {
        const char* command;
        int status;
    } cases[] = {
        {"echo done", MUEntity::ST_APPLIED},
        {"echo warning >&2; exit 0", MUEntity::ST_APPLIED},
        {"echo out; exit 1", MUEntity::ST_FAILED},
        {"/no/such/program", MUEntity::ST_FAILED},
        {"kill -9 $$", MUEntity::ST_FAILED},
        {"read line && exit 3; exit 0", MUEntity::ST_APPLIED}, // input ends at once
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        test::LogCapture log(3);
        MUEntityCmd cmd(c.command);
        EXPECT_EQ(cmd.status, MUEntity::ST_NEW);
        cmd.prepare();
        EXPECT_EQ(cmd.status, MUEntity::ST_READY);
        cmd.apply();
        EXPECT_EQ(cmd.status, c.status);
        EXPECT_NE(log.text().find(std::string("Executing     ") + c.command), std::string::npos);
    }
}

TEST(MUEntityCmd, OutputIsLoggedInTheCLocale)
{
    test::LogCapture log(3);
    MUEntityCmd cmd("echo \"out $LC_ALL\"; echo \"err $LANG\" >&2");
    cmd.prepare();
    cmd.apply();
    EXPECT_EQ(cmd.status, MUEntity::ST_APPLIED);
    EXPECT_NE(log.text().find("out C\nerr C\n"), std::string::npos);
}

TEST(MUEntityCmd, ACommandOverItsTimeLimitIsKilledAndFails)
{
    test::TempDir dir;
    test::LogCapture log(3);
    const std::string marker = dir.file("late");
    // Also with its output closed, so nothing but the clock ends the wait; and
    // with the work in a subshell, which the kill must reach as well.
    for (const std::string& command : {"sleep 5; touch " + marker, "exec >&- 2>&-; sleep 5; touch " + marker,
                                       "(sleep 1; touch " + marker + ") & wait"}) {
        SCOPED_TRACE(command);
        MUEntityCmd cmd(command, 300);
        cmd.prepare();
        const auto started = std::chrono::steady_clock::now();
        cmd.apply();
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10));
        EXPECT_EQ(cmd.status, MUEntity::ST_FAILED);
        EXPECT_FALSE(boost::filesystem::exists(marker));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    EXPECT_FALSE(boost::filesystem::exists(marker)) << "a process of a killed command went on";
    EXPECT_NE(log.text().find("and was killed"), std::string::npos);
}
