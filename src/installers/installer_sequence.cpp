#include "installers/installer.h"

#include "common/missing_subsystem.h"

// Placeholder until the installation sequence lands.
void Installer::install(bool)
{
    throwMissingSubsystem("installation sequence", __FILE__, __LINE__);
}

void Installer::installPrep()
{
    throwMissingSubsystem("installation sequence", __FILE__, __LINE__);
}

void Installer::installPost()
{
    throwMissingSubsystem("installation sequence", __FILE__, __LINE__);
}

void Installer::downloadPackages(bool)
{
    throwMissingSubsystem("installation sequence", __FILE__, __LINE__);
}

bool Installer::hasKernelPackages() const
{
    throwMissingSubsystem("installation sequence", __FILE__, __LINE__);
}
