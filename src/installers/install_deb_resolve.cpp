#include "installers/install_deb.h"

#include <cstdio>
#include <sstream>

#include "common/error.h"
#include "common/error_kinds.h"
#include "common/log.h"
#include "common/messages.h"
#include "common/path_text.h"
#include "common/shell_quote.h"
#include "common/tee_log.h"
#include "components/component_manager.h"
#include "installers/apt_dry_run_line.h"
#include "progress/cancellation.h"
#include "resolver/repository.h"
#include "sources/log_progress_step.h"
#include "system/run_command.h"
#include "system/system_cmd.h"

namespace {

// Writes what `command` prints into the error report (not the log) under
// `title`; the report goes on when the command cannot tell.
void reportCommandOutput(const std::string& title, const std::string& command)
{
    TeeLog(1) << title;
    std::ostringstream out;
    try {
        runCommand(command.c_str(), false, false, &out);
    } catch (const error& e) {
        if (cancellation::isStopped())
            throw;
        out << e.getText();
    }
    TeeLog(-1) << out.str() << std::endl;
}

} // namespace

cpkgs_t& InstallDeb::resolveAll()
{
    Repository& packages = *repository;
    ComponentManager& tree = *components;
    tree.getBootstrapperPackagesToInstall(bootstrapperPackages, &packages);
    if (!installList.empty())
        throw internalError("InstallDeb", 78);
    installList.insert(installList.end(), bootstrapperPackages.begin(), bootstrapperPackages.end());
    tree.getPackagesToInstall(installList, &packages, configurator);
    if (installList.empty())
        return installList;

    logProgressStep("checking_deps", Messages::getMessage("checking_deps"));
    const std::string command = aptGetCommand() + " --just-print install -- " + packageArgs(installList, false);
    std::string output;
    try {
        SystemCmd dryRun(command, SystemCmd::mode_read, true);
        char buffer[4096];
        while (std::fgets(buffer, sizeof buffer, dryRun.getFile())) {
            output += buffer;
            const std::string line = trim(std::string(buffer));
            LogRecord(3) << "DEBUG: output: " + line << std::endl;
            takeDryRunLine(line);
        }
        // Leaving the block waits for apt-get and raises its non-zero exit.
    } catch (const error& e) {
        failDryRun(e, command, output);
    }
    return installList;
}

void InstallDeb::takeDryRunLine(const std::string& line)
{
    AptDryRunLine action;
    if (!readAptDryRunLine(line, action))
        return;
    LogRecord(3) << "DEBUG: resolve with apt: " + action.verb + " " + action.name + " " + action.version
                 << std::endl;

    if (action.verb == "Inst" || action.verb == "Conf") {
        // "libx" and "libx:i386" are two packages to apt.
        for (const Package* listed : installList) {
            const std::string qualifier = archQualified.count(listed) ? listed->getArch() : "";
            if (action.name == listed->getName() && action.arch == qualifier)
                return;
        }
        std::unique_ptr<Package> package(new Package(action.name, action.version));
        if (!action.arch.empty()) {
            package->setArch(action.arch);
            archQualified.insert(package.get());
        }
        package->setType('u');
        LogRecord(2) << "  add to install list " << *package << std::endl;
        installList.push_back(package.get());
        aptPackages.push_back(std::move(package));
        return;
    }

    for (const Package* listed : installList) {
        const Dependency* removed = listed->getType() == 'd' ? listed->getObsolete(0) : nullptr;
        if (removed && removed->getName() == action.name)
            return;
    }
    Package* remover = repository->addRemoverFor(action.name);
    LogRecord(2) << "  add to remove list " << *remover << std::endl;
    installList.push_back(remover);
}

void InstallDeb::failDryRun(const error& cause, const std::string& command, const std::string& output)
{
    TeeLog(-1) << "Apt failed to resolve packages:" << std::endl
               << "Error: " + cause.getText() << std::endl
               << "Command line: " + command << std::endl
               << "Output:\n" + output << std::endl;
    LogRecord(0) << "---X--- `apt-get` output ---------------------\n" + output + "\n" +
                        "---------------------- `apt-get` output ---X---\n";
    TeeLog(0) << Messages::getMessage("process_collecting_error_details") << std::endl;
    reportCommandOutput("Sources list:\n", "cat " + quoteShell(aptSourcesList));
    reportCommandOutput("Installed in system packages:\n", "dpkg -l");
    throw error(errkind::dependencies) << Messages::getMessage("err_installation_stopped");
}
