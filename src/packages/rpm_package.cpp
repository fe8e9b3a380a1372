#include "packages/rpm_package.h"

#include <memory>

#include "packages/rpm_config.h"
#include "packages/rpm_dependencies.h"
#include "packages/rpm_file_list.h"
#include "packages/rpm_header_file.h"
#include "packages/rpm_tag_data.h"

RPMPackage::RPMPackage(const std::string& name_, const std::string& versionText)
    : Package(name_, versionText)
{
    readRpmConfig();
}

const Package::FileNaming* RPMPackage::fileNaming() const
{
    static const FileNaming naming = {'-', '.', ".rpm"};
    return &naming;
}

RPMPackage::~RPMPackage() {}

void RPMPackage::readInfo()
{
    const RpmHeaderFile file(ownFileName());
    const Header header = file.get();

    const RpmTagData nameTag(header, RPMTAG_NAME);
    const RpmTagData versionTag(header, RPMTAG_VERSION);
    const RpmTagData releaseTag(header, RPMTAG_RELEASE);
    const RpmTagData epochTag(header, RPMTAG_EPOCH);
    const RpmTagData archTag(header, RPMTAG_ARCH);
    const RpmTagData buildTimeTag(header, RPMTAG_BUILDTIME);
    const RpmTagData summaryTag(header, RPMTAG_SUMMARY);

    setName(nameTag.text().c_str());
    std::unique_ptr<Version> read(new Version(versionTag.text()));
    if (epochTag.present()) {
        read->epoch = epochTag.uint32();
        read->hasEpoch = true;
    }
    read->setRelease(releaseTag.text().c_str());
    replaceVersion(read.release());
    setArch(archTag.text());
    buildTime = buildTimeTag.uint32();
    summaryTag.text();  // must be readable; not kept

    readDependencies(header, RPMTAG_REQUIRENAME, RPMTAG_REQUIREVERSION, RPMTAG_REQUIREFLAGS, *this,
                     &Package::addRequire);
    readDependencies(header, RPMTAG_PROVIDENAME, RPMTAG_PROVIDEVERSION, RPMTAG_PROVIDEFLAGS, *this,
                     static_cast<DependencyAdder>(&Package::addProvide));
    readFileList(header, *this);
    readDependencies(header, RPMTAG_CONFLICTNAME, RPMTAG_CONFLICTVERSION, RPMTAG_CONFLICTFLAGS, *this,
                     &Package::addConflict);
    readDependencies(header, RPMTAG_OBSOLETENAME, RPMTAG_OBSOLETEVERSION, RPMTAG_OBSOLETEFLAGS, *this,
                     &Package::addObsolete);

    readFileInfo();
}
