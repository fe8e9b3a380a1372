// One zypper repository of the configurator: its commands, adding and removing.
#include "configurators/zypper_configurator.h"

#include <sys/stat.h>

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

ZypperConfigurator::Repo::Repo(const std::string& id_, const std::string& location, const std::string& reposDir)
    : id(id_)
{
    LogRecord(3) << "DEBUG: try to add " << id << " to zypper repos." << std::endl;
    const std::string add = addCommand(id, location);
    if (runCommand(add.c_str(), false, false, nullptr) == 0)
        return;

    // An alias left by an earlier run makes the add fail: take it away once.
    // Only such a leftover goes for good; an operator's own repository under
    // the alias is set aside and put back when ours goes.
    LogRecord(2) << "Info: zypper return non-zero code: try to remove this ID and add it again." << std::endl;
    std::unique_ptr<OtherRepoFile> saved;
    try {
        saved = otherRepoFile(reposDir, id, location);
        if (saved)
            LogRecord(1) << "Info: the zypper repository " << id << " is not the product's: " << saved->path
                         << " is kept and put back when the run ends." << std::endl;
        const std::string removal = removeCommand(id);
        runCommand(removal.c_str(), false, true, nullptr);
    } catch (error& e) {
        putBackIfGone(saved.get());
        e.nextPart(errkind::system) << Messages::getMessage("err_addrepo_zypper");
        throw;
    }
    int status;
    try {
        status = runCommand(add.c_str(), false, false, nullptr);
    } catch (...) {
        putBackIfGone(saved.get());
        throw;
    }
    if (status == 0) {
        other = std::move(saved);
        return;
    }
    LogRecord(3) << "DEBUG: Unable to add " << id << " to zypper: exit code is " << status << "." << std::endl;
    putBackIfGone(saved.get());
    throw error(errkind::system) << Messages::getMessage("err_addrepo_zypper");
}

void ZypperConfigurator::Repo::remove() const
{
    const std::string removal = removeCommand(id);
    runCommand(removal.c_str(), false, false, nullptr);
    if (other)
        other->putBack();
}

void ZypperConfigurator::Repo::putBackIfGone(const OtherRepoFile* saved)
{
    struct stat st;
    if (!saved || ::lstat(saved->path.c_str(), &st) == 0)
        return;
    try {
        saved->putBack();
    } catch (const error& e) {
        LogRecord(1) << "Warning: cannot put back " << saved->path << ": " << e.getText() << std::endl;
    }
}
