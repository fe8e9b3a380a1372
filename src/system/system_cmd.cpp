#include "system/system_cmd.h"

#include <cerrno>
#include <chrono>
#include <exception>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include <boost/chrono/duration.hpp>

#include "common/error.h"
#include "common/log.h"
#include "common/messages.h"
#include "common/private_file.h"
#include "common/secret_mask.h"
#include "system/command_name.h"
#include "system/forked_child.h"
#include "system/pipe_write.h"

namespace {

// How long the destructor lets the logger finish once the command has ended.
const int loggerGraceSeconds = 3;

} // namespace

SystemCmd::SystemCmd(const std::string& command_, open_mode_t mode, bool check_status_)
    : command(command_), file(nullptr), check_status(check_status_), pid(0), status(0),
      uncaught(std::uncaught_exceptions())
{
    const bool reading = mode == mode_read;
    LogRecord(2) << "quillmate: read output of " << maskUrlCredentials(command) << std::endl;

    // The child may only make async-signal-safe calls: prepare all it needs.
    const ShellExec shell("sh", command, ShellExec::cLocale);
    const std::string redirectFailure = "ERROR (child): Can't redirect the standard descriptors: ";
    const std::string execFailure = Messages::getMessage("err_exec_systemfail") + " (";
    const int childErr = stderr_pipe.in();
    const int childStream = reading ? stream_pipe.in() : stream_pipe.out();

    const pid_t forked = ::fork();
    if (forked < 0)
        throw error(error::e_system, error::r_again, error::s_stable, error::su_none)
            << Messages::getMessage("err_exec_forkfail");
    if (forked == 0) {
        if (!childRedirect(childErr, 2) || !childRedirect(childStream, reading ? 1 : 0))
            childFail(redirectFailure.c_str(), errno, "\n", 127);
        shell.exec();
        childFail(execFailure.c_str(), errno, ").\n", 127);
    }
    pid = forked;

    try {
        stderr_pipe.closeIn();
        if (reading) {
            stream_pipe.closeIn();
            file = ::fdopen(stream_pipe.out(), "r");
        } else {
            stream_pipe.closeOut();
            // Writes that find the command gone must not kill us with SIGPIPE.
            file = openPipeWriteStream(stream_pipe.in());
        }
        if (!file) {
            const int why = errno;
            throw error(error::e_system, error::r_again, error::s_stable, error::su_none)
                << "SystemCmd: Can't create FILE from FD: " << systemErrorText(why);
        }
        if (reading)
            stream_pipe.releaseOut();
        else
            stream_pipe.releaseIn();

        logger.reset(new StderrLogger(stderr_pipe.out(), stop_pipe.out()));
        logger_thread.reset(new boost::thread(*logger));
    } catch (...) {
        abandonChild();
        throw;
    }
}

void SystemCmd::abandonChild()
{
    // Our ends go first, so that a child blocked on a pipe ends and can be reaped.
    if (file) {
        ::fclose(file);
        file = nullptr;
    }
    for (Pipe* p : {&stream_pipe, &stderr_pipe}) {
        try {
            p->closeIn();
        } catch (const error&) {
        }
        try {
            p->closeOut();
        } catch (const error&) {
        }
    }
    waitRetrying(pid, &status);
    pid = 0;
}

SystemCmd::~SystemCmd() noexcept(false)
{
    LogRecord(3) << "SystemCmd::~SystemCmd() entry " << std::endl;
    if (file) {
        ::fclose(file);
        file = nullptr;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const int code = wait();

    if (logger_thread) {
        // A background process of the command may hold standard error for good.
        if (!logger_thread->try_join_for(boost::chrono::seconds(loggerGraceSeconds))) {
            LogRecord(3) << "SystemCmd: standard error of '" << maskUrlCredentials(command)
                         << "' is still open after its end; stop logging it" << std::endl;
            try {
                stop_pipe.closeIn();
            } catch (const error&) {
            }
            logger_thread->join();
        }
    }

    if (check_status && code != 0) {
        const std::string line = "quillmate: Error in execution of " + commandName(command);
        // A second exception while another one is leaving would end the process.
        if (std::uncaught_exceptions() == uncaught)
            throw error(error::e_system, error::r_again, error::s_unsure, error::su_maybe) << line;
        LogRecord(1) << line << std::endl;
        return;
    }
    LogRecord(3) << "SystemCmd::~SystemCmd() out " << std::endl;
}

int SystemCmd::wait()
{
    if (pid != 0) {
        int raw = 0;
        if (waitRetrying(pid, &raw) < 0) {
            const int why = errno;
            LogRecord(1) << "Warning: cannot wait for process " << pid << ": " << systemErrorText(why) << std::endl;
            // Nothing is known of the child's end: count it as a command that did not run.
            raw = 127 << 8;
        }
        status = raw;
        pid = 0;
    }
    return WIFSIGNALED(status) ? 127 : WEXITSTATUS(status);
}
