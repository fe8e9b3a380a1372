// Whether a usable zypper is installed.
#include "configurators/zypper_configurator.h"

#include "common/error_kinds.h"
#include "common/fileops.h"
#include "common/log.h"
#include "common/messages.h"
#include "common/string_pool.h"
#include "common/tee_log.h"
#include "packages/package.h"
#include "packages/version.h"
#include "resolver/repository.h"

void ZypperConfigurator::checkZypper()
{
    if (!fileops::exists(zypperProgram))
        throw error(errkind::system) << Messages::getMessage("err_zypper_not_found");
    // Without a known zypper package the program's presence decides.
    const Package* installed = repository->findInstalled(StringPool::intern("zypper"));
    if (installed && installed->getVersion() < Version("0.11.6")) {
        TeeLog(2) << "Info: zypper version is " << installed->getVersion() << std::endl;
        throw error(errkind::system) << Messages::getMessage("err_zypper_version_unsupported");
    }
    LogRecord(2) << "Notice: seems zypper is ready to use" << std::endl;
}
