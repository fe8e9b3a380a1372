#include "installers/installer.h"

#include "common/missing_subsystem.h"

// Placeholder until the rpm transaction lands.
void Installer::installWithRpmTransaction(cpkgs_t&)
{
    throwMissingSubsystem("rpm transaction", __FILE__, __LINE__);
}
