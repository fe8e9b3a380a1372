#include "common/lock.h"

#include <cerrno>
#include <exception>
#include <fcntl.h>
#include <mutex>
#include <unistd.h>

#include "common/error.h"
#include "common/error_kinds.h"
#include "common/log.h"
#include "common/messages.h"
#include "common/private_file.h"
#include "common/reclaimed_file.h"

std::string Lock::fileName = "/tmp/hqt-installer.lock";

namespace {

// Process-wide lock-file state. The descriptor keeps a failed open's -1, so that
// later calls fail with their own errors instead of retrying the open.
bool fileOpen = false;
int fileDescriptor = -1;
int guardCount = 0;
// Two threads of one process (web mode) may create and destroy guards at once.
std::recursive_mutex stateMutex;

void checkSemaphore(unsigned semaphore)
{
    if (semaphore > 2)
        throw error(errkind::internal) << Messages::getMessage("err_bad_semnum");
}

struct flock byteLock(short type, unsigned semaphore)
{
    struct flock fl = {};
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = static_cast<off_t>(semaphore);
    fl.l_len = 1;
    return fl;
}

error systemFailure(const ErrorKind& kind, const char* id, const std::string& why)
{
    error e(kind);
    e << formatMessage(id, Lock::fileName, why);
    return e;
}

} // namespace

void Lock::openFile()
{
    std::lock_guard<std::recursive_mutex> guard(stateMutex);
    std::string why;
    // Read as well: a command's guard takes a shared lock through it.
    fileDescriptor = openReclaimedFile(fileName, O_RDWR | O_CREAT, 0600, why);
    fileOpen = true;
    if (fileDescriptor < 0)
        throw systemFailure(errkind::system, "err_lock_file", why);
}

void Lock::closeFile()
{
    std::lock_guard<std::recursive_mutex> guard(stateMutex);
    if (!fileOpen)
        return;
    if (fileDescriptor >= 0 && ::close(fileDescriptor) != 0) {
        const std::string why = systemErrorText(errno);
        LogRecord(1) << formatMessage("err_lock_shutdown", fileName) << why << std::endl;
        throw error(error::e_system, error::r_none, error::s_stable, error::su_none)
            << formatMessage("err_lock_shutdown", fileName);
    }
    fileOpen = false;
    fileDescriptor = -1;
}

int Lock::tryLock(unsigned semaphore)
{
    checkSemaphore(semaphore);
    struct flock fl = byteLock(F_WRLCK, semaphore);
    for (;;) {
        if (fcntl(fileDescriptor, F_SETLK, &fl) == 0)
            return 0;
        if (errno == EAGAIN || errno == EACCES)
            return 1;
        if (errno != EINTR)
            throw systemFailure(errkind::system_retry, "err_lock_failed", systemErrorText(errno));
    }
}

int Lock::waitLock(unsigned semaphore)
{
    checkSemaphore(semaphore);
    struct flock fl = byteLock(F_WRLCK, semaphore);
    for (;;) {
        if (fcntl(fileDescriptor, F_SETLKW, &fl) == 0)
            return 0;
        if (errno != EINTR)
            throw systemFailure(errkind::system_retry, "err_lock_failed", systemErrorText(errno));
    }
}

int Lock::unlock(unsigned semaphore)
{
    checkSemaphore(semaphore);
    struct flock fl = byteLock(F_UNLCK, semaphore);
    for (;;) {
        if (fcntl(fileDescriptor, F_SETLK, &fl) == 0)
            return 0;
        if (errno != EINTR)
            throw systemFailure(errkind::system, "err_unlock_failed", systemErrorText(errno));
    }
}

int Lock::test(unsigned semaphore)
{
    checkSemaphore(semaphore);
    {
        std::lock_guard<std::recursive_mutex> guard(stateMutex);
        if (!fileOpen)
            openFile();
    }
    struct flock fl = byteLock(F_WRLCK, semaphore);
    if (fcntl(fileDescriptor, F_GETLK, &fl) != 0)
        throw systemFailure(errkind::system_retry, "err_lock_test", systemErrorText(errno));
    return fl.l_type == F_UNLCK ? 0 : static_cast<int>(fl.l_pid);
}

int Lock::descriptor()
{
    std::lock_guard<std::recursive_mutex> guard(stateMutex);
    return fileOpen ? fileDescriptor : -1;
}

bool Lock::commandsRun()
{
    const int fd = descriptor();
    if (fd < 0)
        return false;
    struct flock fl = byteLock(F_WRLCK, commandRunsByte);
    if (fcntl(fd, F_GETLK, &fl) != 0)
        throw systemFailure(errkind::system_retry, "err_lock_test", systemErrorText(errno));
    return fl.l_type != F_UNLCK;
}

void Lock::awaitCommands()
{
    const int fd = descriptor();
    if (fd < 0)
        return;
    struct flock fl = byteLock(F_WRLCK, commandRunsByte);
    while (fcntl(fd, F_SETLKW, &fl) != 0) {
        if (errno != EINTR)
            throw systemFailure(errkind::system_retry, "err_lock_failed", systemErrorText(errno));
    }
    fl.l_type = F_UNLCK;
    while (fcntl(fd, F_SETLK, &fl) != 0) {
        if (errno != EINTR)
            throw systemFailure(errkind::system, "err_unlock_failed", systemErrorText(errno));
    }
}

Lock::Lock(unsigned semaphore, bool wait) : semaphore_(semaphore), uncaught_(std::uncaught_exceptions())
{
    checkSemaphore(semaphore);
    {
        std::lock_guard<std::recursive_mutex> guard(stateMutex);
        if (!fileOpen)
            openFile();
    }
    // The wait itself runs without the state mutex: it may last long.
    if (wait) {
        waitLock(semaphore);
    } else if (tryLock(semaphore) != 0) {
        throw error(errkind::unavailable) << Messages::getMessage("err_lock_locked");
    }
    std::lock_guard<std::recursive_mutex> guard(stateMutex);
    ++guardCount;
}

Lock::~Lock() noexcept(false)
{
    std::lock_guard<std::recursive_mutex> guard(stateMutex);
    if (!fileOpen)
        return;
    try {
        unlock(semaphore_);
        if (--guardCount == 0)
            closeFile();
    } catch (const error& e) {
        // Throwing while another failure unwinds would end the process.
        if (std::uncaught_exceptions() > uncaught_) {
            LogRecord(1) << e.getText();
            return;
        }
        throw;
    }
}
