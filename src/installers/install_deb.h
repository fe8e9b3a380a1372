#ifndef BRIM_INSTALLERS_INSTALL_DEB_H
#define BRIM_INSTALLERS_INSTALL_DEB_H

#include <string>

#include "installers/installer.h"

class AptSourceState;

// The back end of Debian and Ubuntu: apt-get resolves (a dry run) and installs
// the whole list in one run. Same ownership, thread and failure rules as
// Installer; `aptState` is the configurator that made it, not owned.
class InstallDeb : public Installer {
public:
    // `configurator` must also be an AptSourceState (the APT configurator).
    InstallDeb(Repository* repository, ComponentManager* components, SystemPackageLookup* configurator);
    cpkgs_t& resolveAll() override;
    void installPackages(cpkgs_t& list, bool skipBuildPackages) override;
    void downloadPackages(bool systemOnly) override;

    std::string aptGetCommand();
    std::string packageArgs(const cpkgs_t& list, bool skipBuildPackages) const;
    void setJavaDebconfSelections();

    AptSourceState* aptState;
};

#endif
