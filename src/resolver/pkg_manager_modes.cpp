// Placeholder bodies, replaced as this part of the resolver is written.
#include "resolver/pkg_manager.h"

#include "common/missing_subsystem.h"

bool PkgManager::obsoleteModeSolution(Package*)
{
    throwMissingSubsystem("resolver", __FILE__, __LINE__);
}

bool PkgManager::upgradeModeSolution(Package*)
{
    throwMissingSubsystem("resolver", __FILE__, __LINE__);
}

bool PkgManager::archModeSolution(Dependency*, Package*)
{
    throwMissingSubsystem("resolver", __FILE__, __LINE__);
}

bool PkgManager::replaceModeSolution(Dependency*, Package*, Package*)
{
    throwMissingSubsystem("resolver", __FILE__, __LINE__);
}

void PkgManager::removeModeSolution(Package*)
{
    throwMissingSubsystem("resolver", __FILE__, __LINE__);
}

void PkgManager::scheduleRemoval(const std::string&)
{
    throwMissingSubsystem("resolver", __FILE__, __LINE__);
}
