#include "progress/child_reaper.h"

#include <cerrno>
#include <csignal>
#include <sys/wait.h>
#include <thread>

#include "common/log.h"
#include "common/private_file.h"
#include "progress/cancellation.h"

int ChildReaper::stopGraceMs = 10000;

namespace {

// How often a blocking wait that watches for stops looks again.
const std::chrono::milliseconds watchInterval(10);

pid_t waitRetrying(pid_t pid, int* status, int options)
{
    pid_t result;
    do {
        result = ::waitpid(pid, status, options);
    } while (result < 0 && errno == EINTR);
    return result;
}

} // namespace

ChildEnd classifyWaitStatus(int status)
{
    ChildEnd end;
    end.status = status;
    if (WIFEXITED(status)) {
        end.number = WEXITSTATUS(status);
    } else {
        end.signalled = true;
        end.number = WTERMSIG(status);
    }
    return end;
}

ChildReaper::ChildReaper(pid_t pid, StopMode mode)
    : pid_(pid), mode_(mode), termSent_(false), killSent_(false)
{
}

bool ChildReaper::watchStops()
{
    return mode_ == stopOnRequest && !killSent_;
}

void ChildReaper::collect(int status)
{
    pid_ = -1;
    end_ = classifyWaitStatus(status);
}

void ChildReaper::waitFailed(int why)
{
    LogRecord(1) << "Warning: cannot wait for process " << pid_ << ": " << systemErrorText(why) << std::endl;
    // Nothing is known of the child's end: count it as a command that did not run.
    collect(127 << 8);
}

bool ChildReaper::poll()
{
    if (reaped())
        return true;
    if (watchStops()) {
        const auto now = std::chrono::steady_clock::now();
        if (!termSent_ && cancellation::takeRequest()) {
            LogRecord(3) << "DEBUG: send SIGTERM to child process because Brimcore Installer was canceled by user."
                         << std::endl;
            ::kill(pid_, SIGTERM);
            termSent_ = true;
            termSentAt_ = now;
        } else if (termSent_ && now - termSentAt_ >= std::chrono::milliseconds(stopGraceMs)) {
            // A child that ignores SIGTERM must not keep a stopped run waiting.
            LogRecord(3) << "DEBUG: child process " << pid_ << " has not ended " << stopGraceMs
                         << " ms after SIGTERM; send SIGKILL." << std::endl;
            ::kill(pid_, SIGKILL);
            killSent_ = true;
        }
    }

    int status = 0;
    const pid_t ended = waitRetrying(pid_, &status, WNOHANG);
    if (ended < 0)
        waitFailed(errno);
    else if (ended == pid_)
        collect(status);
    return reaped();
}

ChildEnd ChildReaper::wait()
{
    while (!reaped()) {
        if (!watchStops()) {
            int status = 0;
            if (waitRetrying(pid_, &status, 0) < 0)
                waitFailed(errno);
            else
                collect(status);
            break;
        }
        if (poll())
            break;
        std::this_thread::sleep_for(watchInterval);
    }
    return end_;
}
