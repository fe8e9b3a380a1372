#ifndef BRIM_TESTS_SUPPORT_PEER_PROCESS_H
#define BRIM_TESTS_SUPPORT_PEER_PROCESS_H

#include <cerrno>
#include <chrono>
#include <csignal>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace test {

// A real server program run beside a test (an FTP server, a proxy): started
// with an argument vector, its standard output readable through a pipe, its
// standard error appended to `errorFile`; ended with SIGTERM (then SIGKILL)
// when the object goes.
class PeerProcess {
public:
    PeerProcess(const std::vector<std::string>& argv, const std::string& errorFile)
    {
        int out[2];
        if (::pipe2(out, O_CLOEXEC) != 0)
            throw std::runtime_error("pipe2 failed");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_addopen(&actions, 2, errorFile.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        std::vector<char*> args;
        for (const std::string& word : argv)
            args.push_back(const_cast<char*>(word.c_str()));
        args.push_back(nullptr);
        const int failed = ::posix_spawn(&pid_, args[0], &actions, nullptr, args.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(out[1]);
        if (failed != 0) {
            ::close(out[0]);
            throw std::runtime_error("cannot start " + argv.at(0));
        }
        output_ = out[0];
    }
    ~PeerProcess()
    {
        ::kill(pid_, SIGTERM);
        int status = 0;
        for (int i = 0; i < 300; ++i) {
            if (::waitpid(pid_, &status, WNOHANG) != 0)
                break;
            if (i == 299) {
                ::kill(pid_, SIGKILL);
                ::waitpid(pid_, &status, 0);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        ::close(output_);
    }

    // One line of the program's standard output, or "" when none came in time.
    std::string readLine(std::chrono::milliseconds limit)
    {
        std::string line;
        const std::chrono::steady_clock::time_point end = std::chrono::steady_clock::now() + limit;
        for (;;) {
            const long left =
                std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now()).count();
            pollfd p = {output_, POLLIN, 0};
            if (left <= 0 || ::poll(&p, 1, static_cast<int>(left)) <= 0)
                return "";
            char c;
            if (::read(output_, &c, 1) != 1)
                return "";
            if (c == '\n')
                return line;
            line += c;
        }
    }

    bool running() const { return ::waitpid(pid_, nullptr, WNOHANG) == 0; }
    pid_t pid() const { return pid_; }

private:
    PeerProcess(const PeerProcess&) = delete;
    PeerProcess& operator=(const PeerProcess&) = delete;
    pid_t pid_ = -1;
    int output_ = -1;
};

} // namespace test

#endif
