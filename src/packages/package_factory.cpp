#include <memory>

#include "common/error.h"
#include "common/path_text.h"
#include "packages/deb_package.h"
#include "packages/package.h"
#include "packages/pkg_package.h"
#include "packages/rpm_package.h"
#include "packages/script_package.h"

namespace {

// "category/port" as a FreeBSD build descriptor names its ports: the category
// in lower case, the port's directory below it.
bool isPortOrigin(const std::string& fileName)
{
    const std::string::size_type slash = fileName.find('/');
    if (slash == 0 || slash == std::string::npos || slash + 1 == fileName.size() ||
        fileName.find('/', slash + 1) != std::string::npos)
        return false;
    for (std::string::size_type i = 0; i < fileName.size(); ++i) {
        const char c = fileName[i];
        const bool common = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
        const bool portOnly = (c >= 'A' && c <= 'Z') || c == '.' || c == '+';
        if (i != slash && !common && !(i > slash && portOnly))
            return false;
    }
    return true;
}

} // namespace

Package* Package::create(const std::string& name, const std::string& versionText, const std::string& fileName)
{
    std::unique_ptr<Package> package;
    if (endsWith(fileName, ".rpm"))
        package.reset(new RPMPackage(name, versionText));
    else if (endsWith(fileName, ".deb"))
        package.reset(new DebPackage(name, versionText));
    else if (endsWith(fileName, ".sh"))
        package.reset(new StdPackage(name, versionText));
    else if (isPortOrigin(fileName))
        // Ports have no package file: the ports back end builds the origin.
        package.reset(new PkgPackage(name, versionText));
    else {
        error e;
        e << "Unable to create package object from file " << fileName;
        throw e;
    }
    package->setFileName(fileName);
    return package.release();
}
