// Placeholder bodies, replaced as this part of the resolver is written.
#include "resolver/pkg_manager.h"

#include "common/missing_subsystem.h"

bool PkgManager::isRequested(Package*) const
{
    throwMissingSubsystem("resolver", __FILE__, __LINE__);
}

void PkgManager::addRequested(const cpkgs_t&)
{
    throwMissingSubsystem("resolver", __FILE__, __LINE__);
}

void PkgManager::addBlackPackage(Package*, const reason_ptr&)
{
    throwMissingSubsystem("resolver", __FILE__, __LINE__);
}

void PkgManager::appendBlackPackage(Package*, const reason_ptr&)
{
    throwMissingSubsystem("resolver", __FILE__, __LINE__);
}

void PkgManager::blackSamePackages(PointerMap<Package*, reason_ptr>&, Package*, const reason_ptr&)
{
    throwMissingSubsystem("resolver", __FILE__, __LINE__);
}

void PkgManager::blackListMasterAndThrowUnhappy(Dependency*)
{
    throwMissingSubsystem("resolver", __FILE__, __LINE__);
}

void PkgManager::blackListUnresolved()
{
    throwMissingSubsystem("resolver", __FILE__, __LINE__);
}

int PkgManager::selectBlackPackage(Package*, Package*, const reason_ptr&)
{
    throwMissingSubsystem("resolver", __FILE__, __LINE__);
}

Package* PkgManager::findNewerNonBlackPackage(Package*)
{
    throwMissingSubsystem("resolver", __FILE__, __LINE__);
}
