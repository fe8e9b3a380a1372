#include <gtest/gtest.h>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

#include "progress/group_members.h"
#include "support/process_group.h"

namespace {

// A child leading a group of its own that has ended (a zombie until reaped)
// or goes on running.
pid_t groupLeader(bool running)
{
    return test::forkSignalledChild([](bool) { setpgid(0, 0); }, false, running);
}

TEST(GroupMembers, OnlyProcessesThatHaveNotEndedCount)
{
    const pid_t live = groupLeader(true);
    const pid_t ended = groupLeader(false);
    ASSERT_GT(live, 0);
    ASSERT_GT(ended, 0);
    // The ended leader is a zombie until reaped: the group exists, nobody runs in it.
    siginfo_t info = {};
    ASSERT_EQ(0, waitid(P_PID, static_cast<id_t>(ended), &info, WEXITED | WNOWAIT));
    EXPECT_EQ(0, kill(-ended, 0));

    EXPECT_TRUE(groupHasLiveMember(live));
    EXPECT_FALSE(groupHasLiveMember(ended));

    kill(live, SIGKILL);
    waitpid(live, nullptr, 0);
    waitpid(ended, nullptr, 0);
    EXPECT_FALSE(groupHasLiveMember(live));
}

} // namespace
