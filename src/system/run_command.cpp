#include "system/run_command.h"

#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

#include <boost/format.hpp>

#include "common/error.h"
#include "common/log.h"
#include "common/messages.h"
#include "common/private_file.h"
#include "common/secret_mask.h"
#include "progress/cancellation.h"
#include "system/child_process.h"
#include "system/command_name.h"
#include "system/forked_child.h"
#include "system/pipe.h"
#include "system/pipe_write.h"

namespace {

void deliver(const std::string& collected, std::ostream* out, bool logOutput)
{
    if (out)
        out->write(collected.data(), static_cast<std::streamsize>(collected.size()));
    if (logOutput)
        LogRecord(2) << collected;
}

int exitCode(const std::string& command, int status, bool checkStatus)
{
    if (WIFSIGNALED(status)) {
        LogRecord(1) << Messages::getMessage("err_exec_signal") << " (" << WTERMSIG(status) << ")" << std::endl;
        throw error(error::e_system, error::r_again, 0, error::su_maybe) << Messages::getMessage("err_exec_signal");
    }
    const int code = WEXITSTATUS(status);
    if (code == 255)
        throw error(error::e_system, error::r_none, 0, error::su_need) << Messages::getMessage("err_exec_execfail");
    if (checkStatus && code == 127)
        throw error(error::e_system, error::r_none, 0, error::su_need)
            << formatMessage("err_exec_cmd_not_found", commandName(command));
    if (checkStatus && code != 0)
        throw error() << (boost::format("Command (%s) exited with non-zero status (%s).") % commandName(command) % code)
                             .str();
    return code;
}

} // namespace

int runCommand(const char* command, bool logOutput, bool checkStatus, std::ostream* out)
{
    const std::string text(command);
    std::istringstream input;
    std::ostringstream collected;

    ChildProcess::Handle child = ChildProcess::start(text, input, collected, collected);
    child->setCancellable(true);
    int status;
    try {
        status = child->wait(logOutput);
    } catch (const error&) {
        deliver(collected.str(), out, logOutput);
        throw;
    }
    deliver(collected.str(), out, logOutput);

    cancellation::checkPoint();
    const int code = exitCode(text, status, checkStatus);
    ChildProcess::close(child);
    return code;
}

void runCommandNoInput(const std::string& command, const std::string* input, const std::string& shown)
{
    LogRecord(2) << "Execute command " << (shown.empty() ? maskUrlCredentials(command) : shown) << std::endl;

    std::unique_ptr<Pipe> inputPipe;
    if (input) {
        try {
            inputPipe.reset(new Pipe);
        } catch (const error&) {
            throw error(error::e_system, error::r_none, 0, error::su_maybe) << Messages::getMessage("err_exec_pipefail");
        }
    }

    // The forked processes may only make async-signal-safe calls: prepare all.
    const ShellExec shell("/bin/sh", command, ShellExec::inheritEnvironment);
    const std::string execFailure = Messages::getMessage("err_exec_systemfail") + " (";
    const int childIn = inputPipe ? inputPipe->out() : -1;

    const pid_t pid = forkOrThrow();
    if (pid == 0) {
        // Read and write: a command whose output descriptor refuses writes may fail.
        const int devNull = ::open("/dev/null", O_RDWR | O_CLOEXEC);
        if (devNull < 0) {
            childWrite(2, "Unable to read from '/dev/null'\n");
            ::_exit(127);
        }
        childRedirect(devNull, 1);
        childRedirect(devNull, 2);
        if (childIn != -1)
            childRedirect(childIn, 0);
        // Leave at once so that the command is nobody's child to wait for.
        if (::fork() != 0)
            ::_exit(0);
        shell.exec();
        childFail(execFailure.c_str(), errno, ").\n", 127);
    }

    if (inputPipe) {
        inputPipe->closeOut();
        // A command that stops reading early ends the feeding, not the installer.
        writeAllToPipe(inputPipe->in(), input->data(), input->size());
        inputPipe->closeIn();
    }
    int status;
    waitRetrying(pid, &status);
}
