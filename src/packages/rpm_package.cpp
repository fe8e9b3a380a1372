#include "packages/rpm_package.h"

#include <rpm/header.h>
#include <rpm/rpmio.h>
#include <rpm/rpmlib.h>
#include <rpm/rpmlog.h>
#include <rpm/rpmts.h>

#include "common/error.h"
#include "common/error_kinds.h"
#include "common/messages.h"
#include "common/path_text.h"
#include "common/string_pool.h"
#include "packages/rpm_config.h"
#include "packages/rpm_dependencies.h"
#include "packages/rpm_file_list.h"
#include "packages/rpm_tag_data.h"

namespace {

// Owners of the librpm objects of one read, released on every way out.
struct TransactionSet {
    rpmts ts = rpmtsCreate();
    ~TransactionSet() { rpmtsFree(ts); }
};

struct PackageHeader {
    Header header = nullptr;
    ~PackageHeader() { headerFree(header); }
};

struct PackageFile {
    FD_t fd = nullptr;
    ~PackageFile() { close(); }
    void close()
    {
        if (fd)
            Fclose(fd);
        fd = nullptr;
    }
};

// librpm's last complaint as one line, when it was made after `records` were
// kept: an earlier one is about another file.
std::string rpmMessageSince(int records)
{
    if (rpmlogGetNrecs() == records)
        return std::string();
    const char* message = rpmlogMessage();
    return message ? trim(std::string(message)) : std::string();
}

} // namespace

RPMPackage::RPMPackage(const std::string& name_, const std::string& versionText)
    : Package(name_, versionText)
{
    readRpmConfig();
}

RPMPackage::~RPMPackage() {}

void RPMPackage::readInfo()
{
    error unreadable(errkind::system);
    unreadable << formatMessage("err_pkgread", fileName);

    PackageFile file;
    file.fd = Fopen(fileName.c_str(), "r");
    if (!file.fd || Ferror(file.fd)) {
        unreadable << ": " << Fstrerror(file.fd);
        throw unreadable;
    }

    TransactionSet transaction;
    PackageHeader package;
    const int records = rpmlogGetNrecs();
    const rpmRC rc = rpmReadPackageFile(transaction.ts, file.fd, fileName.c_str(), &package.header);
    file.close();
    // A missing signing key does not make the package unreadable.
    if ((rc != RPMRC_OK && rc != RPMRC_NOKEY) || !package.header) {
        unreadable << ": " << rpmMessageSince(records);
        throw unreadable;
    }
    const Header header = package.header;

    const RpmTagData nameTag(header, RPMTAG_NAME);
    const RpmTagData versionTag(header, RPMTAG_VERSION);
    const RpmTagData releaseTag(header, RPMTAG_RELEASE);
    const RpmTagData epochTag(header, RPMTAG_EPOCH);
    const RpmTagData archTag(header, RPMTAG_ARCH);
    const RpmTagData buildTimeTag(header, RPMTAG_BUILDTIME);
    const RpmTagData summaryTag(header, RPMTAG_SUMMARY);

    name = StringPool::intern(nameTag.text().c_str());
    replaceVersion(new Version(versionTag.text()));
    if (epochTag.present()) {
        version->epoch = epochTag.uint32();
        version->hasEpoch = true;
    }
    version->setRelease(releaseTag.text().c_str());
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
