#include "run/self_upgrade_record.h"

#include <tinyxml.h>

#include "common/build_info.h"
#include "common/error.h"
#include "common/log.h"
#include "common/messages.h"
#include "common/options.h"
#include "packages/version.h"
#include "run/self_upgrade.h"
#include "run/self_upgrade_switch_mark.h"

namespace SelfUpgrade {

RequiredInstaller& requiredInstaller()
{
    static RequiredInstaller record;
    return record;
}

const char* ownVersion()
{
    return build::version;
}

namespace {

std::string attribute(const TiXmlElement& element, const char* name)
{
    const char* value = element.Attribute(name);
    return value ? value : "";
}

const TiXmlElement* requirementOf(const TiXmlElement& root)
{
    if (const TiXmlElement* element = root.FirstChildElement("required_quillmate"))
        return element;
    return root.FirstChildElement("required_installer");
}

} // namespace

void check_required_QM_version(const TiXmlElement& root)
{
    LogRecord(3) << "DEBUG: SelfUpgrade::check_required_QM_version entry\n";
    try {
        const TiXmlElement* element = requirementOf(root);
        if (!element)
            return;
        RequiredInstaller& record = requiredInstaller();
        record.version = attribute(*element, "version");
        if (record.version.empty())
            return;
        record.binaryDirectory = attribute(*element, "binary_directory");
        if (record.binaryDirectory.empty())
            record.binaryDirectory = "Brimcore_Installer";
        record.binaryName = attribute(*element, "binary_name");
        if (record.binaryName.empty())
            record.binaryName = getBinaryName();
        record.md5 = attribute(*element, "md5");

        if (Version(ownVersion()) < Version(record.version)) {
            if (Options::instance().selfUpgrade && startedBySwitch())
                throw secondSwitchRefused("the catalogue requires " + record.version);
            if (Options::instance().selfUpgrade)
                throw NeedSelfUpgrade();
            LogRecord(1) << "Current quillmate version '" << ownVersion() << "', required = '" << record.version
                         << "', but won't upgrade self due --disable-self-upgrade" << std::endl;
        }
    } catch (error& e) {
        e.nextPart(0, 0, 0, 0) << Messages::getMessage("err_self_upgrade_failed");
        throw;
    }
    LogRecord(3) << "DEBUG: SelfUpgrade::check_required_QM_version out\n";
}

} // namespace SelfUpgrade
