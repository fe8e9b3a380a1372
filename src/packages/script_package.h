#ifndef BRIM_PACKAGES_SCRIPT_PACKAGE_H
#define BRIM_PACKAGES_SCRIPT_PACKAGE_H

#include <string>

#include "packages/package.h"

// A product delivered as a self-extracting shell script. Everything the
// installer knows of it comes from its file name:
//   <dir>/<name>_v<version>_build<build>_os_<os, with a '_'>_<arch>?sh
class StdPackage : public Package {
public:
    StdPackage(const std::string& name, const std::string& versionText);
    ~StdPackage() override;

    // Name, version (the build becomes the release), arch and the provide
    // "name = version" from the file name, then the file's own facts. A file
    // name of another form raises `err_std_fn_not_match_re`.
    void readInfo() override;
};

#endif
