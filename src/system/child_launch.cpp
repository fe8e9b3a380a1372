#include "system/child_launch.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include "common/error.h"
#include "common/error_kinds.h"
#include "common/log.h"
#include "common/messages.h"
#include "common/private_file.h"
#include "system/child_guard.h"
#include "system/package_tool_note.h"
#include "system/pipe.h"
#include "system/secret_free_environment.h"

extern char** environ;

namespace {

bool hasName(const char* entry, const char* name)
{
    const std::size_t length = std::strlen(name);
    return std::strncmp(entry, name, length) == 0 && entry[length] == '=';
}

std::size_t countOf(char** entries)
{
    std::size_t count = 0;
    while (entries && entries[count])
        ++count;
    return count;
}

// What a forked child of this multi-threaded program may do before exec: only
// async-signal-safe calls, no allocation, no lock, no exception. So everything
// it needs is built here, in the parent, before the fork.
class Prepared {
public:
    explicit Prepared(const ChildLaunch& launch)
        : launch_(launch),
          guarded_(!launch.detached && launch.ownProcessGroup && !launch.ownSession)
    {
        if (guarded_) {
            guard_ = planChildGuard();
            guard_.note = launch.successNote.empty() ? nullptr : &launch_.successNote;
        }
        if (launch.argv.empty() || launch.program.empty())
            throw internalError(__FILE__, __LINE__);
        const long highest = ::sysconf(_SC_OPEN_MAX);
        highestDescriptor_ = highest > 0 && highest < 65536 ? static_cast<int>(highest) : 65536;
        std::vector<std::string>::size_type argc = launch.argv.size();
        strings_ = launch.argv;
        const bool cLocale = launch.environment != ChildLaunch::inheritEnvironment;
        const std::vector<std::string> environment = launch.environment == ChildLaunch::cLocaleNoSecrets
                                                         ? secretFreeEnvironment(environ)
                                                         : std::vector<std::string>(environ, environ + countOf(environ));
        for (const std::string& entry : environment) {
            if (cLocale && (hasName(entry.c_str(), "LC_ALL") || hasName(entry.c_str(), "LANG")))
                continue;
            strings_.push_back(entry);
        }
        if (cLocale) {
            strings_.push_back("LC_ALL=C");
            strings_.push_back("LANG=C");
        }
        // The strings no longer move once every one is in place.
        for (std::size_t i = 0; i < strings_.size(); ++i)
            (i < argc ? argv_ : envp_).push_back(&strings_[i][0]);
        argv_.push_back(nullptr);
        envp_.push_back(nullptr);
    }

    // In the child only; never returns.
    [[noreturn]] void run(int report) const
    {
        // Redirected first, so that a failure line goes where the caller asked.
        if (!redirect(launch_.input, 0) || !redirect(launch_.output, 1) || !redirect(launch_.errorOutput, 2))
            fail(launch_.setupFailure, report);
        // Close-on-exec rather than closed: the report pipe serves until the exec.
        if (!closeOthersOnExec())
            fail(launch_.setupFailure, report);
        if (!launch_.directory.empty() && ::chdir(launch_.directory.c_str()) != 0)
            fail(launch_.setupFailure, report);
        // Before the exec, which startChild waits for: the group exists once it returns.
        if (launch_.ownSession ? ::setsid() < 0 : launch_.ownProcessGroup && ::setpgid(0, 0) != 0)
            fail(launch_.setupFailure, report);
        // The group's leader stays as the command's guard; its child goes on here.
        if (guarded_ && enterChildGuard(guard_) != 0)
            fail(launch_.setupFailure, report);
        // Leave at once so that the program is nobody's child to wait for.
        if (launch_.detached && ::fork() != 0)
            ::_exit(0);
        // glibc's PATH search works in a stack buffer: nothing is allocated here.
        ::execvpe(launch_.program.c_str(), argv_.data(), envp_.data());
        fail(launch_.execFailure, report);
    }

private:
    static void write(int fd, const char* text)
    {
        std::size_t length = std::strlen(text);
        while (length > 0) {
            const ssize_t written = ::write(fd, text, length);
            if (written < 0 && errno == EINTR)
                continue;
            if (written <= 0)
                return;
            text += written;
            length -= static_cast<std::size_t>(written);
        }
    }

