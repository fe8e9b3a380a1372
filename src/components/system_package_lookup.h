#ifndef BRIM_COMPONENTS_SYSTEM_PACKAGE_LOOKUP_H
#define BRIM_COMPONENTS_SYSTEM_PACKAGE_LOOKUP_H

#include <string>

class Package;

// The face of the system package-manager configurator that the component tree
// and the installer back ends use; the configurators (a folder above) derive
// from it. Passed as a pointer that may be null (no configurator for this run),
// never owned by its users.
class SystemPackageLookup {
public:
    virtual ~SystemPackageLookup() {}
    // The system package of that name that the package manager knows, or null;
    // raises err_sysconf_init before the configurator is configured.
    virtual Package* findSystemPackage(const std::string& name) = 0;
    // Brings the package manager's sources in line after the list of sources changed.
    virtual void reconfigureSources() = 0;
};

#endif
