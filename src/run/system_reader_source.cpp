#include "run/system_reader_source.h"

#include "common/log.h"
#include "resolver/source.h"
#include "sources/source_sys_deb.h"
#include "sources/source_sys_pkg.h"
#include "sources/source_sys_rpm.h"
#include "system/opsys.h"

namespace {

// Only ever compared with null: the reader it points at may be gone with its repository.
const Source* lastReader = nullptr;

} // namespace

std::unique_ptr<Source> createSystemReaderSource(Repository& repository, bool onlyIfMissing, const Opsys& system)
{
    if (onlyIfMissing && lastReader) {
        LogRecord(0) << "Warning: system reader Source is already allocated" << "\n";
        return nullptr;
    }
    std::unique_ptr<Source> reader;
    const std::string& vendor = system.vendor();
    if (vendor == "FreeBSD")
        reader.reset(new SourceSysPkg(&repository));
    else if (vendor == "Debian" || vendor == "Ubuntu")
        reader.reset(new SourceSysDeb(&repository));
    else if (vendor != "Apple")
        reader.reset(new SourceSysRPM(&repository));
    lastReader = reader.get();
    return reader;
}

void forgetSystemReaderSource()
{
    lastReader = nullptr;
}
