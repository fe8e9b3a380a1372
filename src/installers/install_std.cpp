#include "installers/install_std.h"

#include "common/missing_subsystem.h"

InstallStd::InstallStd(Repository* repository_, ComponentManager* components_, SystemPackageLookup* configurator_,
                       StageActions* stageActions_)
    : Installer(repository_, components_, configurator_, stageActions_)
{
}

// Placeholder until the script package back end's resolution lands.
cpkgs_t& InstallStd::resolveAll()
{
    throwMissingSubsystem("script package back end", __FILE__, __LINE__);
}
