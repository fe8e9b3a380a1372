#include "installers/rpm_transaction.h"

#include <cstdint>
#include <cstdio>
#include <fcntl.h>
#include <iostream>

#include <rpm/rpmcli.h>
#include <rpm/rpmdb.h>
#include <rpm/rpmio.h>
#include <rpm/rpmlib.h>

#include "common/error.h"
#include "common/error_kinds.h"
#include "common/messages.h"
#include "packages/package.h"
#include "system/gone_reader.h"

namespace {

bool isRemover(const Package* package)
{
    return package->getType() == 'd' && package->getObsolete(0) != nullptr;
}

// Closes the package file on every way out of add.
struct OpenPackageFile {
    FD_t fd;
    explicit OpenPackageFile(FD_t fd) : fd(fd) {}
    ~OpenPackageFile() { Fclose(fd); }
};

struct ReadHeader {
    Header header = nullptr;
    ~ReadHeader() { headerFree(header); }
};

// librpm's own progress report, after a look at the pipe to the installer:
// once nobody reads it, the scriptlets still to come write to /dev/null, as
// their writes to a broken pipe would fail or end them, and with them their
// packages.
void* progressReport(const void* header, const rpmCallbackType what, const rpm_loff_t amount,
                     const rpm_loff_t total, fnpyKey key, rpmCallbackData data)
{
    silenceIfReaderGone(1);
    silenceIfReaderGone(2);
    return rpmShowProgress(header, what, amount, total, key, data);
}

} // namespace

RpmTransaction::RpmTransaction() : transactionSet_(nullptr), problems_(nullptr)
{
    if (rpmReadConfigFiles(nullptr, nullptr) != 0)
        throw error(errkind::system) << Messages::getMessage("err_rpm_read_config");
    transactionSet_ = rpmtsCreate();
    // librpm keeps its own root ("/") for a root that is not absolute.
    rpmtsSetRootDir(transactionSet_, "");
    if (rpmtsOpenDB(transactionSet_, O_RDWR) != 0) {
        rpmtsFree(transactionSet_);
        throw error(errkind::system) << Messages::getMessage("err_rpmdb_open");
    }
}

RpmTransaction::~RpmTransaction()
{
    releaseProblems();
    rpmtsFree(transactionSet_);
}

void RpmTransaction::releaseProblems()
{
    if (problems_)
        problems_ = rpmpsFree(problems_);
}

void RpmTransaction::takeProblems()
{
    releaseProblems();
    problems_ = rpmtsProblems(transactionSet_);
}

void RpmTransaction::add(const Package* package)
{
    if (isRemover(package))
        throw error(error::e_internal, error::r_none, error::s_unsure, error::su_need)
            << "RpmTransaction::add(): pkg is dummyRemover, use 'remove()' method instead.";
    addFile(package->getFileName());
}

void RpmTransaction::addFile(const std::string& fileName)
{
    FD_t fd = Fopen(fileName.c_str(), "r.ufdio");
    if (!fd)
        throw error(error::e_system, error::r_none, error::s_unsure, error::su_maybe)
            << formatMessage("err_pkgopen", fileName);
    OpenPackageFile file(fd);

    ReadHeader read;
    const rpmRC rc = rpmReadPackageFile(transactionSet_, file.fd, fileName.c_str(), &read.header);
    // An untrusted signature or a missing key still installs.
    if (rc != RPMRC_OK && rc != RPMRC_NOTTRUSTED && rc != RPMRC_NOKEY)
        throw error(errkind::system) << formatMessage("err_pkgread_rpmts", fileName);

    keys_.push_back(fileName);
    if (rpmtsAddInstallElement(transactionSet_, read.header, keys_.back().c_str(), 1, nullptr) != 0) {
        keys_.pop_back();
        throw error(errkind::system) << formatMessage("err_pkg_instadd", fileName);
    }
}

void RpmTransaction::remove(const std::string& name)
{
    rpmdbMatchIterator iterator = rpmtsInitIterator(transactionSet_, RPMDBI_LABEL, name.c_str(), 0);
    while (Header header = rpmdbNextIterator(iterator)) {
        const unsigned int offset = rpmdbGetIteratorOffset(iterator);
        if (offset == 0)
            continue;
        if (rpmtsAddEraseElement(transactionSet_, header, static_cast<int>(offset)) != 0)
            std::cerr << "Failed adding " << name << " to transaction (erase)" << std::endl;
    }
    rpmdbFreeIterator(iterator);
}

void RpmTransaction::check()
{
    const int result = rpmtsCheck(transactionSet_);
    takeProblems();
    if (result != 0 || rpmpsNumProblems(problems_) > 0) {
        std::cerr.flush();
        rpmpsPrint(stderr, problems_);
        std::fflush(stderr);
        releaseProblems();
        throw error(errkind::dependencies) << Messages::getMessage("err_rpmtrans_check");
    }
    const int unordered = rpmtsOrder(transactionSet_);
    if (unordered != 0)
        std::cerr << "Warning: " << unordered << " of (added) packages could not be ordered\n" << std::endl;
}

void RpmTransaction::run()
{
    // Nothing here changes librpm's defaults: no problem is filtered, no flag set.
    const rpmprobFilterFlags filter = rpmtsFilterFlags(transactionSet_);
    rpmtsSetFlags(transactionSet_, rpmtsFlags(transactionSet_));
    rpmtsClean(transactionSet_);
    rpmtsSetNotifyCallback(transactionSet_, progressReport, reinterpret_cast<rpmCallbackData>(static_cast<std::intptr_t>(INSTALL_LABEL)));

    std::cout.flush();
    std::cerr.flush();
    const int result = rpmtsRun(transactionSet_, nullptr, filter);
    std::fflush(stdout);
    std::fflush(stderr);
    takeProblems();
    if (result > 0) {
        std::cerr << "Error while running transaction" << std::endl;
        if (rpmpsNumProblems(problems_) > 0) {
            rpmpsPrint(stderr, problems_);
            std::fflush(stderr);
        }
    }
    if (result != 0)
        throw error(error::e_packages, error::r_none, error::s_broken, error::su_need)
            << Messages::getMessage("err_rpmtrans_err");
}
