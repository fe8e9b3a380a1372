#include "installers/install_yum.h"

#include <sstream>

#include "common/error.h"
#include "common/log.h"
#include "common/messages.h"
#include "common/options.h"
#include "common/shell_quote.h"
#include "common/tee_log.h"
#include "components/component_manager.h"
#include "components/system_package_lookup.h"
#include "installers/yum_helper_state.h"
#include "progress/cancellation.h"
#include "resolver/repository.h"
#include "system/child_process.h"

namespace {

// Runs the helper to its end, echoing what it prints: a stop request does not
// interrupt yum's transaction, and since the helper writes into files that are
// followed, not pipes, neither does the installer's end.
int runHelper(const std::string& command, std::ostream& output, std::ostream& errors)
{
    std::istringstream input;
    ChildLaunch launch = ChildProcess::shellLaunch(command, ChildLaunch::cLocale);
    launch.packageTool = true;
    ChildProcess::Handle child = ChildProcess::start(launch, input, output, errors, ChildProcess::throughFiles);
    int status = 0;
    try {
        status = child->wait(true);
    } catch (...) {
        ChildProcess::close(child);
        throw;
    }
    ChildProcess::close(child);
    return status;
}

int exitCode(int status)
{
    // A signal counts as a failure like a non-zero exit.
    return (status & 0x7f) != 0 ? -1 : (status >> 8) & 0xff;
}

error helperFailed()
{
    return error(error::e_packages, error::r_none, error::s_broken, error::su_need)
           << Messages::getMessage("err_pkginst_yum");
}

} // namespace

InstallYum::InstallYum(Repository* repository_, ComponentManager* components_, SystemPackageLookup* configurator_)
    : Installer(repository_, components_, configurator_, nullptr), logFile(Log::getFileName()),
      debug(Options::instance().debug)
{
    ignoreSystemOnly = true;
}

void InstallYum::splitPackageNames(const cpkgs_t& list, names_t& installNames, names_t& removeNames)
{
    for (const Package* package : list) {
        const Dependency* removed = package->getType() == 'd' ? package->getObsolete(0) : nullptr;
        if (removed)
            removeNames.insert(removed->getName());
        else
            installNames.insert(package->getName());
    }
}

std::string InstallYum::helperCommand(const std::string& mode, const names_t& installNames,
                                      const names_t& removeNames) const
{
    const checked_pointer<SystemPackageLookup> link(configurator);
    const YumHelperState* state = dynamic_cast<const YumHelperState*>(&*link);
    if (!state)
        throw internalError("InstallYum", 116);

    std::string command = quoteShellIfNeeded(state->yumHelperPath());
    for (const std::string& id : state->yumRepoIds())
        command += " -e " + quoteShellIfNeeded(id);
    command += " " + mode + " -l " + quoteShellIfNeeded(logFile);
    if (debug)
        command += " -v";
    for (const std::string& name : installNames)
        command += " -i " + quoteShellIfNeeded(name);
    for (const std::string& name : removeNames)
        command += " -r " + quoteShellIfNeeded(name);
    return command;
}

cpkgs_t& InstallYum::resolveAll()
{
    Repository& packages = *repository;
    ComponentManager& tree = *components;
    tree.getBootstrapperPackagesToInstall(bootstrapperPackages, &packages);
    installList.insert(installList.end(), bootstrapperPackages.begin(), bootstrapperPackages.end());
    tree.getPackagesToInstall(installList, &packages, configurator);

    names_t installNames;
    names_t removeNames;
    splitPackageNames(installList, installNames, removeNames);
    const std::string command = helperCommand("-s", installNames, removeNames);

    std::ostringstream output;
    std::ostringstream errors;
    const int status = runHelper(command, output, errors);
    if (exitCode(status) != 0) {
        const error failure = helperFailed();
        TeeLog(-1) << "Yum failed to resolve packages:" << std::endl
                   << "Error: " + failure.getText() << std::endl
                   << "Command line: " + command << std::endl
                   << std::string("Input:\n") << std::endl
                   << "Output:\n" + output.str() + errors.str() << std::endl;
        throw failure;
    }
    LogRecord(3) << output.str() << errors.str() << std::endl;

    std::istringstream lines(output.str());
    for (std::string line; std::getline(lines, line);) {
        if (line.compare(0, 2, "- ") == 0)
            removeNames.insert(line.substr(2));
    }
    for (const std::string& name : removeNames) {
        Package* remover = packages.addRemoverFor(name);
        LogRecord(2) << "  add to remove list " << *remover << std::endl;
        installList.push_back(remover);
    }
    return installList;
}

void InstallYum::installPackages(cpkgs_t& list, bool)
{
    std::string command;
    std::ostringstream output;
    try {
        names_t installNames;
        names_t removeNames;
        splitPackageNames(list, installNames, removeNames);
        command = helperCommand("-p", installNames, removeNames);
        const int status = runHelper(command, output, output);
        LogRecord(3) << output.str() << std::endl;
        if (exitCode(status) != 0)
            throw helperFailed();
    } catch (error& e) {
        if (cancellation::isStopped())
            throw;
        e.nextPart(error::e_system, error::r_none, error::s_stable, error::su_maybe)
            << Messages::getMessage("err_pkginst_yum_exec");
        TeeLog(-1) << "Yum failed to install packages:" << std::endl
                   << "Error: " + e.getText() << std::endl
                   << "Command line: " + command << std::endl
                   << std::string("Input:\n") << std::endl
                   << "Output:\n" + output.str() << std::endl;
        throw;
    }
}

void InstallYum::downloadPackages(bool) {}
