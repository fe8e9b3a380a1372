#include "common/error.h"
#include "common/error_kinds.h"
#include "common/fileops.h"
#include "common/log.h"
#include "common/md5.h"
#include "packages/package.h"

#include <boost/format.hpp>

void Package::readFileInfo()
{
    installTime = fileops::last_write_time(fileName);
    const std::string digest = md5File(fileName);
    if (digest.empty()) {
        error e(errkind::internal);
        e << (boost::format("Unable to get MD5 checksum of %s file.") % fileName).str();
        throw e;
    }
    setMD5(digest);
    size = static_cast<std::int64_t>(fileops::file_size(fileName));
    if (size == 0)
        LogRecord(0) << "ERROR: Can't get size for " << fileName << "\n";
}

bool Package::checkMD5() const
{
    const std::string digest = md5File(fileName);
    return !digest.empty() && digest == md5.toHex();
}
