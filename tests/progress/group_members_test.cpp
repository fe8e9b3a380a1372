#include <gtest/gtest.h>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

#include "progress/group_members.h"

namespace {

// A child leading a group of its own that has ended (a zombie until reaped)
// or goes on running.
pid_t groupLeader(bool running)
{
    int ready[2];
    if (pipe(ready) != 0)
        return -1;
    const pid_t pid = fork();
    if (pid == 0) {
        setpgid(0, 0);
        if (write(ready[1], "r", 1) != 1 || !running)
            _exit(0);
        for (;;)
            pause();
    }
    close(ready[1]);
    char word;
    const bool started = read(ready[0], &word, 1) == 1;
    close(ready[0]);
    return started ? pid : -1;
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
