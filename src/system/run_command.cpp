#include "system/run_command.h"

#include <cerrno>
#include <fcntl.h>
#include <iostream>
#include <memory>
#include <sstream>
#include <unistd.h>

#include <boost/format.hpp>

#include "common/error.h"
#include "common/error_kinds.h"
#include "common/log.h"
#include "common/messages.h"
#include "common/private_file.h"
#include "common/secret_mask.h"
#include "progress/cancellation.h"
#include "progress/child_reaper.h"
#include "system/child_launch.h"
#include "system/child_process.h"
#include "system/command_name.h"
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
    const ChildEnd end = classifyWaitStatus(status);
    if (end.signalled) {
        LogRecord(1) << Messages::getMessage("err_exec_signal") << " (" << end.number << ")" << std::endl;
        throw error(error::e_system, error::r_again, 0, error::su_maybe) << Messages::getMessage("err_exec_signal");
    }
    const int code = end.number;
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

// Runs `launch` (a shell command, `text`) as runCommand describes; with
// `judgedByEnd`, as runCommandWithoutSecrets does after a stop.
int runToEnd(const std::string& text, ChildLaunch launch, CommandKind kind, bool logOutput, bool checkStatus,
             std::ostream* out, bool judgedByEnd = false)
{
    std::istringstream input;
    std::ostringstream collected;

    // The shell does not pass a signal on to the command it runs: the stop goes
    // to the whole group.
    launch.ownProcessGroup = true;
    // A package tool must finish its transaction even when the installer is
    // killed: nothing of the installer's terminal or output may end it.
    const bool tool = kind != CommandKind::ordinary;
    launch.ownSession = tool;
    ChildProcess::Handle child = ChildProcess::start(launch, input, collected, collected,
                                                     tool ? ChildProcess::throughFiles : ChildProcess::throughPipes);
    child->setStopMode(kind == CommandKind::packageTool ? ChildReaper::stopPackageTool
                       : kind == CommandKind::rpmTool   ? ChildReaper::stopRpmTool
                                                        : ChildReaper::stopOnRequest);
    int status;
    try {
        status = child->wait(logOutput);
    } catch (const error&) {
        deliver(collected.str(), out, logOutput);
        throw;
    }
    deliver(collected.str(), out, logOutput);

    // What ended well despite the stop is done: the caller records it, then stops.
    const ChildEnd end = classifyWaitStatus(status);
    if (!(judgedByEnd && !end.signalled && end.number == 0))
        cancellation::checkPoint();
    const int code = exitCode(text, status, checkStatus);
    ChildProcess::close(child);
    return code;
}

} // namespace

int runCommand(const char* command, bool logOutput, bool checkStatus, std::ostream* out, CommandKind kind)
{
    // The stop goes to the child alone: the tool must be that child.
    const std::string launched = kind == CommandKind::rpmTool ? "exec " + std::string(command) : command;
    return runToEnd(command, ChildProcess::shellLaunch(launched, ChildLaunch::cLocale), kind, logOutput,
                    checkStatus, out);
}

int runCommandWithoutSecrets(const std::string& command, bool logOutput, bool checkStatus, std::ostream* out,
                             const RunRecordNote& doneNote)
{
    ChildLaunch launch = ChildProcess::shellLaunch(command, ChildLaunch::cLocaleNoSecrets);
    launch.successNote = doneNote;
    return runToEnd(command, launch, CommandKind::ordinary, logOutput, checkStatus, out, true);
}

void runCommandNoInput(const std::string& command, const std::string* input, const std::string& shown)
{
    LogRecord(2) << "Execute command " << (shown.empty() ? maskUrlCredentials(command) : shown) << std::endl;

    std::unique_ptr<Pipe> inputPipe;
    if (input) {
        try {
            inputPipe.reset(new Pipe);
        } catch (const error&) {
            throw error(errkind::spawn_failed) << Messages::getMessage("err_exec_pipefail");
        }
    }

    // Read and write: a command whose output descriptor refuses writes may fail.
    const int devNull = ::open("/dev/null", O_RDWR | O_CLOEXEC);
    if (devNull < 0) {
        std::cerr << "Unable to read from '/dev/null'" << std::endl;
        return;
    }
    ChildLaunch launch = ChildLaunch::shell(command, "/bin/sh");
    launch.input = inputPipe ? inputPipe->out() : -1;
    launch.output = devNull;
    launch.errorOutput = devNull;
    launch.detached = true;
    launch.execFailure = {Messages::getMessage("err_exec_systemfail") + " (", ").\n"};
    pid_t pid;
    try {
        pid = startChild(launch);
    } catch (...) {
        ::close(devNull);
        throw;
    }
    ::close(devNull);

    if (inputPipe) {
        inputPipe->closeOut();
        // A command that stops reading early ends the feeding, not the installer.
        writeAllToPipe(inputPipe->in(), input->data(), input->size());
        inputPipe->closeIn();
    }
    // Only the child that started the command and left at once.
    ChildReaper(pid).wait();
}
