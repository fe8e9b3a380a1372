#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <istream>
#include <pthread.h>
#include <pty.h>
#include <sstream>
#include <streambuf>
#include <string>
#include <termios.h>
#include <thread>
#include <unistd.h>

#include <gtest/gtest.h>

#include "textui/scripted_console.h"
#include "textui/text_dialog.h"

namespace {

// Reads a descriptor the way the standard input's stdio stream does: a read that
// a signal cuts short is the end, not retried.
class OnceReadBuffer : public std::streambuf {
public:
    explicit OnceReadBuffer(int fd) : fd_(fd) {}

protected:
    int_type underflow() override
    {
        const ssize_t got = ::read(fd_, buffer_, sizeof buffer_);
        if (got <= 0)
            return traits_type::eof();
        setg(buffer_, buffer_, buffer_ + got);
        return traits_type::to_int_type(buffer_[0]);
    }

private:
    int fd_;
    char buffer_[256];
};

// A pseudo-terminal whose slave side is the operator's terminal.
class TextTerminal : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(0, ::openpty(&master_, &slave_, nullptr, nullptr, nullptr));
        ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
    }
    void TearDown() override
    {
        ::close(master_);
        ::close(slave_);
    }

    bool echoes() const
    {
        struct termios t;
        return ::tcgetattr(slave_, &t) == 0 && (t.c_lflag & ECHO) != 0;
    }
    // Waits until the reader has switched the echo off.
    void awaitEchoOff() const
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (echoes() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ASSERT_FALSE(echoes());
    }
    void type(const std::string& keys) const
    {
        ASSERT_EQ(static_cast<ssize_t>(keys.size()), ::write(master_, keys.data(), keys.size()));
    }
    // What the terminal has shown of its own accord (the echo).
    std::string shown() const
    {
        std::string text;
        char chunk[256];
        ssize_t got;
        while ((got = ::read(master_, chunk, sizeof chunk)) > 0)
            text.append(chunk, static_cast<std::size_t>(got));
        return text;
    }

    // Runs readPassword on another thread, as `main` drives the terminal.
    template <class Drive>
    std::string readPassword(Drive drive, bool& lost)
    {
        OnceReadBuffer buffer(slave_);
        std::istream in(&buffer);
        std::ostringstream out;
        std::string result;
        lost = false;
        done_ = false;
        std::thread reader([&] {
            try {
                result = TextDialog(textui::Console{&in, &out, slave_}).readPassword("Password", "");
            } catch (const error& e) {
                lost = test::isUserLost(e);
            }
            done_ = true;
        });
        drive(reader);
        // A driver that gave up leaves the reader waiting: Ctrl-D lets it go.
        if (HasFatalFailure())
            type("\x04\x04\x04");
        reader.join();
        return result;
    }

    std::atomic<bool> done_{false};
    int master_ = -1;
    int slave_ = -1;
};

TEST_F(TextTerminal, PasswordIsNotEchoedAndEchoComesBack)
{
    bool lost;
    const std::string result = readPassword(
        [&](std::thread&) {
            awaitEchoOff();
            type("s3cret\ns3cret\n");
        },
        lost);
    EXPECT_EQ("s3cret", result);
    EXPECT_TRUE(echoes());
    EXPECT_EQ(std::string::npos, shown().find("s3cret"));
}

TEST_F(TextTerminal, CtrlDAtTheStartOfTheLineEndsTheSessionWithEchoBack)
{
    bool lost;
    readPassword(
        [&](std::thread&) {
            awaitEchoOff();
            type("\x04");
        },
        lost);
    EXPECT_TRUE(lost);
    EXPECT_TRUE(echoes());
}

void onSignal(int) {}

TEST_F(TextTerminal, ASignalDuringTheReadGivesEchoBack)
{
    // Installed like the wizard's handler: without restarting the read.
    struct sigaction action = {};
    struct sigaction saved = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    ASSERT_EQ(0, ::sigaction(SIGUSR1, &action, &saved));
    bool lost;
    readPassword(
        [&](std::thread& reader) {
            awaitEchoOff();
            // Again until it lands inside the read; the thread is not joined yet.
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
            while (!done_ && std::chrono::steady_clock::now() < deadline) {
                ::pthread_kill(reader.native_handle(), SIGUSR1);
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        },
        lost);
    ::sigaction(SIGUSR1, &saved, nullptr);
    EXPECT_TRUE(lost);
    EXPECT_TRUE(echoes());
}

} // namespace
