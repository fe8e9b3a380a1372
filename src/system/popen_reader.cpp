#include "system/popen_reader.h"

#include <cerrno>
#include <exception>

#include "common/error.h"
#include "common/log.h"
#include "common/messages.h"
#include "common/path_text.h"
#include "common/private_file.h"
#include "common/secret_mask.h"
#include "system/command_name.h"

PopenReader::PopenReader(const std::string& command_, bool noCheck_)
    : stream(nullptr), command(command_), noCheck(noCheck_), uncaught(std::uncaught_exceptions())
{
    LogRecord(2) << "quillmate: read output of " << maskUrlCredentials(command) << " with popen\n";
    errno = 0;
    // "e": our end of the pipe is not inherited by later children.
    stream = ::popen(command.c_str(), "re");
    if (!stream) {
        const int why = errno;
        LogRecord(2) << "popen error: " << systemErrorText(why) << std::endl;
        throw error(error::e_system, error::r_again, error::s_unsure, error::su_maybe)
            << "quillmate: Can't execute " << commandName(command);
    }
}

PopenReader::~PopenReader() noexcept(false)
{
    const int result = ::pclose(stream);
    if (result == 0) {
        LogRecord(2) << "quillmate: pclose OK\n";
        return;
    }
    const int why = errno;
    const std::string name = commandName(command);
    LogRecord(2) << "pclose error: " << systemErrorText(why) << std::endl;
    LogRecord(2) << "Execution of '" << name << "' failed - exit code not zero" << std::endl;
    if (noCheck)
        return;
    const std::string line = "quillmate: Error in execution of " + name;
    // A second exception while another one is leaving would end the process.
    if (std::uncaught_exceptions() == uncaught)
        throw error(error::e_system, error::r_again, error::s_unsure, error::su_maybe) << line;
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
