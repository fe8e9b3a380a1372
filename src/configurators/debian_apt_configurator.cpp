#include "configurators/debian_apt_configurator.h"

#include "common/missing_subsystem.h"

DebianAPTConfigurator::DebianAPTConfigurator(const std::string& location_, ComponentManager*, SourceManager* sources_,
                                             Repository* repository_)
    : sources(sources_), sourcesListModified(false), apt_conf_d_used(false), location(location_),
      cdromSourceSeen_(false), repository(repository_)
{
}

DebianAPTConfigurator::~DebianAPTConfigurator() {}

// Placeholders until the APT configurator lands.
void DebianAPTConfigurator::reconfigureSources()
{
    throwMissingSubsystem("APT configurator", __FILE__, __LINE__);
}

Installer* DebianAPTConfigurator::createInstaller(ComponentManager*)
{
    throwMissingSubsystem("APT configurator", __FILE__, __LINE__);
}

Package* DebianAPTConfigurator::lookupPackage(const std::string&)
{
    throwMissingSubsystem("APT configurator", __FILE__, __LINE__);
}

void DebianAPTConfigurator::doConfigureSystem()
{
    throwMissingSubsystem("APT configurator", __FILE__, __LINE__);
}

void DebianAPTConfigurator::restore() {}

bool DebianAPTConfigurator::cdromSourceSeen() const
{
    return cdromSourceSeen_;
}
