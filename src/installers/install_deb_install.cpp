#include "installers/install_deb.h"

#include <sstream>

#include "common/error.h"
#include "common/log.h"
#include "common/messages.h"
#include "installers/apt_source_state.h"
#include "installers/tool_failure_report.h"
#include "progress/cancellation.h"
#include "progress/products_progress.h"
#include "system/dpkg_lock.h"
#include "system/run_command.h"

namespace {

bool needsJavaAnswers(const cpkgs_t& list)
{
    for (const Package* package : list) {
        const std::string name = package->getName();
        if (name == "j2re1.4" || name == "j2sdk1.4" || name == "sun-java6-jdk" || name == "sun-java6-jre")
            return true;
    }
    return false;
}

} // namespace

void InstallDeb::installPackages(cpkgs_t& list, bool skipBuildPackages)
{
    {
        std::ostringstream listed;
        for (const Package* package : list)
            listed << *package << " ";
        LogRecord(3) << "DEBUG:  installing packages: " + (list.empty() ? std::string("(empty)") : listed.str())
                     << std::endl;
    }
    if (list.empty())
        return;
    const std::string names = packageArgs(list, skipBuildPackages);
    if (names.empty())
        return;

    std::string command;
    int returnCode = -1;
    std::ostringstream output;
    try {
        // Another package run (automatic upgrades) would make apt-get fail half-way.
        checkDpkgUnlocked(dpkgAdminDirectory);
        if (needsJavaAnswers(list))
            setJavaDebconfSelections();
        if (aptState->cdromSourceSeen())
            LogRecord(0) << "\n\n" << Messages::getMessage("warn_apt_cdrom_in_source") << "\n\n";
        command = aptGetCommand() + " install -- " + names;
        try {
            if (ProductsProgress* progress = ProductsProgress::instance())
                progress->markStarted();
            returnCode = runCommand(command.c_str(), true, false, &output, CommandKind::packageTool);
        } catch (error& e) {
            if (!cancellation::isStopped())
                e.nextPart(error::e_system, error::r_none, error::s_unsure, error::su_maybe)
                    << Messages::getMessage("err_deb_inst_exec");
            throw;
        }
        if (returnCode != 0)
            throw error(error::e_packages, error::r_none, error::s_broken, error::su_need)
                << Messages::getMessage("err_debinstall");
    } catch (const error& e) {
        if (!cancellation::isStopped())
            reportToolFailure("Apt failed to install packages:", e, command, returnCode, output.str());
        throw;
    }
    LogRecord(3) << "DEBUG:  installed packages: " + names << std::endl;
    // One apt-get run installs the whole list: without this the web progress
    // gauge would sit at 0 until the job ends.
    if (ProductsProgress* progress = ProductsProgress::instance()) {
        for (const Package* package : list)
            progress->set_progress(3, package->getName());
    }
}
