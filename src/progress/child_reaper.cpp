#include "progress/child_reaper.h"

#include <cerrno>
#include <csignal>
#include <sys/wait.h>
#include <thread>

#include "common/log.h"
#include "common/private_file.h"
#include "progress/cancellation.h"
#include "progress/group_members.h"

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

ChildReaper::ChildReaper(pid_t pid, StopMode mode, Target target)
    : pid_(pid), mode_(mode), target_(target), collected_(false), done_(false), stopSent_(false), killSent_(false)
{
}

void ChildReaper::collect(int status)
{
    collected_ = true;
    collectedAt_ = std::chrono::steady_clock::now();
    end_ = classifyWaitStatus(status);
}

void ChildReaper::waitFailed(int why)
{
    LogRecord(1) << "Warning: cannot wait for process " << pid_ << ": " << systemErrorText(why) << std::endl;
    // Nothing is known of the child's end: count it as a command that did not run.
    collect(127 << 8);
    done_ = true;
}

void ChildReaper::send(int number)
{
    if (target_ == wholeGroup)
        ::kill(-pid_, number);
    else if (!collected_) // once collected, the number may belong to another process
        ::kill(pid_, number);
}

void ChildReaper::sendStop(const char* why)
{
    const bool packageTool = mode_ == stopPackageTool;
    LogRecord(3) << "DEBUG: send " << (packageTool ? "SIGINT" : "SIGTERM") << " to child process" << why
                 << std::endl;
    if (mode_ == stopRpmTool) {
        if (!collected_)
            ::kill(pid_, SIGTERM);
    } else {
        send(packageTool ? SIGINT : SIGTERM);
    }
    stopSent_ = true;
    stopSentAt_ = std::chrono::steady_clock::now();
}

void ChildReaper::watchStops()
{
    if (!stopSent_) {
        if (mode_ != ignoreStops && cancellation::takeRequest())
            sendStop(" because Brimcore Installer was canceled by user.");
        return;
    }
    if (killSent_)
        return;
    const std::chrono::milliseconds grace(stopGraceMs);
    const auto now = std::chrono::steady_clock::now();
    if (mode_ == stopPackageTool || mode_ == stopRpmTool) {
        // The tool is never killed; once it has ended, its transaction is over,
        // and what it left running in its group is treated like any command.
        if (!collected_ || now - collectedAt_ < grace)
            return;
        LogRecord(3) << "DEBUG: processes of package tool " << pid_ << " are still there " << stopGraceMs
                     << " ms after it ended; send SIGKILL." << std::endl;
    } else {
        if (now - stopSentAt_ < grace)
            return;
        // A command that ignores SIGTERM must not keep a stopped run waiting.
        LogRecord(3) << "DEBUG: child process " << pid_ << " has not ended " << stopGraceMs
                     << " ms after SIGTERM; send SIGKILL." << std::endl;
    }
    send(SIGKILL);
    killSent_ = true;
}

bool ChildReaper::groupLingers()
{
    if (target_ != wholeGroup || !stopSent_)
        return false;
    // Processes of the group whose parent ended before them may have become
    // ours (this process as init or subreaper); as zombies they would linger.
    int status = 0;
    while (waitRetrying(-pid_, &status, WNOHANG) > 0) {
    }
    return groupHasLiveMember(pid_);
}

bool ChildReaper::poll()
{
    if (done_)
        return true;
    watchStops();
    if (!collected_) {
        int status = 0;
        const pid_t ended = waitRetrying(pid_, &status, WNOHANG);
        if (ended < 0)
            waitFailed(errno);
        else if (ended == pid_)
            collect(status);
    }
    if (collected_ && !groupLingers())
        done_ = true;
    return done_;
}

ChildEnd ChildReaper::wait()
{
    while (!done_) {
        if (mode_ == ignoreStops && !stopSent_ && !collected_) {
            // Nothing to watch for but the child's end.
            int status = 0;
            if (waitRetrying(pid_, &status, 0) < 0)
                waitFailed(errno);
            else
                collect(status);
            continue;
        }
        if (poll())
            break;
        std::this_thread::sleep_for(watchInterval);
    }
    return end_;
}

ChildEnd ChildReaper::stopAndWait()
{
    if (!done_ && !stopSent_ && !collected_)
        sendStop(" that can no longer be served.");
    return wait();
}
