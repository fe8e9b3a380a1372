#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <string>
#include <unistd.h>

#include "common/error.h"
#include "support/failure.h"
#include "system/pipe.h"
#include "system/pipe_write.h"

namespace {

bool closeOnExec(int fd)
{
    return (fcntl(fd, F_GETFD) & FD_CLOEXEC) != 0;
}

TEST(Pipe, EndsAreCloseOnExecAndCarryData)
{
    Pipe pipe;
    EXPECT_TRUE(closeOnExec(pipe.in()));
    EXPECT_TRUE(closeOnExec(pipe.out()));
    ASSERT_EQ(3, write(pipe.in(), "abc", 3));
    char buffer[4] = {};
    ASSERT_EQ(3, read(pipe.out(), buffer, sizeof buffer));
    EXPECT_EQ("abc", std::string(buffer));
}

TEST(Pipe, ClosedEndIsAnInternalError)
{
    Pipe pipe;
    pipe.closeIn();
    pipe.closeIn(); // a second close does nothing

    error e;
    EXPECT_EQ("Pipe: in() end is already closed\n", test::failureOf([&] { pipe.in(); }, &e));
    EXPECT_EQ(error::e_internal, e.getClass());
    EXPECT_EQ(error::su_need, e.getSupport());
    // The read end now sees the end of data.
    char c;
    EXPECT_EQ(0, read(pipe.out(), &c, 1));

    pipe.closeOut();
    EXPECT_EQ("Pipe: out() end is already closed\n", test::failureOf([&] { pipe.out(); }));
}

TEST(Pipe, ReleasedEndIsLeftOpenForItsNewOwner)
{
    int released;
    {
        Pipe pipe;
        released = pipe.releaseOut();
        EXPECT_EQ("Pipe: out() end is already closed\n", test::failureOf([&] { pipe.out(); }));
    }
    EXPECT_NE(-1, fcntl(released, F_GETFD));
    close(released);
}

TEST(PipeWrite, WriteWithoutReaderFailsWithoutSignal)
{
    Pipe pipe;
    pipe.closeOut();
    const std::string data(100000, 'x');

    errno = 0;
    EXPECT_EQ(-1, writeToPipe(pipe.in(), data.data(), data.size()));
    EXPECT_EQ(EPIPE, errno);
    EXPECT_FALSE(writeAllToPipe(pipe.in(), data.data(), data.size()));

    // The signal was consumed and the mask is as it was.
    sigset_t pending;
    sigpending(&pending);
    EXPECT_FALSE(sigismember(&pending, SIGPIPE));
    sigset_t mask;
    pthread_sigmask(SIG_SETMASK, nullptr, &mask);
    EXPECT_FALSE(sigismember(&mask, SIGPIPE));
}

TEST(PipeWrite, StreamWritesEverythingAndSurvivesAGoneReader)
{
    Pipe pipe;
    FILE* stream = openPipeWriteStream(pipe.releaseIn());
    ASSERT_NE(nullptr, stream);
    fputs("hello\n", stream);
    fflush(stream);
    char buffer[16] = {};
    ASSERT_EQ(6, read(pipe.out(), buffer, sizeof buffer));
    EXPECT_EQ("hello\n", std::string(buffer));

    pipe.closeOut();
    const std::string data(100000, 'x');
    fwrite(data.data(), 1, data.size(), stream);
    fflush(stream);
    EXPECT_TRUE(ferror(stream));
    fclose(stream);
}

} // namespace
