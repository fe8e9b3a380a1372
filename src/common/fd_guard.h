#ifndef BRIM_COMMON_FD_GUARD_H
#define BRIM_COMMON_FD_GUARD_H

#include <unistd.h>

// Owns a file descriptor (or -1) and closes it when destroyed, unless it was
// released to a new owner first. Not copyable.
class FdGuard {
public:
    explicit FdGuard(int fd) : fd_(fd) {}
    ~FdGuard() { reset(-1); }
    FdGuard(const FdGuard&) = delete;
    FdGuard& operator=(const FdGuard&) = delete;

    int get() const { return fd_; }
    // Closes the descriptor held so far and takes `fd`.
    void reset(int fd)
    {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = fd;
    }
    // Hands the descriptor over without closing it.
    int release()
    {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }

private:
    int fd_;
};

#endif
