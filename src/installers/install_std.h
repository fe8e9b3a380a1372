#ifndef BRIM_INSTALLERS_INSTALL_STD_H
#define BRIM_INSTALLERS_INSTALL_STD_H

#include "installers/installer.h"

// The back end of products shipped as self-extracting script packages: the
// base sequence with a plain resolution of the component selection. Same
// ownership, thread and failure rules as Installer.
class InstallStd : public Installer {
public:
    InstallStd(Repository* repository, ComponentManager* components, SystemPackageLookup* configurator,
               StageActions* stageActions);

    // Appends the selection's packages to the install list and grows it with
    // the resolver; sets downloadSize when there was anything to resolve.
    // Resolver errors pass unchanged.
    cpkgs_t& resolveAll() override;
};

#endif
