#include "installers/installer.h"

#include "common/missing_subsystem.h"

// Placeholder until group installation with rpm lands.
void Installer::installGroup(cpkgs_t&)
{
    throwMissingSubsystem("rpm group installation", __FILE__, __LINE__);
}

bool Installer::isRpmInstallQuirk(const cpkgs_t&) const
{
    throwMissingSubsystem("rpm group installation", __FILE__, __LINE__);
}
