// Placeholder bodies, replaced as this part of the resolver is written.
#include "resolver/pkg_manager.h"

#include "common/missing_subsystem.h"

bool PkgManager::selectBestResolvers(Dependency*, int, bool)
{
    throwMissingSubsystem("resolver", __FILE__, __LINE__);
}

int PkgManager::cmpPriority(Package*, Package*)
{
    throwMissingSubsystem("resolver", __FILE__, __LINE__);
}

int PkgManager::dirPriority(Package*, Package*)
{
    throwMissingSubsystem("resolver", __FILE__, __LINE__);
}

int PkgManager::archPriority(Package*, Package*)
{
    throwMissingSubsystem("resolver", __FILE__, __LINE__);
}

std::string PkgManager::getOsArch() const
{
    throwMissingSubsystem("resolver", __FILE__, __LINE__);
}

int PkgManager::smartGravity(Dependency*, Package*, Package*, int)
{
    throwMissingSubsystem("resolver", __FILE__, __LINE__);
}

int PkgManager::trialCompare(Package*, Package*)
{
    throwMissingSubsystem("resolver", __FILE__, __LINE__);
}
