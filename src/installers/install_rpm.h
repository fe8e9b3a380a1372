#ifndef BRIM_INSTALLERS_INSTALL_RPM_H
#define BRIM_INSTALLERS_INSTALL_RPM_H

#include "installers/installer.h"

// The back end that installs rpm package files with rpm itself: the base
// sequence, with its own way of turning the component selection into the
// install list. Same ownership, thread and failure rules as Installer.
class InstallRPM : public Installer {
public:
    InstallRPM(Repository* repository, ComponentManager* components, SystemPackageLookup* configurator,
               StageActions* stageActions);
    cpkgs_t& resolveAll() override;
};

#endif
