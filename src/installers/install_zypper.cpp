#include "installers/install_zypper.h"

#include <set>
#include <sstream>
#include <unistd.h>
#include <vector>

#include "common/error.h"
#include "common/error_kinds.h"
#include "common/log.h"
#include "common/messages.h"
#include "common/options.h"
#include "common/shell_quote.h"
#include "common/tee_log.h"
#include "installers/rpm_installed_names.h"
#include "installers/zypper_output_file.h"
#include "installers/zypper_skipped_repositories.h"
#include "packages/dependency.h"
#include "packages/zypper_package_word.h"
#include "progress/cancellation.h"
#include "progress/products_progress.h"
#include "system/run_command.h"

InstallZypper::InstallZypper(Repository* repository_, ComponentManager* components_,
                             SystemPackageLookup* configurator_)
    : Installer(repository_, components_, configurator_, nullptr), debug(Options::instance().debug),
      tempDirectory("/tmp"), installDone(false), keepOutput(false)
{
    // zypper installs everything in one run: PREP, that run, POST.
    ignoreSystemOnly = true;
}

InstallZypper::~InstallZypper()
{
    if (!outputPath.empty() && !keepOutput)
        removeZypperOutputFile(outputPath);
}

std::string InstallZypper::packageArguments(const cpkgs_t& list)
{
    std::string arguments = "-- ";
    for (const Package* package : list) {
        const Dependency* removed = package->getType() == 'd' ? package->getObsolete(0) : nullptr;
        const std::string name = removed ? removed->getName() : std::string(package->getName());
        // After "--" zypper still reads "-NAME" and "!NAME" as removals: only the one made here may be one.
        refuseZypperMisreadName(name);
        // Quoted whole, "-NAME" stays one word.
        const std::string word = removed ? "-" + name : name;
        arguments += quoteShellIfNeeded(word) + " ";
    }
    return arguments;
}

void InstallZypper::refuseMisreadNames(const cpkgs_t& list) const
{
    for (const Package* package : list) {
        const Dependency* removed = package->getType() == 'd' ? package->getObsolete(0) : nullptr;
        refuseZypperMisreadName(removed ? removed->getName() : std::string(package->getName()));
    }
}

std::string InstallZypper::dryRunCommand(const cpkgs_t& list) const
{
    return std::string("zypper ") + (debug ? "--verbose " : "") +
           "--non-interactive --no-gpg-checks --xmlout install --dry-run --force-resolution " +
           packageArguments(list);
}

std::string InstallZypper::installCommand(const cpkgs_t& list) const
{
    return std::string("zypper ") + (debug ? "--verbose " : "") +
           "--non-interactive --no-gpg-checks install --auto-agree-with-licenses --force-resolution " +
           packageArguments(list);
}

void InstallZypper::installPackages(cpkgs_t& list, bool)
{
    // A refused name is no failure of zypper's.
    const std::string command = installCommand(list);
    int returnCode = 0;
    std::ostringstream output;
    try {
        try {
            if (ProductsProgress* progress = ProductsProgress::instance())
                progress->markStarted();
            // A stop reaches zypper alone, which finishes its rpm transaction.
            returnCode = runCommand(command.c_str(), true, false, &output, CommandKind::rpmTool);
        } catch (error& e) {
            if (!cancellation::isStopped())
                e.nextPart(errkind::system) << Messages::getMessage("err_pkginst_zypper_exec");
            throw;
        }
        if (returnCode == repositoriesSkipped && requestDone(list))
            LogRecord(0) << formatMessage("zypper_repos_skipped_warning",
                                          listedRepositories(skippedRepositories(output.str())))
                         << std::endl;
        else if (returnCode != 0)
            throw error(error::e_packages, error::r_none, error::s_broken, error::su_need)
                << Messages::getMessage("err_pkginst_zypper");
    } catch (const error& e) {
        keepOutput = true;
        if (!cancellation::isStopped())
            TeeLog(-1) << "Zypper failed to install packages:" << std::endl
                       << "Error: " + e.getText() << std::endl
                       << "Command line: " + command << std::endl
                       << "Return code: " << returnCode << std::endl;
        throw;
    }
    installDone = true;
}

bool InstallZypper::requestDone(const cpkgs_t& list)
{
    std::vector<std::string> names;
    for (const Package* package : list) {
        const Dependency* removed = package->getType() == 'd' ? package->getObsolete(0) : nullptr;
        names.push_back(removed ? removed->getName() : std::string(package->getName()));
    }
    std::set<std::string> installed;
    try {
        installed = rpmInstalledNames(names);
    } catch (const error& e) {
        LogRecord(1) << "Cannot ask rpm what zypper installed: " << e.getText() << std::endl;
        return false;
    }
    for (const Package* package : list) {
        const Dependency* removed = package->getType() == 'd' ? package->getObsolete(0) : nullptr;
        const bool present = installed.count(removed ? removed->getName() : std::string(package->getName())) != 0;
        if (present == (removed != nullptr)) {
            LogRecord(1) << "zypper skipped repositories and left " << *package << " undone" << std::endl;
            return false;
        }
    }
    return true;
}

void InstallZypper::downloadPackages(bool) {}
