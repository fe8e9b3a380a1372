#include "resolver/pkg_manager.h"

#include "packages/dependency.h"
#include "resolver/repository.h"

PkgManager::PkgManager(Repository* repository_, cpkgs_t* necessary_, const Settings& settings_)
    : directLevel(1), repository(repository_), necessary(necessary_), settings(settings_), startList(*necessary_)
{
}

PkgManager::~PkgManager() {}

std::set<std::string>& preferredPackages()
{
    // Never destroyed: read while other static objects are torn down.
    static std::set<std::string>* names = new std::set<std::string>;
    return *names;
}
