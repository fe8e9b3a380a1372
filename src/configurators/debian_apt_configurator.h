#ifndef BRIM_CONFIGURATORS_DEBIAN_APT_CONFIGURATOR_H
#define BRIM_CONFIGURATORS_DEBIAN_APT_CONFIGURATOR_H

#include <string>

#include "configurators/system_specific_configurator.h"
#include "installers/apt_source_state.h"

class Repository;
class SourceManager;

// The configurator of Debian and Ubuntu: points APT at the product's package
// repositories for the length of a run and takes them away again.
class DebianAPTConfigurator : public SystemSpecificConfigurator, public AptSourceState {
public:
    // The component manager is accepted and ignored, as the configurator choice passes it.
    DebianAPTConfigurator(const std::string& location, ComponentManager* unused, SourceManager* sources,
                          Repository* repository);
    ~DebianAPTConfigurator() override;

    void reconfigureSources() override;
    Installer* createInstaller(ComponentManager* components) override;
    Package* lookupPackage(const std::string& name) override;
    void doConfigureSystem() override;
    void restore() override;
    bool cdromSourceSeen() const override;

    SourceManager* sources;
    bool sourcesListModified;
    bool apt_conf_d_used;
    std::string location;
    bool cdromSourceSeen_;
    Repository* repository;
};

#endif
