#include "common/error.h"
#include "common/error_kinds.h"
#include "common/fileops.h"
#include "common/log.h"
#include "common/md5.h"
#include "packages/package.h"

#include <boost/format.hpp>

void Package::readFileInfo()
{
    const std::string path = ownFileName();
    installTime = fileops::last_write_time(path);
    const std::string digest = md5File(path);
    if (digest.empty()) {
        error e(errkind::internal);
        e << (boost::format("Unable to get MD5 checksum of %s file.") % path).str();
        throw e;
    }
    setMD5(digest);
    size = static_cast<std::int64_t>(fileops::file_size(path));
    if (size == 0)
        LogRecord(0) << "ERROR: Can't get size for " << path << "\n";
}

bool Package::checkMD5() const
{
    const std::string digest = md5File(ownFileName());
    return !digest.empty() && digest == md5.toHex();
}
