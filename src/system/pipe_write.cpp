#include "system/pipe_write.h"

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <ctime>
#include <pthread.h>
#include <unistd.h>

ssize_t writeToPipe(int fd, const void* data, std::size_t length)
{
    sigset_t pipeSignal;
    sigset_t previous;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipeSignal, &previous);

    ssize_t written;
    do {
        written = ::write(fd, data, length);
    } while (written < 0 && errno == EINTR);
    const int savedErrno = errno;

    // The reader may go while a long write is under way: the write then returns
    // the part written, yet raises SIGPIPE all the same. A SIGPIPE that was
    // blocked before may be somebody else's: leave it pending then.
    sigset_t pending;
    if (!sigismember(&previous, SIGPIPE) && sigpending(&pending) == 0 && sigismember(&pending, SIGPIPE)) {
        const struct timespec noWait = {0, 0};
        while (sigtimedwait(&pipeSignal, nullptr, &noWait) < 0 && errno == EINTR) {
        }
    }
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    errno = savedErrno;
    return written;
}

bool writeAllToPipe(int fd, const void* data, std::size_t length)
{
    const char* next = static_cast<const char*>(data);
    while (length > 0) {
        ssize_t written = writeToPipe(fd, next, length);
        if (written < 0)
            return false;
        next += written;
        length -= static_cast<std::size_t>(written);
    }
    return true;
}

namespace {

ssize_t streamWrite(void* cookie, const char* data, std::size_t length)
{
    // stdio takes a short count as an error: write all or fail. A failure is 0,
    // never negative, which stdio would count as bytes written.
    if (!writeAllToPipe(static_cast<int>(reinterpret_cast<std::intptr_t>(cookie)), data, length))
        return 0;
    return static_cast<ssize_t>(length);
}

int streamClose(void* cookie)
{
    return ::close(static_cast<int>(reinterpret_cast<std::intptr_t>(cookie)));
}

} // namespace

FILE* openPipeWriteStream(int fd)
{
    cookie_io_functions_t functions = {nullptr, streamWrite, nullptr, streamClose};
    return fopencookie(reinterpret_cast<void*>(static_cast<std::intptr_t>(fd)), "w", functions);
}
