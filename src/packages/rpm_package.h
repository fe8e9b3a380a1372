#ifndef BRIM_PACKAGES_RPM_PACKAGE_H
#define BRIM_PACKAGES_RPM_PACKAGE_H

#include <string>

#include "packages/package.h"

// An RPM package. Sources and configurators also make these for packages known
// only from metadata; those never read a file.
class RPMPackage : public Package {
public:
    // Makes sure librpm has read its configuration (`err_rpm_read_config`).
    RPMPackage(const std::string& name, const std::string& versionText);
    ~RPMPackage() override;

    // Fills the package from the header of the file named by the file name:
    // identity, build time, the four dependency lists and one file capability
    // per payload entry. An unreadable file raises `err_pkgread`. What was
    // filled before a failure stays.
    void readInfo() override;
    // "name-version-release.arch.rpm", without the epoch.
    const FileNaming* fileNaming() const override;
};

#endif
