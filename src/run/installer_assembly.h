#ifndef BRIM_RUN_INSTALLER_ASSEMBLY_H
#define BRIM_RUN_INSTALLER_ASSEMBLY_H

#include <memory>

#include "installers/installer.h"

class ComponentManager;
class Opsys;
class Repository;
class StageActions;
class SystemSpecificConfigurator;

// The back end of a run: the configurator's own when it has one (the base
// component is then not looked at); else, by the base component's first
// package, InstallStd for a script package or InstallRPM for an rpm package;
// null for any other kind. The back end gets `system` as the running system.
//
// `configurator` and `stageActions` may be null; none of the links is owned,
// and they must outlive the back end, which the caller owns. A base component
// without packages raises err_empty_comp.
std::unique_ptr<Installer> createInstaller(Repository* repository, ComponentManager* components,
                                           SystemSpecificConfigurator* configurator, StageActions* stageActions,
                                           const Opsys& system);

#endif
