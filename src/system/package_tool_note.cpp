#include "system/package_tool_note.h"

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "common/fd_guard.h"
#include "common/log.h"
#include "common/private_file.h"

namespace packagetool {

namespace {

// The process's start time in clock ticks since boot (field 22 of its stat
// line), and whether it has ended but not been reaped; empty when it is gone.
std::string startTimeOf(pid_t pid, bool& ended)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line))
        return std::string();
    // The command name may hold blanks and parentheses: the fields follow its last ')'.
    const std::string::size_type close = line.rfind(')');
    if (close == std::string::npos)
        return std::string();
    std::istringstream fields(line.substr(close + 1));
    std::string state, field;
    fields >> state;
    ended = state == "Z" || state == "X";
    // Fields 4 to 22 after the state: the start time is the 19th of them.
    for (int i = 0; i < 19 && fields >> field; ++i) {
    }
    return fields ? field : std::string();
}

} // namespace

std::string& notePath()
{
    static std::string path;
    return path;
}

void noteStarted(pid_t pid)
{
    if (notePath().empty() || pid <= 0)
        return;
    bool ended = false;
    const std::string start = startTimeOf(pid, ended);
    const std::string text = std::to_string(pid) + " " + start + "\n";
    // The first tool may come before the run's record has made the directory.
    const std::string::size_type slash = notePath().rfind('/');
    if (slash != std::string::npos && slash > 0)
        ::mkdir(notePath().substr(0, slash).c_str(), 0755);
    const int fd = ::open(notePath().c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        LogRecord(3) << "The package tool's note " << notePath() << " cannot be written: " << systemErrorText(errno)
                     << std::endl;
        return;
    }
    FdGuard guard(fd);
    if (::write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size()))
        LogRecord(3) << "The package tool's note " << notePath() << " cannot be written: " << systemErrorText(errno)
                     << std::endl;
}

bool earlierToolRuns()
{
    if (notePath().empty())
        return false;
    const int fd = ::open(notePath().c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return false;
    FdGuard guard(fd);
    struct stat info;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::geteuid() ||
        (info.st_mode & (S_IWGRP | S_IWOTH)) || info.st_size > 64)
        return false;
    char buffer[65];
    const ssize_t got = ::read(fd, buffer, sizeof buffer - 1);
    if (got <= 0)
        return false;
    std::istringstream text(std::string(buffer, static_cast<std::size_t>(got)));
    long pid = 0;
    std::string start;
    if (!(text >> pid >> start) || pid <= 1 || start.empty())
        return false;
    bool ended = false;
    const std::string now = startTimeOf(static_cast<pid_t>(pid), ended);
    return !ended && now == start;
}

void awaitEarlierTool()
{
    while (earlierToolRuns())
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
}

} // namespace packagetool
