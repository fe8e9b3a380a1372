// Placeholder bodies, replaced as this part of the resolver is written.
#include "resolver/pkg_manager.h"

#include "common/missing_subsystem.h"

void PkgManager::findNecessaryPackages(bool)
{
    throwMissingSubsystem("resolver", __FILE__, __LINE__);
}

void PkgManager::findRequiredFor(Package*)
{
    throwMissingSubsystem("resolver", __FILE__, __LINE__);
}

void PkgManager::resolveDefferedDependencies()
{
    throwMissingSubsystem("resolver", __FILE__, __LINE__);
}

bool PkgManager::appendNecessaryPackage(Package*)
{
    throwMissingSubsystem("resolver", __FILE__, __LINE__);
}

void PkgManager::appendToNecessary(Package*)
{
    throwMissingSubsystem("resolver", __FILE__, __LINE__);
}

void PkgManager::addDeferred(Dependency*)
{
    throwMissingSubsystem("resolver", __FILE__, __LINE__);
}

bool PkgManager::isBlack(Package*, bool)
{
    throwMissingSubsystem("resolver", __FILE__, __LINE__);
}

void PkgManager::dumpList(int, const cpkgs_t&)
{
    throwMissingSubsystem("resolver", __FILE__, __LINE__);
}
