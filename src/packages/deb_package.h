#ifndef BRIM_PACKAGES_DEB_PACKAGE_H
#define BRIM_PACKAGES_DEB_PACKAGE_H

#include <string>

#include "packages/package.h"

// A Debian package file, or a package APT knows of. Its version object is
// always a `DebVersion`; readInfo takes name, version and architecture from the
// file's own control data.
class DebPackage : public Package {
public:
    // An empty version text raises `err_empty_version`.
    DebPackage(const std::string& name, const std::string& versionText);
    ~DebPackage() override;

    // Asks dpkg for the control data of the file; failures carry `err_pkgread`.
    void readInfo() override;
    // "name_version_arch.deb", the version without its epoch, as archives name
    // their files.
    const FileNaming* fileNaming() const override;

    // Applies one line of control data: "Package: ", "Version: " and
    // "Architecture: " at the very start of the line; continuation lines
    // (leading white space) and every other field are ignored.
    void readControlLine(const std::string& line);
};

#endif
