#ifndef BRIM_CONFIGURATORS_SYSTEM_SPECIFIC_CONFIGURATOR_H
#define BRIM_CONFIGURATORS_SYSTEM_SPECIFIC_CONFIGURATOR_H

#include <string>

#include "components/system_package_lookup.h"

class ComponentManager;
class Installer;
class Package;

// Prepares the system's own package manager for one run and undoes it at the
// end. The base turns the virtual steps into a lifecycle that runs each step at
// most once and refuses steps out of order.
//
// Owned by the driver (through ConfiguratorHolder); used from the driving thread
// and, in the web interface, from the installation thread through its back end.
// No lock. Errors are `error`.
class SystemSpecificConfigurator : public SystemPackageLookup {
public:
    SystemSpecificConfigurator();
    ~SystemSpecificConfigurator() override;

    void reconfigureSources() override = 0;
    // A new back end owned by the caller, or null when the package manager has none.
    virtual Installer* createInstaller(ComponentManager* components) = 0;
    // A package the package manager offers under `name` (owned by the caller), or null.
    virtual Package* lookupPackage(const std::string& name) = 0;
    virtual void doConfigureSystem() = 0;
    virtual std::string doCheckConfiguration();
    virtual void doPreInstall();
    virtual void restore() = 0;

    void configure();
    void preInstall();
    std::string checkConfiguration();
    void restoreIfConfigured();
    Package* findSystemPackage(const std::string& name) override;

    bool configured;
    bool preInstalled;
    bool checked;
    std::string checkText;
};

#endif
