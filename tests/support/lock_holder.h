#ifndef BRIM_TESTS_SUPPORT_LOCK_HOLDER_H
#define BRIM_TESTS_SUPPORT_LOCK_HOLDER_H

#include <csignal>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "common/lock.h"

namespace test {

// Another process holding semaphore 0 (one run at a time) of `lockFile` until the
// holder ends; returns once the lock is held.
class LockHolder {
public:
    explicit LockHolder(const std::string& lockFile)
    {
        int fds[2];
        if (pipe(fds) != 0)
            throw std::runtime_error("pipe");
        pid_ = fork();
        if (pid_ == 0) {
            close(fds[0]);
            Lock::closeFile();
            Lock::fileName = lockFile;
            Lock guard(Lock::run, false);
            char c = 'x';
            if (write(fds[1], &c, 1) != 1)
                _exit(1);
            pause();
            _exit(0);
        }
        close(fds[1]);
        char c;
        const bool held = read(fds[0], &c, 1) == 1;
        close(fds[0]);
        if (!held)
            throw std::runtime_error("no lock");
    }
    ~LockHolder()
    {
        kill(pid_, SIGKILL);
        int status;
        waitpid(pid_, &status, 0);
    }

private:
    LockHolder(const LockHolder&) = delete;
    LockHolder& operator=(const LockHolder&) = delete;

    pid_t pid_;
};

} // namespace test

#endif
