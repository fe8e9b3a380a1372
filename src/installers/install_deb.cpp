#include "installers/install_deb.h"

#include "common/missing_subsystem.h"
#include "components/system_package_lookup.h"
#include "installers/apt_source_state.h"

InstallDeb::InstallDeb(Repository* repository_, ComponentManager* components_, SystemPackageLookup* configurator_)
    : Installer(repository_, components_, configurator_, nullptr),
      aptState(dynamic_cast<AptSourceState*>(configurator_))
{
}

// Placeholders until the Debian back end lands.
cpkgs_t& InstallDeb::resolveAll()
{
    throwMissingSubsystem("Debian back end", __FILE__, __LINE__);
}

void InstallDeb::installPackages(cpkgs_t&, bool)
{
    throwMissingSubsystem("Debian back end", __FILE__, __LINE__);
}

void InstallDeb::downloadPackages(bool) {}

std::string InstallDeb::aptGetCommand()
{
    throwMissingSubsystem("Debian back end", __FILE__, __LINE__);
}

std::string InstallDeb::packageArgs(const cpkgs_t&, bool) const
{
    throwMissingSubsystem("Debian back end", __FILE__, __LINE__);
}

void InstallDeb::setJavaDebconfSelections()
{
    throwMissingSubsystem("Debian back end", __FILE__, __LINE__);
}
