#include "installers/installer.h"

#include "common/missing_subsystem.h"

// Placeholder until the install-step planning lands.
void Installer::installPackages(cpkgs_t&, bool)
{
    throwMissingSubsystem("install-step planning", __FILE__, __LINE__);
}

void Installer::prepareInstallStep(cpkgs_t&, cpkgs_t&, Repository&)
{
    throwMissingSubsystem("install-step planning", __FILE__, __LINE__);
}

void Installer::updateSystemRepository(const cpkgs_t&)
{
    throwMissingSubsystem("install-step planning", __FILE__, __LINE__);
}
