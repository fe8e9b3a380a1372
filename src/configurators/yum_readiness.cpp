// Whether the system's yum can be relied on, and making it so.
#include "configurators/yum_configurator.h"

#include "common/error.h"
#include "common/error_kinds.h"
#include "common/fileops.h"
#include "common/log.h"
#include "common/messages.h"
#include "common/string_pool.h"
#include "common/tee_log.h"
#include "packages/version.h"
#include "resolver/repository.h"
#include "sources/source_manager.h"
#include "system/run_command.h"

namespace {

const char* const oldestYum = "3.2.22";

Package* installedYum(Repository& repository)
{
    return repository.findInstalled(StringPool::intern("yum"));
}

} // namespace

void YumConfigurator::checkYum()
{
    if (sourceManager->yumMinimalVersion.empty())
        checkYumVersion();
    else
        checkYumMinimalVersion();
    LogRecord(2) << "Notice: seems yum is ready to use." << std::endl;
}

void YumConfigurator::checkYumVersion()
{
    if (!fileops::exists(yumPath("usr/bin/yum")))
        throw error(errkind::system) << Messages::getMessage("err_yum_not_found");

    if (opsys.vendor() != "CentOS")
        return;
    const Version version(opsys.version());
    if (version < Version("5.0") || !(version < Version("6.0")))
        return;

    const Package* yum = installedYum(*repository);
    if (!yum || !(yum->getVersion() < Version(oldestYum)))
        return;

    updateYum();

    const std::string now = repository->getPkgVersionFromSystemDirectly("yum");
    if (Version(now) < Version(oldestYum)) {
        TeeLog(2) << "Yum version " + now + " not supported" << std::endl;
        throw error(errkind::system) << Messages::getMessage("err_yum_version_unsupported");
    }
}

void YumConfigurator::updateYum()
{
    LogRecord(0) << Messages::getMessage("process_update_yum") << std::endl;
    // A package tool: a stop request reaches yum, which is waited for.
    const int status = runCommand("yum -y install yum", false, false, nullptr, CommandKind::rpmTool);
    if (status != 0)
        TeeLog(2) << std::string("Warning: Attemt to update Yum utility failed.\n");
}

void YumConfigurator::checkYumMinimalVersion()
{
    const Package* yum = installedYum(*repository);
    if (yum && !(yum->getVersion() < Version(sourceManager->yumMinimalVersion))) {
        LogRecord(3) << "DEBUG: yum version is satisfied to minimal required.\n";
        return;
    }
    LogRecord(3) << "DEBUG: need install/upgrade yum.\n";
    installYumFromCatalogue(*sourceManager);
}
