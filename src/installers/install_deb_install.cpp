#include "installers/install_deb.h"

#include <set>
#include <sstream>
#include <vector>

#include "common/error.h"
#include "common/log.h"
#include "common/messages.h"
#include "installers/apt_source_state.h"
#include "installers/tool_failure_report.h"
#include "progress/cancellation.h"
#include "progress/products_progress.h"
#include "sources/program_stream.h"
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

// apt-get's refusal (it runs with LANG=C) while dpkg's journal holds a run
// that was cut short.
bool dpkgWasInterrupted(const std::string& output)
{
    return output.find("dpkg was interrupted, you must manually run 'dpkg --configure -a'") != std::string::npos;
}

// The states in which dpkg leaves a package that it has not configured.
bool unconfiguredState(const std::string& state)
{
    return state == "unpacked" || state == "half-configured" || state == "half-installed" ||
           state == "triggers-awaited" || state == "triggers-pending";
}

// The packages of `names` (of every package dpkg knows, when `names` is empty)
// that dpkg's database in `adminDirectory` shows in such a state, sorted.
// Empty when dpkg-query cannot tell.
std::set<std::string> unconfiguredPackages(const std::string& adminDirectory, const std::vector<std::string>& names)
{
    std::vector<std::string> query = {"dpkg-query", "--admindir=" + adminDirectory, "--show",
                                      "--showformat=${Status} ${Package}\\n", "--"};
    query.insert(query.end(), names.begin(), names.end());
    std::set<std::string> found;
    try {
        // dpkg-query complains of a name it does not know, and fails, but
        // still shows the others.
        ProgramStream dpkg(query, ProgramStream::discardErrors);
        for (const std::string& line : readTrimmedLines(dpkg.getFile())) {
            // "want flag state name"
            std::istringstream words(line);
            std::string want, flag, state, name;
            if (words >> want >> flag >> state >> name && unconfiguredState(state))
                found.insert(name);
        }
        dpkg.wait();
    } catch (const error& e) {
        if (cancellation::isStopped())
            throw;
        LogRecord(1) << "dpkg-query could not tell which packages are unconfigured: " << e.getText() << std::endl;
    }
    return found;
}

// What dpkg left unconfigured, for the operator: the packages of `list` that
// dpkg shows so, else every such package, else "?".
std::string leftUnconfigured(const std::string& adminDirectory, const cpkgs_t& list)
{
    std::vector<std::string> names;
    for (const Package* package : list)
        if (package->getType() != 'd')
            names.push_back(package->getName());
    std::set<std::string> found;
    if (!names.empty())
        found = unconfiguredPackages(adminDirectory, names);
    if (found.empty())
        found = unconfiguredPackages(adminDirectory, {});
    std::string text;
    for (const std::string& name : found)
        text += (text.empty() ? "" : ", ") + name;
    return text.empty() ? std::string("?") : text;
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
        // A package that dpkg left unconfigured counts as not installed, so
        // apt-get is asked to install it; it refuses while dpkg's journal holds
        // an interrupted run. "dpkg --configure -a" would configure every
        // pending package, not only the product's: the operator runs it.
        if (returnCode != 0 && dpkgWasInterrupted(output.str()))
            throw error(error::e_packages, error::r_none, error::s_broken, error::su_need)
                << formatMessage("err_dpkg_interrupted", leftUnconfigured(dpkgAdminDirectory, list));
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
