#include "configurators/system_specific_configurator.h"

SystemSpecificConfigurator::SystemSpecificConfigurator() : configured(false), preInstalled(false), checked(false) {}

SystemSpecificConfigurator::~SystemSpecificConfigurator() {}

std::string SystemSpecificConfigurator::doCheckConfiguration()
{
    return std::string();
}

void SystemSpecificConfigurator::doPreInstall() {}
