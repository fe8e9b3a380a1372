#include "configurators/debian_apt_configurator.h"

#include "common/error.h"
#include "common/error_kinds.h"
#include "common/log.h"
#include "common/messages.h"
#include "system/run_command.h"

int DebianAPTConfigurator::aptGetUpdate(bool logOutput)
{
    LogRecord(0) << Messages::getMessage("process_apt_get_update") << std::endl;
    int status = 0;
    try {
        status = runCommand("apt-get update", logOutput, false, nullptr, CommandKind::packageTool);
    } catch (error& e) {
        e.nextPart(errkind::system) << Messages::getMessage("err_aptget_update_exec");
        throw;
    }
    if (status != 0)
        LogRecord(0) << "Warning: there are errors in 'apt-get update'" << std::endl;
    return status;
}
