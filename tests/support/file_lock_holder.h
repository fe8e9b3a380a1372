#ifndef BRIM_TESTS_SUPPORT_FILE_LOCK_HOLDER_H
#define BRIM_TESTS_SUPPORT_FILE_LOCK_HOLDER_H

#include <csignal>
#include <stdexcept>
#include <string>

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace test {

// Another process, named `name` (as /proc/<pid>/comm shows it), holding a write
// lock (fcntl F_SETLK, as apt and dpkg take theirs) on the whole of `path`,
// created when missing, until the object goes. Returns once the lock is held.
class FileLockHolder {
public:
    FileLockHolder(const std::string& path, const std::string& name)
    {
        int fds[2];
        if (::pipe(fds) != 0)
            throw std::runtime_error("pipe");
        pid_ = ::fork();
        if (pid_ < 0)
            throw std::runtime_error("fork");
        if (pid_ == 0) {
            // Only async-signal-safe calls: the test program may have threads.
            ::close(fds[0]);
            ::prctl(PR_SET_NAME, name.c_str(), 0, 0, 0);
            const int fd = ::open(path.c_str(), O_RDWR | O_CREAT, 0640);
            struct flock lock = {};
            lock.l_type = F_WRLCK;
            lock.l_whence = SEEK_SET;
            if (fd < 0 || ::fcntl(fd, F_SETLK, &lock) != 0)
                _exit(1);
            const char c = 'x';
            if (::write(fds[1], &c, 1) != 1)
                _exit(1);
            ::pause();
            _exit(0);
        }
        ::close(fds[1]);
        char c;
        const bool held = ::read(fds[0], &c, 1) == 1;
        ::close(fds[0]);
        if (!held) {
            stop();
            throw std::runtime_error("the lock of " + path + " could not be taken");
        }
    }
    ~FileLockHolder() { stop(); }

    pid_t pid() const { return pid_; }

private:
    FileLockHolder(const FileLockHolder&) = delete;
    FileLockHolder& operator=(const FileLockHolder&) = delete;

    void stop()
    {
        if (pid_ <= 0)
            return;
        ::kill(pid_, SIGKILL);
        int status;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
    }

    pid_t pid_;
};

} // namespace test

#endif
