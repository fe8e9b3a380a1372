#include "system/child_process.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include "common/error.h"
#include "common/error_kinds.h"
#include "common/log.h"
#include "common/messages.h"
#include "common/secret_mask.h"
#include "system/pipe_write.h"

namespace {

const std::size_t chunkSize = 4096;
// After the child has been reaped, everything it wrote sits in the pipe; a pipe
// holds at most this much by default. More can only come from a grandchild.
const std::size_t drainLimit = 1024 * 1024;
// A file gives no sign when it grows: the loop looks again after this long.
const int followCycleMs = 10;
// What one look at the files takes at most, so that a command writing without
// pause does not keep the loop from a stop request or the child's end.
const std::size_t followLimit = 16 * chunkSize;

void echoBytes(const char* data, std::size_t length)
{
    writeAllToPipe(2, data, length);
}

// Copies what `file` got since the last read, up to `limit` bytes, into
// `target` (and descriptor 2 with `echo`); returns how much it took.
std::size_t takeFrom(FollowedOutput& file, std::ostream& target, bool echo, std::size_t limit)
{
    char buffer[chunkSize];
    std::size_t taken = 0;
    while (taken < limit) {
        const ssize_t got = file.readNew(buffer, std::min(sizeof buffer, limit - taken));
        if (got <= 0)
            break;
        target.write(buffer, got);
        if (echo)
            echoBytes(buffer, static_cast<std::size_t>(got));
        taken += static_cast<std::size_t>(got);
    }
    return taken;
}

// Everything the child wrote is in the file once it has ended: taken up to
// what the file holds now, as a background process of the command may go on
// writing.
void drainFile(FollowedOutput& file, std::ostream& target, bool echo)
{
    const off_t end = file.written();
    if (end > file.offset())
        takeFrom(file, target, echo, static_cast<std::size_t>(end - file.offset()));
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
    : pid_(-1), input_(&input), output_(&output), errorOutput_(&errorOutput), inputFill_(0), inputPosition_(0)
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
        throw error(errkind::spawn_failed) << Messages::getMessage("err_exec_pipefail");
    ends.read = fds[0];
    ends.write = fds[1];
}

ChildLaunch ChildProcess::shellLaunch(const std::string& command, ChildLaunch::Environment environment)
{
    LogRecord(3) << "Impl" << ": " << maskUrlCredentials(command) << std::endl;
    ChildLaunch launch = ChildLaunch::shell(command);
    launch.environment = environment;
    // 255: the callers read it as "the command could not be executed".
    launch.setupFailure = {"dup2: ", "\n"};
    launch.execFailure = {"execl: ", "\n"};
    launch.failureStatus = 255;
    return launch;
}

ChildProcess::Handle ChildProcess::start(const std::string& command, std::istream& input, std::ostream& output,
                                         std::ostream& errorOutput, Collection collection)
{
    return start(shellLaunch(command, ChildLaunch::cLocale), input, output, errorOutput, collection);
}

ChildProcess::Handle ChildProcess::start(ChildLaunch launch, std::istream& input, std::ostream& output,
                                         std::ostream& errorOutput, Collection collection)
{
    Handle child(new ChildProcess(input, output, errorOutput));
    createPipe(child->inputPipe_);
    launch.input = child->inputPipe_.read;
    if (collection == throughFiles) {
        child->outputFile_.reset(new FollowedOutput);
        if (&errorOutput != &output)
            child->errorFile_.reset(new FollowedOutput);
        launch.output = child->outputFile_->descriptor();
        launch.errorOutput = (child->errorFile_ ? child->errorFile_ : child->outputFile_)->descriptor();
    } else {
        createPipe(child->outputPipe_);
        createPipe(child->errorPipe_);
        launch.output = child->outputPipe_.write;
        launch.errorOutput = child->errorPipe_.write;
    }
    child->pid_ = startChild(launch, &child->startError_);
    if (launch.ownProcessGroup || launch.ownSession)
        child->target_ = ChildReaper::wholeGroup;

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
    stopMode_ = cancellable ? ChildReaper::stopOnRequest : ChildReaper::ignoreStops;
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

bool ChildProcess::followFiles(bool echo)
{
    const bool output = outputFile_ && takeFrom(*outputFile_, *output_, echo, followLimit) > 0;
    const bool errors = errorFile_ && takeFrom(*errorFile_, *errorOutput_, echo, followLimit) > 0;
    return output || errors;
}

void ChildProcess::drainAfterEnd(bool echo)
{
    if (outputFile_)
        drainFile(*outputFile_, *output_, echo);
    if (errorFile_)
        drainFile(*errorFile_, *errorOutput_, echo);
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

int ChildProcess::reaped()
{
    pid_ = -1;
    return reaper_->end().status;
}

int ChildProcess::wait(bool echo)
{
    if (reaper_ && reaper_->reaped())
        return reaper_->end().status;
    reaper_.reset(new ChildReaper(pid_, stopMode_, target_));
    inputFill_ = 0;
    inputPosition_ = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeLimitMs_);

    for (;;) {
        if (inputPipe_.write == -1 && outputPipe_.read == -1 && errorPipe_.read == -1 && !outputFile_ &&
            timeLimitMs_ <= 0) {
            reaper_->wait();
            return reaped();
        }

        const bool followed = outputFile_ && followFiles(echo);
        struct pollfd entries[3] = {
            {inputPipe_.write, POLLOUT, 0}, {outputPipe_.read, POLLIN, 0}, {errorPipe_.read, POLLIN, 0}};
        if (::poll(entries, 3, !outputFile_ ? 1 : followed ? 0 : followCycleMs) < 0) {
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

        // A background process of the child may hold the pipes open after its end.
        if (reaper_->poll()) {
            drainAfterEnd(echo);
            return reaped();
        }
        if (timeLimitMs_ > 0 && !timedOut_ && std::chrono::steady_clock::now() >= deadline) {
            ::kill(target_ == ChildReaper::wholeGroup ? -pid_ : pid_, SIGKILL);
            timedOut_ = true;
        }
    }
}
