#include "installers/install_pkg.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <utility>
#include <vector>

#include "common/error.h"
#include "common/log.h"
#include "common/messages.h"
#include "common/private_file.h"
#include "components/component_manager.h"
#include "components/qm_component.h"
#include "components/system_package_lookup.h"
#include "installers/ports_index_reader.h"
#include "installers/ports_tree_state.h"
#include "installers/resolution.h"
#include "installers/stage_actions.h"
#include "progress/progress.h"
#include "resolver/pkg_manager.h"
#include "resolver/repository.h"
#include "sources/log_progress_step.h"

namespace {

const std::uint32_t installStage = 4;

typedef std::map<std::string, PortsTreeState::PortOptions> ComponentPortOptions;

// The port options of the components requested for installation, in walk
// order; written after the walk, since writing them can raise a stop.
class PortOptionsCollector : public ComponentManager::Visitor {
public:
    void visit(QmComponent& component) override
    {
        if (component.request == QmComponent::REQ_INSTALL && !component.portOptions.empty())
            found.emplace_back(component.name, component.portOptions);
    }

    std::vector<std::pair<std::string, ComponentPortOptions>> found;
};

} // namespace

InstallPkg::InstallPkg(Repository* repository_, ComponentManager* components_, SystemPackageLookup* configurator_,
                       SourceManager* sources_)
    : Installer(repository_, components_, configurator_, nullptr),
      ports_configurator(dynamic_cast<PortsTreeState*>(configurator_)), source_manager(sources_)
{
}

std::string InstallPkg::resultsFileName(const std::string& origin)
{
    std::string name = origin;
    for (char& c : name) {
        if (c == '/')
            c = '_';
    }
    return name;
}

void InstallPkg::checkPackageSet(const std::vector<std::string>&) {}

cpkgs_t& InstallPkg::resolveAll()
{
    Repository& packages = *repository;
    ComponentManager& tree = *components;
    tree.getBootstrapperPackagesToInstall(bootstrapperPackages, &packages);
    if (!installList.empty())
        throw internalError("InstallPkg", __LINE__);
    installList.insert(installList.end(), bootstrapperPackages.begin(), bootstrapperPackages.end());
    tree.getPackagesToInstall(installList, &packages, configurator);

    PortOptionsCollector options;
    tree.accept(options);
    for (const auto& component : options.found) {
        LogRecord(3) << "set component specific option for " + component.first << std::endl;
        ports_configurator->setPortsOptions(component.second);
    }

    ports_configurator->updateIndexes();
    logProgressStep("searching_need_pkgs", Messages::getMessage("searching_need_pkgs"));
    readPortsIndex(packages, ports_configurator->findIndexFile(), ports_configurator->portsDirectory());
    packages.resolveRequires();

    PkgManager manager(&packages, &installList, resolverSettings());
    manager.osArch = system.arch();
    manager.blackListUnresolved();
    manager.findNecessaryPackages(false);
    return installList;
}

void InstallPkg::install(bool systemOnly)
{
    Progress().stage(installStage, static_cast<std::uint32_t>(installList.size()));
    const std::string& starting = Messages::getMessage("install_start");
    logProgressStep("install_start", starting);
    ports_configurator->cleanWorkDirs();
    LogRecord(0) << starting << std::endl;

    // The ports installed are those of the selection, not the resolver's list.
    installList.clear();
    components->getPackagesToInstall(installList, repository.get(), configurator);
    // Before the PREP actions and the pre-install targets change anything.
    refuseOptionLikeOrigins(installList);

    // The ports' make files read BATCH: no dialog may wait for an operator.
    if (::setenv("BATCH", "yes", 1) != 0) {
        const int why = errno;
        throw error(error::e_system, error::r_again, error::s_unsure, error::su_maybe)
            << "failed to set environment variable with setenv() call: " + systemErrorText(why);
    }

    if (stageActions)
        stageActions->changesBegin(*components);
    if (!systemOnly)
        installPrep();
    ports_configurator->preInstall();

    try {
        installPackages(installList, systemOnly);
    } catch (error&) {
        LogRecord(3) << "DEBUG: Bootstrapper::performPkgsFailureActions" << std::endl;
        if (stageActions)
            stageActions->performPkgsFailureActions(*components);
        throw;
    }
    if (stageActions)
        stageActions->packagesDone(*components);

    if (!systemOnly)
        installPost();
    ports_configurator->cleanWorkDirs();
}
