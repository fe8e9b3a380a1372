#include "system/child_process.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include "common/error.h"
#include "common/log.h"
#include "common/messages.h"
#include "common/private_file.h"
#include "common/secret_mask.h"
#include "progress/cancellation.h"
#include "system/forked_child.h"
#include "system/pipe_write.h"

namespace {

const std::size_t chunkSize = 4096;
// After the child has been reaped, everything it wrote sits in the pipe; a pipe
// holds at most this much by default. More can only come from a grandchild.
const std::size_t drainLimit = 1024 * 1024;

void echoBytes(const char* data, std::size_t length)
{
    writeAllToPipe(2, data, length);
}

ssize_t readRetrying(int fd, char* buffer, std::size_t size)
{
    ssize_t n;
    do {
        n = ::read(fd, buffer, size);
    } while (n < 0 && errno == EINTR);
    return n;
}

} // namespace

ChildProcess::ChildProcess(std::istream& input, std::ostream& output, std::ostream& errorOutput)
    : pid_(-1), input_(&input), output_(&output), errorOutput_(&errorOutput), cancellable_(false),
      inputFill_(0), inputPosition_(0), status_(0)
{
}

ChildProcess::~ChildProcess()
{
    closeEnd(errorPipe_.read);
    closeEnd(errorPipe_.write);
    closeEnd(outputPipe_.read);
    closeEnd(outputPipe_.write);
    closeEnd(inputPipe_.read);
    closeEnd(inputPipe_.write);
}

void ChildProcess::closeEnd(int& fd)
{
    if (fd != -1)
        ::close(fd);
    fd = -1;
}

void ChildProcess::createPipe(Ends& ends)
{
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0)
        throw error(error::e_system, error::r_none, 0, error::su_maybe) << Messages::getMessage("err_exec_pipefail");
    ends.read = fds[0];
    ends.write = fds[1];
}

ChildProcess::Handle ChildProcess::start(const std::string& command, std::istream& input, std::ostream& output,
                                         std::ostream& errorOutput)
{
    Handle child(new ChildProcess(input, output, errorOutput));
    LogRecord(3) << "Impl" << ": " << maskUrlCredentials(command) << std::endl;

    createPipe(child->inputPipe_);
    createPipe(child->outputPipe_);
    createPipe(child->errorPipe_);

    const ShellExec shell("sh", command, ShellExec::cLocale);
    const int childIn = child->inputPipe_.read;
    const int childOut = child->outputPipe_.write;
    const int childErr = child->errorPipe_.write;

    const pid_t pid = forkOrThrow();
    if (pid == 0) {
        // Every other descriptor is close-on-exec and goes with the exec.
        if (!childRedirect(childIn, 0) || !childRedirect(childOut, 1) || !childRedirect(childErr, 2))
            childFail("dup2: ", errno, "\n", 255);
        shell.exec();
        childFail("execl: ", errno, "\n", 255);
    }

    child->pid_ = pid;
    // Our copies of the child's ends would keep the pipes from ever ending.
    closeEnd(child->inputPipe_.read);
    closeEnd(child->outputPipe_.write);
    closeEnd(child->errorPipe_.write);
    // A child that reads nothing must not block the loop that collects its output.
    const int flags = ::fcntl(child->inputPipe_.write, F_GETFL);
    if (flags >= 0)
        ::fcntl(child->inputPipe_.write, F_SETFL, flags | O_NONBLOCK);
    return child;
}

void ChildProcess::close(Handle& handle)
{
    handle.reset();
}

void ChildProcess::setCancellable(bool cancellable)
{
    cancellable_ = cancellable;
}