    // Makes `from` the descriptor `to`, inherited across exec.
    static bool redirect(int from, int to)
    {
        if (from < 0)
            return true;
        if (from == to) {
            // dup2 onto itself would keep the close-on-exec flag.
            const int flags = ::fcntl(to, F_GETFD);
            return flags >= 0 && ::fcntl(to, F_SETFD, flags & ~FD_CLOEXEC) == 0;
        }
        int result;
        do {
            result = ::dup2(from, to);
        } while (result < 0 && errno == EINTR);
        return result >= 0;
    }

    // Marks every descriptor above 2 but the kept one close-on-exec.
    bool closeOthersOnExec() const
    {
        if (::close_range(3, ~0U, CLOSE_RANGE_CLOEXEC) != 0) {
            // A kernel before 5.11: one by one, as far as any can be open.
            for (int fd = 3; fd <= highestDescriptor_; ++fd) {
                const int flags = ::fcntl(fd, F_GETFD);
                if (flags >= 0 && (flags & FD_CLOEXEC) == 0)
                    ::fcntl(fd, F_SETFD, flags | FD_CLOEXEC);
            }
        }
        const int kept = launch_.keptDescriptor;
        if (kept < 0)
            return true;
        const int flags = ::fcntl(kept, F_GETFD);
        return flags >= 0 && ::fcntl(kept, F_SETFD, flags & ~FD_CLOEXEC) == 0;
    }

    [[noreturn]] void fail(const ChildLaunch::FailureLine& line, int report) const
    {
        const int why = errno;
        // Unlike strerror, this reads a constant table: safe after fork.
        const char* text = strerrordesc_np(why);
        write(2, line.before.c_str());
        write(2, text ? text : "Unknown error");
        write(2, line.after.c_str());
        if (::write(report, &why, sizeof why) < 0) {
            // the parent then only sees the exit status
        }
        ::_exit(launch_.failureStatus);
    }

    const ChildLaunch& launch_;
    const bool guarded_;
    ChildGuardPlan guard_;
    int highestDescriptor_ = 0;
    std::vector<std::string> strings_;
    std::vector<char*> argv_;
    std::vector<char*> envp_;
};

// The errno a child sent before giving up; 0 when the exec succeeded (the
// close-on-exec write end closed without a word).
int readStartError(int fd)
{
    int why = 0;
    ssize_t got;
    do {
        got = ::read(fd, &why, sizeof why);
    } while (got < 0 && errno == EINTR);
    return got == static_cast<ssize_t>(sizeof why) ? why : 0;
}

} // namespace

ChildLaunch::ChildLaunch(const std::vector<std::string>& argv_) : argv(argv_)
{
    if (!argv.empty())
        program = argv[0];
    const std::string prefix = program + ": ";
    setupFailure = {prefix, "\n"};
    execFailure = {prefix, "\n"};
}

ChildLaunch ChildLaunch::shell(const std::string& command, const char* argv0)
{
    ChildLaunch launch({argv0, "-c", command});
    launch.program = "/bin/sh";
    return launch;
}

pid_t startChild(const ChildLaunch& launch, int* startError)
{
    const Prepared prepared(launch);
    Pipe report;
    const int reportEnd = report.in();

    const pid_t pid = ::fork();
    if (pid < 0) {
        const int why = errno;
        LogRecord(1) << Messages::getMessage("err_exec_forkfail") << " (" << systemErrorText(why) << ")."
                     << std::endl;
        errno = why;
        throw error(errkind::spawn_failed) << Messages::getMessage("err_exec_forkfail");
    }
    if (pid == 0)
        prepared.run(reportEnd);

    report.closeIn();
    const int why = readStartError(report.out());
    if (startError)
        *startError = why;
    // A package tool outlives a killed installer: the next run waits for it.
    if ((launch.ownSession || launch.packageTool) && !launch.detached && why == 0)
        packagetool::noteStarted(pid);
    return pid;
}
