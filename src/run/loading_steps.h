#ifndef BRIM_RUN_LOADING_STEPS_H
#define BRIM_RUN_LOADING_STEPS_H

#include <memory>
#include <string>
#include <vector>

#include "common/options.h"
#include "components/build_loader.h"

class BuildManager;
class ComponentManager;
class ConfiguratorHolder;
class FileFetcher;
class MicroUpdateManager;
class Opsys;
class ParamManager;
class QuestionMaker;
class Repository;
class SourceManager;
class SystemPackageLookup;
struct PortsOverride;

// The steps that take a run from its chosen releases to a component tree with
// its installed state: every driver calls them, each in its own order, with
// the objects it owns (run/run_objects.h). None of them keeps a link it is
// given; they run on the thread that drives the run.

// Loads the selected releases of `catalogue` (and their add-ons) into a new
// component tree, with new source and parameter managers and micro-updates.
// The slots' old objects, if any, are let go first, in reverse order, as the
// later ones point into the earlier; the loader adds to `descriptorGuards`
// and `loaderSources`, which the caller keeps for the run (a driver that loads
// again empties `loaderSources` itself once the old tree is gone). The
// site-building product selected on its own keeps its panel component out.
// Errors: BuildLoader::ErrLoadRelease for a release that cannot be loaded;
// SelfUpgrade::NeedSelfUpgrade when a descriptor needs a newer installer,
// which the driver turns into its restart.
void loadComponentTree(BuildManager& catalogue, Repository& repository, FileFetcher& fetcher, const Opsys& system,
                       std::unique_ptr<ComponentManager>& components, std::unique_ptr<SourceManager>& sources,
                       std::unique_ptr<ParamManager>& params, std::unique_ptr<MicroUpdateManager>& microUpdates,
                       BuildLoader::guards_t& descriptorGuards, BuildLoader::sources_t& loaderSources);

// Sets up the package sources of the tree (the system's standard source when
// the base component's first package is a script package, then the additional
// sources under `target`), chooses the configurator for the system from
// `location` and `override` and has `configurator` hold it (the one held
// before is restored and let go), and configures the package manager.
// `questions` is the console's dialog factory, null in batch and web runs.
// `webOverride`, the web interface's ports settings (null elsewhere): a ports
// configurator hands it its distfiles and applies it before configuring.
// Errors: err_empty_comp for a base component without packages, those of
// the old configurator's restore, of createSystemConfigurator and of the
// configuration; the chosen configurator is held even when its configuration
// fails.
void configureSources(Repository& repository, const FileFetcher& fetcher, ComponentManager& components,
                      SourceManager& sources, const std::string& location,
                      const std::vector<Options::AdditionalSource>& additionalSources, const std::string& target,
                      const PortsOverride& override, const Opsys& system, QuestionMaker* questions,
                      ConfiguratorHolder& configurator, PortsOverride* webOverride = nullptr);

// Reads the sources' brief package lists again, finds what of the tree is
// installed (progress step "checking_comps_status", said on the console),
// takes out the radio groups the switch rules shrivel, and marks the
// components that micro-updates apply to. (The batch run and the wizard then
// mark the panel's components as required when the configurator's choice
// asks for it: upgradeAllPanelComponents.) Errors of the package lists and of
// the configurator's lookups pass on.
void checkInstalledState(Repository& repository, SystemPackageLookup* configurator, ComponentManager& components,
                         const MicroUpdateManager& microUpdates);

#endif
