#include "configurators/system_specific_configurator.h"

#include "common/missing_subsystem.h"

// Placeholder until the configurator lifecycle lands.
void SystemSpecificConfigurator::configure()
{
    throwMissingSubsystem("configurator lifecycle", __FILE__, __LINE__);
}

void SystemSpecificConfigurator::preInstall()
{
    throwMissingSubsystem("configurator lifecycle", __FILE__, __LINE__);
}

std::string SystemSpecificConfigurator::checkConfiguration()
{
    throwMissingSubsystem("configurator lifecycle", __FILE__, __LINE__);
}

void SystemSpecificConfigurator::restoreIfConfigured() {}

Package* SystemSpecificConfigurator::findSystemPackage(const std::string&)
{
    throwMissingSubsystem("configurator lifecycle", __FILE__, __LINE__);
}
