#include "installers/install_up2date.h"
#include "installers/stage_actions.h"

#include <sstream>

#include "common/error.h"
#include "common/log.h"
#include "common/messages.h"
#include "common/shell_quote.h"
#include "packages/dependency.h"
#include "packages/option_like_name.h"
#include "components/component_manager.h"
#include "installers/tool_failure_report.h"
#include "progress/cancellation.h"
#include "progress/products_progress.h"
#include "progress/progress.h"
#include "resolver/repository.h"
#include "sources/log_progress_step.h"
#include "system/run_command.h"

namespace {

const std::uint32_t installStage = 4;

// A remover names the installed package it takes away; up2date-nox only installs.
bool isRemover(const Package* package)
{
    return package->getType() == 'd' && package->getObsolete(0);
}

// Before the PREP actions change anything: the names for up2date-nox and
// those the removers give rpm.
void refuseOptionLikeNames(const cpkgs_t& list)
{
    for (const Package* package : list)
        refuseOptionLikeName(isRemover(package) ? package->getObsolete(0)->getName()
                                                : std::string(package->getName()));
}

} // namespace

InstallUp2date::InstallUp2date(Repository* repository_, ComponentManager* components_,
                               SystemPackageLookup* configurator_)
    : Installer(repository_, components_, configurator_, nullptr)
{
}

cpkgs_t& InstallUp2date::resolveAll()
{
    Repository& packages = *repository;
    ComponentManager& tree = *components;
    tree.getBootstrapperPackagesToInstall(bootstrapperPackages, &packages);
    if (!installList.empty())
        throw internalError("InstallUp2date", __LINE__);
    installList.insert(installList.end(), bootstrapperPackages.begin(), bootstrapperPackages.end());
    tree.getPackagesToInstall(installList, &packages, configurator);
    return installList;
}

void InstallUp2date::install(bool systemOnly)
{
    Progress().stage(installStage, 1);
    logProgressStep("install", Messages::getMessage("installling_pkgs"));
    refuseOptionLikeNames(installList);
    if (stageActions)
        stageActions->changesBegin(*components);
    installPrep();
    installPackages(installList, systemOnly);
    if (stageActions)
        stageActions->packagesDone(*components);
    installPost();
}

bool InstallUp2date::isUpdatePackage(const std::string& name)
{
    return name.compare(0, 11, "hqt-updates") == 0 || name.compare(0, 10, "hqt-hotfix") == 0;
}

std::string InstallUp2date::packageNames(const cpkgs_t& list, Selection selection)
{
    std::string names;
    for (const Package* package : list) {
        if (isRemover(package))
            continue;
        const std::string name = package->getName();
        refuseOptionLikeName(name);
        if (isUpdatePackage(name) == (selection == updatePackages))
            names += quoteShellIfNeeded(name) + " ";
    }
    return names;
}

void InstallUp2date::installPackages(cpkgs_t& list, bool)
{
    if (ProductsProgress* progress = ProductsProgress::instance())
        progress->markStarted();
    // Taken first: the transaction that removes several packages turns their
    // removers into installed-package records.
    const std::string regular = packageNames(list, regularPackages);
    const std::string updates = packageNames(list, updatePackages);
    removePackages(list);
    if (!regular.empty())
        runUp2date(regular);
    if (!updates.empty())
        runUp2date(updates);
}

void InstallUp2date::runUp2date(const std::string& names)
{
    const std::string command = "up2date-nox --nosig -- " + names;
    int returnCode = 0;
    std::ostringstream output;
    try {
        try {
            returnCode = runCommand(command.c_str(), true, false, &output, CommandKind::rpmTool);
        } catch (error& e) {
            e.nextPart(error::e_system, error::r_none, error::s_stable, error::su_maybe)
                << Messages::getMessage("err_pkginst_up2date_exec");
            throw;
        }
        if (returnCode != 0)
            throw error(error::e_packages, error::r_none, error::s_broken, error::su_need)
                << Messages::getMessage("err_pkginst_up2date");
    } catch (const error& e) {
        if (!cancellation::isStopped())
            reportToolFailure("Up2data failed to install packages:", e, command, returnCode, output.str());
        throw;
    }
}

void InstallUp2date::removePackages(const cpkgs_t& list)
{
    cpkgs_t removers;
    for (Package* package : list)
        if (isRemover(package))
            removers.push_back(package);
    if (removers.empty())
        return;
    // First, so that what they make way for can come: rpm takes them, one
    // "rpm -e" or one transaction for several, as the rpm back end does.
    installGroup(removers);
}
