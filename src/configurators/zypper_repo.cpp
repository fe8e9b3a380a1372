// One zypper repository of the configurator: its commands, adding and removing.
#include "configurators/zypper_configurator.h"

#include "common/error_kinds.h"
#include "common/log.h"
#include "common/messages.h"
#include "common/shell_quote.h"
#include "system/run_command.h"

std::string ZypperConfigurator::addCommand(const std::string& id, const std::string& location)
{
    return "zypper addrepo -t rpm-md " + quoteShellIfNeeded(location) + " " + quoteShellIfNeeded(id);
}

std::string ZypperConfigurator::removeCommand(const std::string& id)
{
    return "zypper removerepo " + quoteShellIfNeeded(id);
}

ZypperConfigurator::Repo::Repo(const std::string& id_, const std::string& location) : id(id_)
{
    LogRecord(3) << "DEBUG: try to add " << id << " to zypper repos." << std::endl;
    const std::string add = addCommand(id, location);
    if (runCommand(add.c_str(), false, false, nullptr) == 0)
        return;

    // An alias left by an earlier run makes the add fail: take it away once.
    LogRecord(2) << "Info: zypper return non-zero code: try to remove this ID and add it again." << std::endl;
    try {
        const std::string removal = removeCommand(id);
        runCommand(removal.c_str(), false, true, nullptr);
    } catch (error& e) {
        e.nextPart(errkind::system) << Messages::getMessage("err_addrepo_zypper");
        throw;
    }
    const int status = runCommand(add.c_str(), false, false, nullptr);
    if (status == 0)
        return;
    LogRecord(3) << "DEBUG: Unable to add " << id << " to zypper: exit code is " << status << "." << std::endl;
    throw error(errkind::system) << Messages::getMessage("err_addrepo_zypper");
}

void ZypperConfigurator::Repo::remove() const
{
    const std::string removal = removeCommand(id);
    runCommand(removal.c_str(), false, false, nullptr);
}
