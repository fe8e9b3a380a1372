#include "installers/install_std.h"

#include "common/messages.h"
#include "components/component_manager.h"
#include "installers/resolution.h"
#include "resolver/pkg_manager.h"
#include "resolver/repository.h"
#include "sources/log_progress_step.h"

InstallStd::InstallStd(Repository* repository_, ComponentManager* components_, SystemPackageLookup* configurator_,
                       StageActions* stageActions_)
    : Installer(repository_, components_, configurator_, stageActions_)
{
}

cpkgs_t& InstallStd::resolveAll()
{
    repository->readFullInfo();
    components->getPackagesToInstall(installList, repository.get(), configurator);
    if (installList.empty())
        return installList;

    logProgressStep("searching_need_pkgs", Messages::getMessage("searching_need_pkgs"));
    repository->resolveRequires();

    PkgManager manager(repository.get(), &installList, resolverSettings());
    manager.osArch = system.arch();
    manager.findNecessaryPackages(false);

    downloadSize = downloadKiB(manager);
    return installList;
}
