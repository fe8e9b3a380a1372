#include "progress/status_server.h"

#include <arpa/inet.h>
#include <cerrno>
#include <exception>
#include <fcntl.h>
#include <iostream>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/time.h>
#include <unistd.h>

#include "common/error.h"
#include "common/error_kinds.h"
#include "common/lock.h"
#include "common/log.h"
#include "common/messages.h"
#include "common/options.h"
#include "common/private_file.h"
#include "progress/child_reaper.h"
#include "progress/progress.h"
#include "progress/progress_record.h"
#include "progress/status_clients.h"

volatile sig_atomic_t StatusServer::stopRequested = 0;
volatile sig_atomic_t StatusServer::alarmCount = 0;

int StatusServer::port = 10108;
std::string StatusServer::bindAddress;
int StatusServer::firstAlarmMs = 3000;
int StatusServer::alarmIntervalMs = 60000;
int StatusServer::alarmRearms = 21;
int StatusServer::clientTimeoutMs = 5000;

namespace {

// How long answers already begun may take to go out once the server is to end.
const int finalFlushMs = 1000;

error socketError(const char* what)
{
    const int errnum = errno;
    error e;
    e << what << systemErrorText(errnum);
    return e;
}

// A stale record of an earlier run must neither stop the new run's server nor
// draw a SIGTERM from a status query.
void clearOutcome()
{
    ProgressShm shm;
    ProgressRecord& record = *shm.data();
    record.finished = 0;
    record.failed = 0;
    copyBounded(record.errorText, "", sizeof record.errorText);
}

void closeDescriptorsFrom(int first)
{
    if (::syscall(SYS_close_range, static_cast<unsigned>(first), ~0u, 0u) == 0)
        return;
    const long limit = sysconf(_SC_OPEN_MAX);
    for (long fd = first; fd < (limit > 0 ? limit : 1024); ++fd)
        ::close(static_cast<int>(fd));
}

void detach()
{
    const pid_t pid = fork();
    if (pid < 0)
        throw socketError("Can't detach the status server: ");
    if (pid > 0)
        _exit(0);
    setsid();
    if (chdir("/") != 0) {
        // Nothing of the server depends on the working directory.
    }
    const int null = open("/dev/null", O_RDWR | O_CLOEXEC);
    if (null >= 0) {
        dup2(null, 0);
        dup2(null, 1);
        dup2(null, 2);
        if (null > 2)
            close(null);
    }
    // The server outlives the run by many minutes: a pipe or file it kept open
    // from the run would keep whoever reads the run's output waiting for its end.
    // The log goes with them; the server writes nothing there.
    // The lock file is opened again when the server takes its own lock: record
    // locks are not inherited, so the run's locks stay with the run.
    try {
        Lock::closeFile();
    } catch (const error&) {
    }
    Log::stream = nullptr;
    closeDescriptorsFrom(3);
}

int listenSocket()
{
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        throw socketError("ERROR opening socket: ");
    // A server started again soon after the last one ended finds the port in TIME_WAIT.
    const int on = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);

    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(StatusServer::port));
    const std::string host = StatusServer::listenAddress();
    if (inet_pton(AF_INET, host.c_str(), &address.sin_addr) != 1) {
        errno = EINVAL;
        throw socketError("ERROR on binding: ");
    }
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
        throw socketError("ERROR on binding: ");
    if (listen(fd, StatusServer::backlog) != 0)
        throw socketError("ERROR listen on socket: ");
    return fd;
}

void handle(int signalNumber, void (*handler)(int))
{
    struct sigaction action = {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;
    sigaction(signalNumber, &action, nullptr);
}

timeval milliseconds(int ms)
{
    timeval t;
    t.tv_sec = ms / 1000;
    t.tv_usec = (ms % 1000) * 1000;
    return t;
}

} // namespace

std::string StatusServer::listenAddress()
{
    if (!bindAddress.empty())
        return bindAddress;
    // Without a cookie anybody who reaches the port may read the run's progress.
    return Options::instance().statusCookie.empty() ? "127.0.0.1" : "0.0.0.0";
}

void StatusServer::onAlarm(int)
{
    const int n = alarmCount;
    alarmCount = n + 1;
    if (n >= alarmRearms)
        stopRequested = 1;
}

void StatusServer::onTerm(int)
{
    stopRequested = 1;
}

void StatusServer::start()
{
    Progress::setCookie(Options::instance().statusCookie);
    clearOutcome();

    const int running = Lock::test(Lock::statusServer);
    if (running != 0) {
        LogRecord(2) << "Server for reporting status is already running: pid=" << running << std::endl;
        return;
    }

    const pid_t pid = fork();
    if (pid < 0) {
        const int errnum = errno;
        LogRecord(2) << "Can't run server for reporting status: fork fails: " << systemErrorText(errnum) << std::endl;
        throw error(errkind::system)
            << Messages::getMessage("err_start_remote_monitor_server");
    }
    if (pid > 0) {
        LogRecord(2) << "Server for reporting status run OK: pid=" << pid << std::endl;
        // The child only forks the server and ends; reaping it leaves no zombie
        // behind in the run.
        ChildReaper(pid).wait();
        return;
    }

    // The child never returns into the run's code, nor runs its exit handlers.
    try {
        serve();
    } catch (const error& e) {
        std::cerr << "Error in Status reporting server: " << e.getText() << std::endl;
    } catch (const std::exception& e) {
        std::cerr << "Error in Status reporting server: " << e.what() << std::endl;
    } catch (...) {
        std::cerr << "Unknown error in Status reporting server" << std::endl;
    }
    _exit(1);
}

void StatusServer::stop()
{
    const int pid = Lock::test(Lock::statusServer);
    if (pid != 0)
        kill(pid, SIGTERM);
}

void StatusServer::serve()
{
    detach();
    // The two signals that end the server are let in only while it waits
    // (StatusClients::run); one sent before then waits for it.
    sigset_t ending;
    sigemptyset(&ending);
    sigaddset(&ending, SIGALRM);
    sigaddset(&ending, SIGTERM);
    sigset_t waitMask;
    sigprocmask(SIG_BLOCK, &ending, &waitMask);
    sigdelset(&waitMask, SIGALRM);
    sigdelset(&waitMask, SIGTERM);

    Lock serverLock(Lock::statusServer, false);
    const int listener = listenSocket();

    handle(SIGALRM, onAlarm);
    handle(SIGTERM, onTerm);
    signal(SIGINT, SIG_DFL);
    signal(SIGHUP, SIG_DFL);

    stopRequested = 0;
    alarmCount = 0;
    itimerval schedule;
    schedule.it_value = milliseconds(firstAlarmMs);
    schedule.it_interval = milliseconds(alarmIntervalMs);
    setitimer(ITIMER_REAL, &schedule, nullptr);

    {
        StatusClients clients(listener);
        clients.run(waitMask);
        clients.flush(finalFlushMs);
    }
    close(listener);

    ProgressShm shm;
    shm.setDeleteFlag();
    _exit(0);
}
