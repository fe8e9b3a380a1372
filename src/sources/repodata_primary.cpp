#include "sources/repodata_primary.h"

#include "common/conversions.h"
#include "common/error.h"
#include "common/error_kinds.h"
#include "common/messages.h"
#include "packages/rpm_package.h"
#include "sources/repodata_entry.h"
#include "sources/repodata_epoch.h"
#include "sources/repodata_xml.h"

using repodataxml::Node;

namespace {

std::int64_t numberAttribute(const Node& node, const char* name, const std::string& path)
{
    try {
        return stringToInt(repodataxml::attribute(node, name));
    } catch (error& e) {
        e.nextPart(errkind::repository)
            << formatMessage("err_repodata_badnumber", path, repodataxml::positionText(node));
        throw;
    }
}

// What is made for each package, kept across packages for the capacity of its strings.
struct Scratch {
    RepodataPrimaryEntry entry;
    std::string version;
    std::string dependency;
};

void addEntries(const Node& format, const char* section, Package& package, void (Package::*add)(const std::string&),
                const std::string& repository, std::string& text)
{
    const Node* list = repodataxml::findChild(format, section);
    if (!list)
        return;
    for (const std::unique_ptr<Node>& entry : list->children) {
        if (entry->name != "rpm:entry")
            continue;
        writeRepodataEntryText(text, repodataxml::attribute(*entry, "name"), repodataxml::attribute(*entry, "flags"),
                               repodataxml::attribute(*entry, "epoch"), repodataxml::attribute(*entry, "ver"),
                               repodataxml::attribute(*entry, "rel"), repository);
        (package.*add)(text);
    }
}

RepodataPrimaryEntry& readPackage(const Node& node, const Opsys& system, const std::string& repository,
                                 const std::string& path, Scratch& scratch)
{
    const std::string& name = repodataxml::text(repodataxml::child(node, "name"));
    const Node& version = repodataxml::child(node, "version");
    const std::string epoch = repodataEpoch(name, repodataxml::attribute(version, "epoch"), system);
    std::string& versionText = scratch.version;
    versionText.clear();
    if (!epoch.empty())
        versionText.append(epoch).append(1, ':');
    versionText.append(repodataxml::attribute(version, "ver"))
        .append(1, '-')
        .append(repodataxml::attribute(version, "rel"));
    RepodataPrimaryEntry& entry = scratch.entry;
    entry.package.reset(new RPMPackage(name, versionText));
    Package& package = *entry.package;
    package.setType('u');
    package.setArch(repodataxml::text(repodataxml::child(node, "arch")));
    const Node& checksum = repodataxml::child(node, "checksum");
    entry.checksum = repodataxml::text(checksum);
    entry.checksumType = repodataxml::attribute(checksum, "type");
    const Node& size = repodataxml::child(node, "size");
    package.setSize(numberAttribute(size, "package", path));
    const Node& time = repodataxml::child(node, "time");
    package.setBuildTime(static_cast<std::uint64_t>(numberAttribute(time, "build", path)));
    package.setInstallTime(numberAttribute(time, "file", path));
    package.setFileName(repodataxml::attribute(repodataxml::child(node, "location"), "href"));
    const Node& format = repodataxml::child(node, "format");
    addEntries(format, "rpm:provides", package, &Package::addProvide, repository, scratch.dependency);
    addEntries(format, "rpm:conflicts", package, &Package::addConflict, repository, scratch.dependency);
    addEntries(format, "rpm:obsoletes", package, &Package::addObsolete, repository, scratch.dependency);
    addEntries(format, "rpm:requires", package, &Package::addRequire, repository, scratch.dependency);
    return entry;
}

} // namespace

void readRepodataPrimary(const std::string& path, bool compressed, const Opsys& system,
                         const std::string& repository, const std::function<void(RepodataPrimaryEntry&)>& take,
                         const std::function<void(error&)>& onReadError)
{
    Scratch scratch;
    repodataxml::streamChildren(
        path, compressed, "metadata", "package",
        [&](const Node& node) {
            RepodataPrimaryEntry& entry = readPackage(node, system, repository, path, scratch);
            take(entry);
            // What `take` left is dropped now, as one entry per package would be.
            entry.package.reset();
        },
        onReadError);
}
