#include "installers/install_rpm.h"

#include "common/missing_subsystem.h"

InstallRPM::InstallRPM(Repository* repository_, ComponentManager* components_, SystemPackageLookup* configurator_,
                       StageActions* stageActions_)
    : Installer(repository_, components_, configurator_, stageActions_)
{
}

// Placeholder until the rpm back end's resolution lands.
cpkgs_t& InstallRPM::resolveAll()
{
    throwMissingSubsystem("rpm back end", __FILE__, __LINE__);
}
