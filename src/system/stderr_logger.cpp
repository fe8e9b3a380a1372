#include <cerrno>
#include <poll.h>
#include <unistd.h>

#include <boost/chrono/duration.hpp>

#include "common/error.h"
#include "common/log.h"
#include "system/system_cmd.h"

int SystemCmd::StderrLogger::graceMs = 3000;

SystemCmd::StderrLogger::StderrLogger(int fd_, int stopFd_) : fd(fd_), stopFd(stopFd_) {}

void SystemCmd::StderrLogger::operator()() const
{
    char buffer[4096];
    for (;;) {
        struct pollfd entries[2] = {{fd, POLLIN, 0}, {stopFd, POLLIN, 0}};
        if (::poll(entries, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        if (entries[1].revents != 0)
            return;
        if (entries[0].revents == 0)
            continue;

        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got > 0) {
            LogRecord(0).writeRaw(buffer, static_cast<std::size_t>(got));
        } else if (got == 0) {
            return;
        } else if (errno != EINTR && errno != EAGAIN) {
            return;
        }
    }
}

void SystemCmd::StderrLogger::join(boost::thread& thread, Pipe& stopPipe, const std::string& lateLine)
{
    if (thread.try_join_for(boost::chrono::milliseconds(graceMs)))
        return;
    LogRecord(3) << lateLine << std::endl;
    try {
        stopPipe.closeIn();
    } catch (const error&) {
    }
    thread.join();
}
