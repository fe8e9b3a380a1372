#include <memory>

#include <tinyxml.h>

#include "common/error.h"
#include "common/error_kinds.h"
#include "common/log.h"
#include "common/messages.h"
#include "packages/package.h"

std::string Package::requiredAttribute(const TiXmlElement* element, const char* attribute)
{
    const char* value = element->Attribute(attribute);
    if (!value) {
        LogRecord(1) << "No '" << attribute << "' attribute for tag 'package'" << std::endl;
        throw error(errkind::broken_data) << Messages::getMessage("err_bad_pkgtag");
    }
    return value;
}

Package* Package::createFromXml(const TiXmlElement* element)
{
    const std::string name = requiredAttribute(element, "name");
    const std::string file = requiredAttribute(element, "file");
    std::string versionText = requiredAttribute(element, "version");
    const std::string release = requiredAttribute(element, "release");
    if (!release.empty())
        versionText += "-" + release;

    std::unique_ptr<Package> package(Package::create(name, versionText, file));
    package->setArch(requiredAttribute(element, "arch"));
    package->setMD5(requiredAttribute(element, "md5"));
    package->setBuildTime(requiredAttribute(element, "buildtime").c_str());
    package->setSize(requiredAttribute(element, "size"));
    package->setType('n');
    return package.release();
}
