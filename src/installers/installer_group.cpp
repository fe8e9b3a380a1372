#include "installers/installer.h"

#include <ostream>
#include <sstream>
#include <string>

#include "common/error.h"
#include "common/error_kinds.h"
#include "common/log.h"
#include "common/messages.h"
#include "common/options.h"
#include "common/shell_quote.h"
#include "installers/tool_failure_report.h"
#include "packages/option_like_name.h"
#include "packages/rpm_package.h"
#include "packages/script_package.h"
#include "progress/cancellation.h"
#include "progress/progress.h"
#include "sources/log_progress_step.h"
#include "system/run_command.h"

namespace {

// A placeholder package: in an install group it stands for a removal.
bool isRemover(const Package* package)
{
    return package->getType() == 'd';
}

bool holdsRemover(const cpkgs_t& group)
{
    for (const Package* package : group) {
        if (isRemover(package))
            return true;
    }
    return false;
}

std::string printed(const Package& package)
{
    std::ostringstream text;
    text << package;
    return text.str();
}

// The commands of one group and what the failure report needs of them.
class GroupCommands {
public:
    // Runs `command` through the shell with its output logged and kept;
    // returns its exit code. A command that could not be run or was killed
    // gets a line of its own on the way out, unless the operator stopped the run.
    int run(const std::string& command, CommandKind kind)
    {
        commandLine = command;
        try {
            returnCode = runCommand(command.c_str(), true, false, &output, kind);
        } catch (error& e) {
            if (!cancellation::isStopped())
                e.nextPart(error::e_system, error::r_none, error::s_unsure, error::su_maybe)
                    << Messages::getMessage("err_inst_rpms_cmd_exec");
            throw;
        }
        return returnCode;
    }

    // The real run is judged on its own output.
    void forgetOutput() { output.str(std::string()); }

    void report(const error& e) const
    {
        reportToolFailure("Rpm failed to install packages:", e, commandLine, returnCode, output.str());
    }

private:
    std::string commandLine;
    int returnCode = -1;
    std::ostringstream output;
};

// Step 5: the group's commands, chosen by its first package.
void runGroup(const cpkgs_t& group, const std::string& cmd, const std::string& files, GroupCommands& commands)
{
    const Package* first = group.front();
    if (dynamic_cast<const RPMPackage*>(first) || isRemover(first)) {
        if (commands.run(cmd + " --test " + files, CommandKind::packageTool) != 0)
            throw error(error::e_dependencies, error::r_none, error::s_unsure, error::su_need)
                << Messages::getMessage("err_installation_stopped");
        commands.forgetOutput();
        if (commands.run(cmd + files, CommandKind::packageTool) != 0)
            throw error(error::e_system, error::r_none, error::s_broken, error::su_need)
                << Messages::getMessage("err_inst_rpms_cmd");
    } else if (dynamic_cast<const StdPackage*>(first)) {
        if (group.size() > 1)
            throw error(error::e_dependencies, error::r_none, error::s_stable, error::su_need)
                << Messages::getMessage("err_inst_msh");
        if (commands.run("sh " + files, CommandKind::ordinary) != 0) {
            LogRecord(1) << Messages::getMessage("install_error") + files << std::endl;
            throw error(error::e_packages, error::r_none, error::s_broken, error::su_need)
                << formatMessage("err_inst_shpkg", printed(*first));
        }
    } else {
        LogRecord(1) << "First package in install group is unknown type, can't install it (" << *first << ")"
                     << std::endl;
        throw error(error::e_internal, error::r_none, error::s_stable, error::su_need)
            << Messages::getMessage("err_unkn_pkgtype");
    }
}

} // namespace

void Installer::installGroup(cpkgs_t& group)
{
    if (group.empty())
        throw error(errkind::internal) << "installGroup: empty install group";
    const std::string verbose = Options::instance().debug ? "-v " : "";
    std::string cmd = "rpm -U " + verbose;
    std::string files;

    if (holdsRemover(group)) {
        if (group.size() > 1) {
            std::string text = Messages::getMessage("install_remove");
            for (const Package* package : group)
                text += std::string(package->getName()) + " ";
            Progress().step("removing", text);
            installWithRpmTransaction(group);
            updateSystemRepository(group);
            return;
        }
        const Dependency* obsolete = group.front()->getObsolete(0);
        if (!obsolete)
            throw internalError("Installer", 486);
        cmd = "rpm -e --allmatches " + verbose;
        LogRecord(3) << "installPackages: removers found in installGroup, use 'rpm -e'\n";
        const std::string name = obsolete->getName();
        refuseOptionLikeName(name);
        files = "-- " + quoteShellIfNeeded(name);
        const std::string text = Messages::getMessage("install_remove") + name;
        Progress().step("removing", text);
        logProgressStep("install_remove", text);
    } else {
        bool anyKernel = false;
        bool allKernel = true;
        for (const Package* package : group) {
            const bool kernel = package->isKernel();
            anyKernel = anyKernel || kernel;
            allKernel = allKernel && kernel;
        }
        if (anyKernel) {
            if (!allKernel)
                throw error(error::e_dependencies, error::r_none, error::s_stable, error::su_need)
                    << Messages::getMessage("err_kernel_depsproblem");
            // A new kernel goes beside the installed ones, which stay.
            cmd = "rpm -i " + verbose;
            LogRecord(3) << "installPackages: kernel installation detected, use 'rpm -i'\n";
        } else if (isRpmInstallQuirk(group)) {
            cmd = "rpm -i " + verbose;
        }
        std::string text = Messages::getMessage("install_install_package");
        for (std::size_t i = 0; i < group.size(); ++i) {
            files += quoteShellIfNeeded(group[i]->getFileName()) + " ";
            text += (i == 0 ? "" : ", ") + printed(*group[i]);
        }
        logProgressStep("install_install_package", text);
    }

    GroupCommands commands;
    try {
        runGroup(group, cmd, files, commands);
    } catch (const error& e) {
        if (!cancellation::isStopped())
            commands.report(e);
        throw;
    }
}

bool Installer::isRpmInstallQuirk(const cpkgs_t& group) const
{
    if (group.empty() || system.vendor() != "FedoraCore" || system.version() != "7")
        return false;
    const Package* first = group.front();
    if (std::string(first->getName()) != "xml-commons-apis" || !first->hasVersion() ||
        first->getVersion().version != "1.3.03")
        return false;
    LogRecord(3) << "Notice: install xml-commons-apis-1.3.03 with rpm -i flag\n";
    return true;
}
