#include "textui/echo_off.h"

#include <cerrno>
#include <unistd.h>

namespace {

int setAttributes(int fd, const struct termios& t)
{
    int rc;
    do
        rc = ::tcsetattr(fd, TCSANOW, &t);
    while (rc != 0 && errno == EINTR);
    return rc;
}

} // namespace

textui::EchoOff::EchoOff(int fd) : fd_(fd), active_(false), saved_()
{
    if (fd_ < 0 || ::tcgetattr(fd_, &saved_) != 0)
        return;
    struct termios quiet = saved_;
    // Keeps ISIG: Ctrl-C must still stop the run while a password is asked.
    quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    active_ = setAttributes(fd_, quiet) == 0;
}

textui::EchoOff::~EchoOff()
{
    if (active_)
        setAttributes(fd_, saved_);
}
