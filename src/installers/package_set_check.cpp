#include "installers/installer.h"

#include "common/missing_subsystem.h"

// Placeholder until the package-set checks land.
void Installer::checkPackageSet(const std::vector<std::string>&)
{
    throwMissingSubsystem("package-set checks", __FILE__, __LINE__);
}
