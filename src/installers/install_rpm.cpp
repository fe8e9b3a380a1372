#include "installers/install_rpm.h"

#include <ostream>
#include <string>

#include "common/error.h"
#include "common/messages.h"
#include "common/options.h"
#include "common/tee_log.h"
#include "installers/resolution.h"
#include "resolver/pkg_manager.h"
#include "resolver/repository.h"
#include "sources/log_progress_step.h"

namespace {

// Adds the resolver's explanation to `failure` and writes the block of the
// error report.
void reportResolverFailure(const PkgManager& manager, error& failure)
{
    const bool explained = !manager.getProblems().empty();
    if (explained) {
        failure.prependPart(error::e_dependencies, error::r_none, error::s_stable, error::su_need);
        failure << manager.reportProblems();
        failure.mark(error::mark_log);
    }
    TeeLog(-1) << "Rpm failed to resolve packages:\n"
               << "Dependency report:\n"
               << (explained ? manager.reportProblems() : std::string("(N/A)")) << "\n";
}

} // namespace

InstallRPM::InstallRPM(Repository* repository_, ComponentManager* components_, SystemPackageLookup* configurator_,
                       StageActions* stageActions_)
    : Installer(repository_, components_, configurator_, stageActions_)
{
}

cpkgs_t& InstallRPM::resolveAll()
{
    // The selection as it is: no resolution, so no new major versions come in.
    if (Options::instance().disableMajorUpdates) {
        components->getPackagesToInstall(installList, repository.get(), configurator);
        return installList;
    }

    repository->readFullInfo();
    logProgressStep("searching_need_pkgs", Messages::getMessage("searching_need_pkgs"));
    components->getBootstrapperPackagesToInstall(bootstrapperPackages, repository.get());
    if (!installList.empty())
        throw internalError("InstallRPM", __LINE__);

    // They stand in both lists: installed before the PREP actions, then
    // passed over as installed when the install list's turn comes.
    installList.insert(installList.end(), bootstrapperPackages.begin(), bootstrapperPackages.end());
    components->getPackagesToInstall(installList, repository.get(), configurator);
    if (installList.empty())
        return installList;

    {
        NotCheckedToUpdates marker(repository.get());
        components->accept(marker);
        marker.finish();
    }
    repository->resolveRequires();

    PkgManager manager(repository.get(), &installList, resolverSettings());
    manager.osArch = system.arch();
    try {
        manager.blackListUnresolved();
        manager.findNecessaryPackages(false);
    } catch (error& failure) {
        reportResolverFailure(manager, failure);
        throw;
    }

    downloadSize = downloadKiB(manager);
    return installList;
}
