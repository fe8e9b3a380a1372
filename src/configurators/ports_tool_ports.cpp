#include "configurators/bsd_ports_configurator.h"

#include "common/error.h"
#include "common/fileops.h"
#include "common/log.h"
#include "common/messages.h"
#include "common/shell_quote.h"
#include "progress/cancellation.h"
#include "sources/log_progress_step.h"
#include "system/run_command.h"

void BSDPortsConfigurator::removePackages(const std::vector<std::string>& names)
{
    if (names.empty())
        return;
    logProgressStep("freebsd_configurator_remove_packages",
                    Messages::getMessage("freebsd_configurator_remove_packages"));
    for (const std::string& name : names) {
        LogRecord(1) << "Remove package " + name + " if it installed...";
        // A package that is not installed makes pkg_delete fail: no matter.
        const std::string command = "pkg_delete " + quoteShellIfNeeded(name);
        try {
            runCommand(command.c_str(), false, false, nullptr, CommandKind::rpmTool);
        } catch (const error&) {
            if (cancellation::isStopped())
                throw;
            LogRecord(1) << "\nWarning: There is error(s) during remove package " + name;
        }
        LogRecord(0) << Messages::getMessage("process_done") << std::endl;
    }
}

void BSDPortsConfigurator::usePortPerl()
{
    const std::string script = rootPath("usr/local/bin/use.perl");
    if (!fileops::is_file(script))
        return;
    const std::string command = quoteShellIfNeeded(script) + " port";
    try {
        runCommand(command.c_str(), false, false, nullptr, CommandKind::rpmTool);
    } catch (const error&) {
        if (cancellation::isStopped())
            throw;
        LogRecord(2) << "Warning: failed to execute " + script << std::endl;
    }
}

void BSDPortsConfigurator::cleanWorkDirs()
{
    LogRecord(0) << Messages::getMessage("process_clean_space");
    const std::string command = "cd " + quoteShellIfNeeded(portsdir + "/dravik") + " && exec make clean";
    try {
        runCommand(command.c_str(), false, true, nullptr);
    } catch (const error& e) {
        if (cancellation::isStopped())
            throw;
        LogRecord(0) << "\nError: " + e.getText() << std::endl;
        return;
    }
    LogRecord(0) << Messages::getMessage("process_done") << std::endl;
}
