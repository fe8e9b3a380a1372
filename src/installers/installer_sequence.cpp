#include "installers/installer.h"

#include "common/error.h"
#include "common/log.h"
#include "common/messages.h"
#include "installers/stage_actions.h"
#include "packages/dependency.h"
#include "packages/option_like_name.h"
#include "progress/progress.h"
#include "resolver/repository.h"
#include "sources/log_progress_step.h"

namespace {

const std::uint32_t installStage = 4;

// The codes shared by a failed PREP or POST stage: its actions rolled
// themselves back as far as they could, so the system may be half changed.
error stageFailed(const char* messageId)
{
    return error(error::e_system, 0, error::s_unsure, error::su_maybe) << Messages::getMessage(messageId);
}

} // namespace

void Installer::install(bool systemOnly)
{
    // Before the bootstrapper packages and the PREP actions: a refusal later
    // would leave the system half changed.
    refuseMisreadNames(bootstrapperPackages);
    refuseMisreadNames(installList);
    downloadPackages(systemOnly);
    if (stageActions)
        stageActions->changesBegin(*components);

    Progress().stage(installStage, 1);
    logProgressStep("install_start", Messages::getMessage("installling_pkgs"));

    const bool full = !systemOnly || ignoreSystemOnly;
    if (full)
        installPrep();

    try {
        // Taking up an interrupted run can find every package in place; the
        // package tools refuse an empty request.
        if (!installList.empty())
            installPackages(installList, !full);
        else
            LogRecord(1) << "No package is left to install" << std::endl;
    } catch (error&) {
        LogRecord(3) << "DEBUG: Bootstrapper::performPkgsFailureActions\n";
        if (stageActions)
            stageActions->performPkgsFailureActions(*components);
        throw;
    }
    if (stageActions)
        stageActions->packagesDone(*components);

    if (full)
        installPost();

    LogRecord(1) << "Install command successfully completed" << std::endl;
}

void Installer::refuseMisreadNames(const cpkgs_t& list) const
{
    for (const Package* package : list)
        if (package->getType() == 'd' && package->getObsolete(0))
            refuseOptionLikeName(package->getObsolete(0)->getName());
}

void Installer::installPrep()
{
    if (!bootstrapperPackages.empty())
        installPackages(bootstrapperPackages, false);

    LogRecord(3) << "installPrep: Perform PREP actions" << std::endl;
    if (stageActions && !stageActions->performStageActions(*components, "prep"))
        throw stageFailed("err_prep_actions_failed");
}

void Installer::installPost()
{
    LogRecord(3) << "installPost: Perform POST actions" << std::endl;
    if (stageActions && !stageActions->performStageActions(*components, "post"))
        throw stageFailed("err_post_actions_failed");
}

void Installer::downloadPackages(bool)
{
    repository->downloadPackages(installList);
}

bool Installer::hasKernelPackages() const
{
    for (const Package* package : installList) {
        if (package->getType() != 's' && package->isKernel())
            return true;
    }
    return false;
}
