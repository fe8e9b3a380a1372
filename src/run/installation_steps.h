#ifndef BRIM_RUN_INSTALLATION_STEPS_H
#define BRIM_RUN_INSTALLATION_STEPS_H

#include <memory>

#include "installers/installer.h"

class BuildManager;
class ComponentManager;
class MicroUpdateManager;
class Opsys;
class ParamManager;
class Repository;
class StageActions;
class SystemSpecificConfigurator;

// The steps from the prepared component tree to the installed packages, which
// every driver calls with the objects it owns (run/run_objects.h). None keeps
// a link it is given, except the back end made here, whose links must outlive
// it. One thread at a time: the driver's, or in the web interface the
// installation job's for the resolution and the installation.

// The run's back end (createInstaller of run/installer_assembly.h), running
// the products' install actions through `stageActions`; the caller owns it.
// `configurator` may be null. Errors: an internal error when no back end
// fits the product's packages; err_empty_comp for a base component without
// packages.
std::unique_ptr<Installer> createRunInstaller(Repository& repository, ComponentManager& components,
                                              SystemSpecificConfigurator* configurator, StageActions& stageActions,
                                              const Opsys& system);

// Resolves the packages the tree's requests need into the installer's install
// list. When there are any, installed micro-updates are set to be applied
// again after them. True when the list is not empty. Errors of the
// resolution pass on.
bool resolveRunPackages(Installer& installer, MicroUpdateManager& microUpdates);

// Carries out the resolved installation: installs the error-report sender,
// installs the packages (only the system's own with `systemOnly`) with the
// products' actions, records the installed releases for micro-updates,
// applies the micro-updates, and says install_ok on the console. Writes no
// export file: the web interface exports on its loop before its installation
// job runs this. Errors of each pass on and end the step there.
void installResolvedRun(Installer& installer, MicroUpdateManager& microUpdates, const BuildManager& catalogue,
                        Repository& repository, bool systemOnly);

// installResolvedRun after writing the parameters' export files, which the
// products' actions read.
void installRun(ParamManager& params, Installer& installer, MicroUpdateManager& microUpdates,
                const BuildManager& catalogue, Repository& repository, bool systemOnly);

#endif
