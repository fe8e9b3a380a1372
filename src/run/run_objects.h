#ifndef BRIM_RUN_RUN_OBJECTS_H
#define BRIM_RUN_RUN_OBJECTS_H

#include <memory>

#include "catalogue/build_manager.h"
#include "components/build_loader.h"
#include "components/component_manager.h"
#include "configurators/configurator_holder.h"
#include "configurators/ports_override.h"
#include "installers/installer.h"
#include "microupdates/micro_update_manager.h"
#include "params/param_manager.h"
#include "run/bootstrapper_stage_actions.h"
#include "run/build_manager_assembly.h"
#include "run/components_examine.h"
#include "sources/source_manager.h"
#include "system/file_fetcher.h"

// The catalogue's releases and their builds point at each other, and the
// loader attached add-on builds to releases: the links are cut when the run
// lets the catalogue go, so that its records are freed.
struct CatalogueDeleter {
    void operator()(BuildManager* catalogue) const;
};

// The core objects of one run, which a driver owns and its steps fill
// (run/loading_steps.h, run/preparation_steps.h, run/installation_steps.h).
// The members stand in the order they are made and go in reverse however the
// run is left: the sources the build loader made, and the installed-package
// reader, go before the repository their packages are registered with; the
// ports settings and the install actions outlive the configurator and the back
// end that keep links to them. The configurator holder starts with a dummy
// configurator and restores whatever it holds last, unless `restoreOnExit` is
// false (--skip-cleanup).
//
// Plain data; used by one thread at a time (the web interface's installation
// job only while the command loop leaves the objects alone). Making it
// raises nothing.
struct RunObjects {
    explicit RunObjects(bool restoreOnExit) : configurator(nullptr, restoreOnExit) {}
    RunObjects(const RunObjects&) = delete;
    RunObjects& operator=(const RunObjects&) = delete;

    RepositorySlot repository;
    BuildLoader::sources_t loaderSources;
    std::unique_ptr<FileFetcher> fetcher;
    std::unique_ptr<BuildManager, CatalogueDeleter> catalogue;
    std::unique_ptr<ComponentManager> components;
    std::unique_ptr<SourceManager> sources;
    std::unique_ptr<ParamManager> params;
    std::unique_ptr<MicroUpdateManager> microUpdates;
    BuildLoader::guards_t descriptorGuards;
    // The web interface's ports choices; the other drivers leave it empty.
    PortsOverride portsOverride;
    ConfiguratorHolder configurator;
    std::unique_ptr<ComponentsExamine> examine;
    BootstrapperStageActions stageActions;
    std::unique_ptr<Installer> installer;
};

#endif
