#include "configurators/bsd_ports_configurator.h"

#include <cstdlib>
#include <vector>

#include "common/error.h"
#include "common/fileops.h"
#include "common/log.h"
#include "common/path_text.h"
#include "common/shell_quote.h"
#include "system/popen_reader.h"

std::string BSDPortsConfigurator::getPortsDir() const
{
    const char* fromEnvironment = std::getenv("PORTSDIR");
    std::string dir = fromEnvironment ? fromEnvironment : "";
    if (dir.empty())
        dir = getMakeVar("", "PORTSDIR");
    if (dir.empty())
        dir = rootPath("usr/ports");
    const bool wasGiven = !dir.empty();
    stripTrailing(dir, '/');
    if (dir.empty() && wasGiven)
        dir = "/";
    return dir;
}

std::string BSDPortsConfigurator::getMakeVar(const std::string& directory, const std::string& name) const
{
    std::string dir = !directory.empty() && fileops::exists(directory) ? directory : rootPath("");
    // A relative name that starts with '-' would read as an option of cd.
    if (dir[0] != '/')
        dir = "./" + dir;
    // The shell execs make, so that a signal to the command reaches make.
    const std::string command =
        "cd " + quoteShellIfNeeded(dir) + " && exec make -V " + quoteShellIfNeeded(name) + " .MAIN";
    std::string value;
    try {
        const std::vector<std::string> lines = getCommandOutput(command, "");
        if (!lines.empty())
            value = lines.front();
    } catch (const error& e) {
        LogRecord(2) << "getMakeVar: ERROR: " << e.getText() << std::endl;
        return std::string();
    }
    // One text: the log would show an empty value as a placeholder.
    LogRecord(2) << "getMakeVar: " + name + "='" + value + "'" << std::endl;
    return value;
}
