// Placeholder bodies, replaced as this part of the resolver is written.
#include "resolver/pkg_manager.h"

#include "common/missing_subsystem.h"

void PkgManager::findIndirectHardwiredDeps(Package*)
{
    throwMissingSubsystem("resolver", __FILE__, __LINE__);
}

void PkgManager::checkHardwired(Package*, Package*, Package*)
{
    throwMissingSubsystem("resolver", __FILE__, __LINE__);
}

void PkgManager::findIndirectObsoletes(Package*)
{
    throwMissingSubsystem("resolver", __FILE__, __LINE__);
}

void PkgManager::findIndirectConflicts(Package*)
{
    throwMissingSubsystem("resolver", __FILE__, __LINE__);
}

void PkgManager::findIndirectBackConflicts(Package*)
{
    throwMissingSubsystem("resolver", __FILE__, __LINE__);
}

void PkgManager::findIndirectArchDeps(Package*)
{
    throwMissingSubsystem("resolver", __FILE__, __LINE__);
}

bool PkgManager::isCompatibleArch(const std::string&, const std::string&)
{
    throwMissingSubsystem("resolver", __FILE__, __LINE__);
}

bool PkgManager::dependsOnlyOn(Package*, Package*)
{
    throwMissingSubsystem("resolver", __FILE__, __LINE__);
}

bool PkgManager::conflictsWithSystemOrNecessary(Package*)
{
    throwMissingSubsystem("resolver", __FILE__, __LINE__);
}

unsigned PkgManager::countMissingDependencies(Package*)
{
    throwMissingSubsystem("resolver", __FILE__, __LINE__);
}
