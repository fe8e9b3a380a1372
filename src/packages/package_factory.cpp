#include <memory>

#include "common/error.h"
#include "common/path_text.h"
#include "packages/deb_package.h"
#include "packages/package.h"
#include "packages/rpm_package.h"
#include "packages/script_package.h"

Package* Package::create(const std::string& name, const std::string& versionText, const std::string& fileName)
{
    std::unique_ptr<Package> package;
    if (endsWith(fileName, ".rpm"))
        package.reset(new RPMPackage(name, versionText));
    else if (endsWith(fileName, ".deb"))
        package.reset(new DebPackage(name, versionText));
    else if (endsWith(fileName, ".sh"))
        package.reset(new StdPackage(name, versionText));
    else {
        error e;
        e << "Unable to create package object from file " << fileName;
        throw e;
    }
    package->setFileName(fileName);
    return package.release();
}
