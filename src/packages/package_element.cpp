#include <cstdint>
#include <limits>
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

namespace {

// Bytes, 64-bit; an empty text is an unknown size (0). A sign, any other
// character or an overflow is refused with the element's line rather than read
// as some other size.
std::int64_t sizeOf(const TiXmlElement* element, const std::string& text)
{
    std::int64_t size = 0;
    for (char c : text) {
        const int digit = c - '0';
        if (c < '0' || c > '9' || size > (std::numeric_limits<std::int64_t>::max() - digit) / 10)
            throw error(errkind::broken_data) << formatMessage("err_pkg_size", text, element->Row());
        size = size * 10 + digit;
    }
    return size;
}

} // namespace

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
    const std::string buildTime = requiredAttribute(element, "buildtime");
    try {
        package->setBuildTime(buildTime.c_str());
    } catch (error& e) {
        // The number's own message says nothing of where it stands.
        e.nextPart(errkind::broken_data) << formatMessage("err_pkg_buildtime", buildTime, element->Row());
        throw;
    }
    package->size = sizeOf(element, requiredAttribute(element, "size"));
    package->setType('n');
    return package.release();
}
