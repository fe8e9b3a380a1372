#include "system/popen_reader.h"

#include <cerrno>
#include <exception>

#include "common/error.h"
#include "common/error_kinds.h"
#include "common/log.h"
#include "common/messages.h"
#include "common/path_text.h"
#include "common/private_file.h"
#include "common/secret_mask.h"
#include "progress/child_reaper.h"
#include "system/child_launch.h"
#include "system/command_name.h"
#include "system/pipe.h"

PopenReader::PopenReader(const std::string& command_, bool noCheck_)
    : stream(nullptr), pid(0), command(command_), noCheck(noCheck_), uncaught(std::uncaught_exceptions())
{
    LogRecord(2) << "quillmate: read output of " << maskUrlCredentials(command) << " with popen\n";
    try {
        // Our end of the pipe is close-on-exec: later children do not inherit it.
        Pipe output;
        ChildLaunch launch = ChildLaunch::shell(command);
        launch.output = output.in();
        errno = 0;
        pid = startChild(launch);
        output.closeIn();
        stream = ::fdopen(output.out(), "r");
        if (!stream)
            throw error();
        output.releaseOut();
    } catch (const error&) {
        const int why = errno;
        // Our end of the pipe is closed by now, so a command that writes ends too.
        if (pid != 0)
            ChildReaper(pid).wait();
        LogRecord(2) << "popen error: " << systemErrorText(why) << std::endl;
        throw error(errkind::command_failed)
            << "quillmate: Can't execute " << commandName(command);
    }
}

PopenReader::~PopenReader() noexcept(false)
{
    errno = 0;
    ::fclose(stream);
    const ChildEnd end = ChildReaper(pid).wait();
    const int why = errno;
    if (!end.signalled && end.number == 0) {
        LogRecord(2) << "quillmate: pclose OK\n";
        return;
    }
    const std::string name = commandName(command);
    LogRecord(2) << "pclose error: " << systemErrorText(why) << std::endl;
    LogRecord(2) << "Execution of '" << name << "' failed - exit code not zero" << std::endl;
    if (noCheck)
        return;
    const std::string line = "quillmate: Error in execution of " + name;
    // A second exception while another one is leaving would end the process.
    if (std::uncaught_exceptions() == uncaught)
        throw error(errkind::command_failed) << line;
    LogRecord(1) << line << std::endl;
}

std::vector<std::string> getCommandOutput(const std::string& command, const std::string& arguments)
{
    const std::string full = arguments.empty() ? command : command + " " + arguments;
    LogRecord(3) << "Get output from command '" << maskUrlCredentials(full) << "'" << std::endl;

    std::vector<std::string> lines;
    {
        PopenReader reader(full, false);
        char buffer[4096];
        while (std::fgets(buffer, sizeof buffer, reader.getFile())) {
            lines.push_back(trim(std::string(buffer)));
        }
    }
    return lines;
}

std::string getCommandOutputNonEmpty(const std::string& command, const std::string& arguments)
{
    const std::vector<std::string> lines = getCommandOutput(command, arguments);
    if (lines.empty())
        throw error() << formatMessage("err_empty_output", commandName(command));
    return lines.front();
}
