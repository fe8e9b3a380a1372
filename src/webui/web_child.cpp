#include "webui/web_child.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <exception>
#include <fcntl.h>
#include <sys/prctl.h>
#include <thread>
#include <unistd.h>

#include "common/error.h"
#include "common/error_kinds.h"
#include "common/log.h"
#include "common/options.h"
#include "common/private_file.h"
#include "progress/child_reaper.h"
#include "webui/web_address.h"

namespace weblaunch {

namespace {

const std::chrono::seconds aliveCheckDelay(2);

[[noreturn]] void serveInChild(const WebServerBody& body, const std::string& certificatePath, pid_t backend,
                               int endWatch[2])
{
    // The write end stays open, unused, until this process ends; what it
    // starts does not keep it (close-on-exec).
    ::close(endWatch[0]);
    // A web server whose backend died (killed, or ended by a signal it does
    // not handle) would go on serving logins for nothing: it ends with it.
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (::getppid() != backend)
        _exit(1);
    // A terminal's Ctrl-C ends the web server; the stop's SIGTERM must end it
    // too, whatever this process had made of them.
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
    sigset_t ending;
    sigemptyset(&ending);
    sigaddset(&ending, SIGINT);
    sigaddset(&ending, SIGTERM);
    sigprocmask(SIG_UNBLOCK, &ending, nullptr);

    int status = 1;
    try {
        status = body(webServerPort, certificatePath);
    } catch (const error& e) {
        LogRecord(1) << e.getText();
    } catch (const std::exception& e) {
        LogRecord(1) << "The web server ended: " << e.what() << "\n";
    } catch (...) {
        LogRecord(1) << "The web server ended on an unknown exception.\n";
    }
    // The parent's objects, buffers and exit handlers are the parent's.
    _exit(status);
}

void forget(WebServerProcess& record)
{
    if (record.endWatch >= 0)
        ::close(record.endWatch);
    record.endWatch = -1;
    record.pid = 0;
}

} // namespace

void startWebServer(WebServerProcess& record, const WebServerBody& body)
{
    const std::string certificatePath = Options::instance().sslCert;

    int endWatch[2];
    if (::pipe2(endWatch, O_CLOEXEC) != 0)
        throw error(errkind::unavailable) << "Can't start build-in web-server: " << systemErrorText(errno);
    const pid_t backend = ::getpid();
    const pid_t pid = ::fork();
    record.pid = pid;
    if (pid < 0) {
        ::close(endWatch[0]);
        ::close(endWatch[1]);
        throw error() << "can't fork";
    }
    if (pid == 0)
        serveInChild(body, certificatePath, backend, endWatch);
    ::close(endWatch[1]);
    record.endWatch = endWatch[0];

    // The secret and the session id log a browser in: only the web server
    // needs them, not what the backend starts from now on.
    ::unsetenv("WEB_SECRET");
    ::unsetenv("QM_WEB_UI_SESSION_ID");

    LogRecord(2) << "DEBUG: web server PID: " << pid << "\n";
    std::this_thread::sleep_for(aliveCheckDelay);
    ChildReaper reaper(pid);
    if (reaper.poll()) {
        forget(record);
        throw error(errkind::system_retry) << "Can't start build-in web-server";
    }
}

void stopWebServer(WebServerProcess& record)
{
    if (record.pid <= 0)
        return; // kill() would reach a whole process group
    ::kill(record.pid, SIGTERM);
    ChildReaper(record.pid).wait();
    LogRecord(2) << "DEBUG: web server PID=" << record.pid << " was stopped.\n";
    forget(record);
}

ChildEnd collectWebServer(WebServerProcess& record)
{
    ChildEnd end;
    if (record.pid > 0)
        end = ChildReaper(record.pid).wait();
    LogRecord(2) << "DEBUG: web server PID=" << record.pid << " has ended.\n";
    forget(record);
    return end;
}

void WebServerStop::operator()(WebServerProcess* record) const
{
    if (!record)
        return;
    stopWebServer(*record);
    delete record;
}

} // namespace weblaunch
