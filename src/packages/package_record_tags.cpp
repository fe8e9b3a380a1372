#include "packages/package_record.h"

#include <memory>

#include "common/conversions.h"
#include "common/error.h"
#include "common/error_kinds.h"
#include "common/messages.h"
#include "packages/package.h"

void removeNoneMarkers(std::string& text)
{
    static const std::string marker = "(none)";
    for (std::string::size_type at = text.find(marker); at != std::string::npos; at = text.find(marker))
        text.erase(at, marker.size());
}

LogRecord& operator<<(LogRecord& record, const std::map<char, std::string>& tags)
{
    // One insertion per entry: the log marks an empty insertion, and empty values are
    // what this table is logged for.
    for (const auto& tag : tags)
        record << " '" + std::string(1, tag.first) + "=" + tag.second + "'";
    return record;
}

Package* Package::createFromTags(std::map<char, std::string>& tags)
{
    // Looked up by reference: the table logged below shows these six even when
    // the record lacked them.
    std::string& file = tags['F'];
    std::string& name = tags['N'];
    std::string& epoch = tags['E'];
    std::string& versionText = tags['V'];
    std::string& release = tags['L'];
    std::string& arch = tags['A'];

    if (name.empty())
        name = "nameless";
    if (versionText.empty()) {
        LogRecord(1) << tags << std::endl;
        throw error(errkind::broken_data) << Messages::getMessage("err_cache_pkgvers");
    }
    if (!epoch.empty())
        versionText = epoch + ":" + versionText;
    if (!release.empty())
        versionText += "-" + release;
    if (arch.empty())
        arch = "all";
    if (file.empty())
        file = "dummy_filename_" + name + "-" + versionText + ".rpm";

    std::unique_ptr<Package> package(Package::create(name, versionText, file));
    package->setArch(arch);

    std::map<char, std::string>::const_iterator found = tags.find('f');
    if (found != tags.end() && !found->second.empty())
        package->installTime = stringToInt(found->second);
    found = tags.find('B');
    if (found != tags.end() && !found->second.empty())
        package->setBuildTime(found->second.c_str());
    found = tags.find('s');
    if (found != tags.end() && !found->second.empty())
        package->setSize(found->second);
    found = tags.find('M');
    if (found != tags.end() && !found->second.empty())
        package->setMD5(found->second);
    return package.release();
}
