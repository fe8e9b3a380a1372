#include "system/system_cmd.h"

#include <cerrno>
#include <chrono>
#include <exception>
#include <thread>
#include <unistd.h>

#include "common/error.h"
#include "common/error_kinds.h"
#include "common/log.h"
#include "common/messages.h"
#include "common/private_file.h"
#include "common/secret_mask.h"
#include "progress/child_reaper.h"
#include "system/child_launch.h"
#include "system/command_name.h"
#include "system/pipe_write.h"

int SystemCmd::closePauseMs = 100;

SystemCmd::SystemCmd(const std::string& command_, open_mode_t mode, bool check_status_)
    : command(command_), file(nullptr), check_status(check_status_), pid(0), status(0),
      uncaught(std::uncaught_exceptions())
{
    const bool reading = mode == mode_read;
    LogRecord(2) << "quillmate: read output of " << maskUrlCredentials(command) << std::endl;

    ChildLaunch launch = ChildLaunch::shell(command);
    launch.environment = ChildLaunch::cLocale;
    launch.errorOutput = stderr_pipe.in();
    if (reading)
        launch.output = stream_pipe.in();
    else
        launch.input = stream_pipe.out();
    launch.setupFailure = {"ERROR (child): Can't redirect the standard descriptors: ", "\n"};
    launch.execFailure = {Messages::getMessage("err_exec_systemfail") + " (", ").\n"};
    try {
        pid = startChild(launch);
    } catch (const error& e) {
        // The stream's own codes for a child that could not be made.
        throw error(errkind::unavailable) << e.lines().back();
    }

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
            throw error(errkind::unavailable)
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
    status = ChildReaper(pid).wait().status;
    pid = 0;
}

SystemCmd::~SystemCmd() noexcept(false)
{
    LogRecord(3) << "SystemCmd::~SystemCmd() entry " << std::endl;
    if (file) {
        ::fclose(file);
        file = nullptr;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(closePauseMs));
    const int code = wait();

    if (logger_thread)
        StderrLogger::join(*logger_thread, stop_pipe,
                           "SystemCmd: standard error of '" + maskUrlCredentials(command) + "' is still open after its end; stop logging it");

    if (check_status && code != 0) {
        const std::string line = "quillmate: Error in execution of " + commandName(command);
        // A second exception while another one is leaving would end the process.
        if (std::uncaught_exceptions() == uncaught)
            throw error(errkind::command_failed) << line;
        LogRecord(1) << line << std::endl;
        return;
    }
    LogRecord(3) << "SystemCmd::~SystemCmd() out " << std::endl;
}

int SystemCmd::wait()
{
    if (pid != 0) {
        status = ChildReaper(pid).wait().status;
        pid = 0;
    }
    return classifyWaitStatus(status).exitCode();
}
