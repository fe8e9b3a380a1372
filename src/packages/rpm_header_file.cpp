#include "packages/rpm_header_file.h"

#include <rpm/rpmio.h>
#include <rpm/rpmlib.h>
#include <rpm/rpmlog.h>
#include <rpm/rpmts.h>

#include "common/error.h"
#include "common/error_kinds.h"
#include "common/messages.h"
#include "common/path_text.h"
#include "packages/rpm_config.h"

namespace {

// Owners of the librpm objects of one read, released on every way out.
struct TransactionSet {
    rpmts ts = rpmtsCreate();
    ~TransactionSet() { rpmtsFree(ts); }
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

RpmHeaderFile::RpmHeaderFile(const std::string& path) : header(nullptr)
{
    readRpmConfig();
    error unreadable(errkind::system);
    unreadable << formatMessage("err_pkgread", path);

    PackageFile file;
    file.fd = Fopen(path.c_str(), "r");
    if (!file.fd || Ferror(file.fd)) {
        unreadable << ": " << Fstrerror(file.fd);
        throw unreadable;
    }

    TransactionSet transaction;
    const int records = rpmlogGetNrecs();
    const rpmRC rc = rpmReadPackageFile(transaction.ts, file.fd, path.c_str(), &header);
    file.close();
    // A missing signing key does not make the package unreadable.
    if ((rc != RPMRC_OK && rc != RPMRC_NOKEY) || !header) {
        headerFree(header);
        header = nullptr;
        unreadable << ": " << rpmMessageSince(records);
        throw unreadable;
    }
}

RpmHeaderFile::~RpmHeaderFile()
{
    headerFree(header);
}
