#include "sources/source_directory.h"

#include <map>
#include <memory>

#include "common/error.h"
#include "common/error_kinds.h"
#include "common/fileops.h"
#include "common/log.h"
#include "common/messages.h"
#include "packages/package.h"
#include "packages/rpm_identity.h"
#include "resolver/repository.h"
#include "sources/log_progress_step.h"
#include "sources/package_file_walk.h"

namespace {

Package* readPackageFile(const std::string& path)
{
    std::map<char, std::string> tags = readRpmIdentity(path);
    // The ".rpm" ending makes it an RPMPackage.
    tags['F'] = path;
    return Package::createFromTags(tags);
}

} // namespace

SourceDirectory::SourceDirectory(Repository* owner, const std::string& directory_)
    : Source(owner), directory(directory_)
{
}

void SourceDirectory::doGetBrief()
{
    logProgressStep("read_dir_pkglist", Messages::getMessage("read_dir_pkglist") + directory);
    if (!fileops::is_directory(directory))
        throw error(errkind::system) << formatMessage("err_open_missingdir", directory);
    for (const std::string& path : listPackageFiles(directory)) {
        std::unique_ptr<Package> package;
        try {
            package.reset(readPackageFile(path));
        } catch (const error& e) {
            LogRecord(1) << e.getText() << std::endl;
            throw error(errkind::system) << formatMessage("err_pkgread", path);
        }
        package->setType('u');
        getOwner()->addPackage(package.release(), this);
    }
}

void SourceDirectory::loadFull()
{
    logProgressStep("read_dir_pkginfo", formatMessage("read_dir_pkginfo", directory));
    // readInfo changes no list; a copy still keeps the walk safe.
    const cpkgs_t packages = getOwner()->getPackages();
    for (Package* package : packages) {
        if (package->getSource() == this)
            package->readInfo();
    }
}
