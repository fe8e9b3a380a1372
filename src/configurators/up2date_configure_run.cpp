// Running up2date's configuration script.
#include "configurators/up2date_configurator.h"

#include <cerrno>
#include <cstdlib>
#include <unistd.h>

#include "common/error.h"
#include "common/error_kinds.h"
#include "common/fd_guard.h"
#include "common/log.h"
#include "common/replace_file.h"
#include "common/shell_quote.h"
#include "configurators/up2date_configure_script.h"
#include "system/run_command.h"

namespace {

// The script's file: made by mkstemp (mode 0600, a name nobody could guess and
// take first), removed whatever the run's outcome.
class ScriptFile {
public:
    explicit ScriptFile(const std::string& directory) : path(directory + "/brim-up2date-configure-XXXXXX")
    {
        FdGuard fd(::mkstemp(&path[0]));
        if (fd.get() < 0) {
            const int why = errno;
            path.clear();
            throw fileWriteError(FileStep::open, directory + "/brim-up2date-configure-XXXXXX", why);
        }
        if (!writeAllTo(fd.get(), up2dateConfigureScript()) || ::close(fd.release()) != 0) {
            const int why = errno;
            ::unlink(path.c_str());
            throw fileWriteError(FileStep::use, path, why);
        }
    }
    ~ScriptFile()
    {
        if (!path.empty() && ::unlink(path.c_str()) != 0)
            LogRecord(1) << "Cannot remove " << path << std::endl;
    }
    ScriptFile(const ScriptFile&) = delete;
    ScriptFile& operator=(const ScriptFile&) = delete;

    std::string path;
};

} // namespace

std::string Up2dateConfigurator::configureCommand(const std::string& scriptPath) const
{
    std::string command = "python " + quoteShellIfNeeded(scriptPath);
    if (opsys.environment() != "qv")
        command += " skip-dummy-selinux";
    if (debug)
        command += " debug";
    return command;
}

void Up2dateConfigurator::runConfigureScript()
{
    const ScriptFile script(tempDirectory);
    const std::string command = configureCommand(script.path);
    runCommand(command.c_str(), true, true, nullptr);
}