void ChildProcess::feedInput(bool echo)
{
    if (inputFill_ <= inputPosition_) {
        if (!input_->good()) {
            closeEnd(inputPipe_.write);
            return;
        }
        input_->read(inputBuffer_, chunkSize);
        const std::size_t got = static_cast<std::size_t>(input_->gcount());
        if (got == 0 && !input_->good()) {
            closeEnd(inputPipe_.write);
            return;
        }
        inputFill_ = got;
        inputPosition_ = 0;
    }
    if (inputFill_ <= inputPosition_)
        return;

    const ssize_t written = writeToPipe(inputPipe_.write, inputBuffer_ + inputPosition_, inputFill_ - inputPosition_);
    if (written < 0) {
        if (errno != EAGAIN)
            closeEnd(inputPipe_.write);
        return;
    }
    if (echo)
        echoBytes(inputBuffer_ + inputPosition_, static_cast<std::size_t>(written));
    inputPosition_ += static_cast<std::size_t>(written);
}

bool ChildProcess::readChunk(int& fd, std::ostream& target, bool echo)
{
    char buffer[chunkSize];
    const ssize_t got = readRetrying(fd, buffer, sizeof buffer);
    if (got <= 0) {
        closeEnd(fd);
        return false;
    }
    target.write(buffer, got);
    if (echo)
        echoBytes(buffer, static_cast<std::size_t>(got));
    return true;
}

void ChildProcess::drainAfterEnd(bool echo)
{
    // Takes what is there without waiting: a background process of the command
    // may hold the pipes open for as long as it likes.
    struct Source {
        int* fd;
        std::ostream* target;
    };
    const Source sources[] = {{&outputPipe_.read, output_}, {&errorPipe_.read, errorOutput_}};
    for (const Source& source : sources) {
        std::size_t drained = 0;
        while (*source.fd != -1 && drained < drainLimit) {
            struct pollfd entry = {*source.fd, POLLIN, 0};
            if (::poll(&entry, 1, 0) <= 0 || entry.revents == 0)
                break;
            if (!readChunk(*source.fd, *source.target, echo))
                break;
            drained += chunkSize;
        }
    }
}

int ChildProcess::reaped(int status)
{
    pid_ = -1;
    status_ = status;
    return status;
}

int ChildProcess::waitFailed(int why)
{
    LogRecord(1) << "Warning: cannot wait for process " << pid_ << ": " << systemErrorText(why) << std::endl;
    // Nothing is known of the child's end: count it as a command that did not run.
    return reaped(127 << 8);
}

int ChildProcess::wait(bool echo)
{
    if (pid_ == -1)
        return status_;
    inputFill_ = 0;
    inputPosition_ = 0;

    for (;;) {
        // A cancellable child is watched on: it may have closed its output and
        // still need the SIGTERM of a stop request.
        if (!cancellable_ && inputPipe_.write == -1 && outputPipe_.read == -1 && errorPipe_.read == -1) {
            int status = 0;
            if (waitRetrying(pid_, &status, 0) < 0)
                return waitFailed(errno);
            return reaped(status);
        }

        struct pollfd entries[3] = {
            {inputPipe_.write, POLLOUT, 0}, {outputPipe_.read, POLLIN, 0}, {errorPipe_.read, POLLIN, 0}};
        if (::poll(entries, 3, 1) < 0) {
            for (struct pollfd& entry : entries)
                entry.revents = 0;
        }

        if (inputPipe_.write != -1 && (entries[0].revents & POLLOUT))
            feedInput(echo);
        if (inputPipe_.write != -1 && (entries[0].revents & (POLLHUP | POLLERR)))
            closeEnd(inputPipe_.write);
        if (outputPipe_.read != -1 && (entries[1].revents & (POLLIN | POLLHUP | POLLERR)))
            readChunk(outputPipe_.read, *output_, echo);
        if (errorPipe_.read != -1 && (entries[2].revents & (POLLIN | POLLHUP | POLLERR)))
            readChunk(errorPipe_.read, *errorOutput_, echo);

        if (cancellable_ && cancellation::takeRequest()) {
            LogRecord(3) << "DEBUG: send SIGTERM to child process because Brimcore Installer was canceled by user."
                         << std::endl;
            ::kill(pid_, SIGTERM);
        }

        int status = 0;
        const pid_t ended = waitRetrying(pid_, &status, WNOHANG);
        if (ended < 0)
            return waitFailed(errno);
        if (ended == pid_) {
            drainAfterEnd(echo);
            return reaped(status);
        }
    }
}
