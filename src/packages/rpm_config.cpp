#include "packages/rpm_config.h"

#include <rpm/rpmlib.h>

#include "common/error.h"
#include "common/error_kinds.h"
#include "common/log.h"
#include "common/messages.h"

namespace {

// Set by the first successful read and never cleared.
bool rpmConfigRead = false;

} // namespace

void readRpmConfig()
{
    if (rpmConfigRead)
        return;
    if (rpmReadConfigFiles(nullptr, nullptr) == 0) {
        rpmConfigRead = true;
        return;
    }
    LogRecord(1) << "rpmReadConfigFiles() failed." << std::endl;
    error e(errkind::system);
    e << Messages::getMessage("err_rpm_read_config");
    throw e;
}
