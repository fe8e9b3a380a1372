#include "configurators/info_package_lookup.h"

#include <memory>

#include "common/error.h"
#include "common/log.h"
#include "packages/rpm_package.h"
#include "system/popen_reader.h"

Package* lookupByInfo(const std::string& name, const std::string& tool, const std::string& command,
                      std::string (*versionOf)(const std::vector<std::string>& lines))
{
    try {
        const std::string version = versionOf(getCommandOutput(command, ""));
        if (version.empty()) {
            LogRecord(2) << "Package " << name << " is not found in " << tool << " repos" << std::endl;
            return nullptr;
        }
        std::unique_ptr<Package> package(new RPMPackage(name, version));
        package->setFileName("package_from_" + tool + "_info");
        package->setType('u');
        return package.release();
    } catch (const error& e) {
        LogRecord(2) << "Error: " << e.getText() << std::endl;
        return nullptr;
    }
}
