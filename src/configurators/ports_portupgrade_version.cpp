#include "configurators/bsd_ports_configurator.h"

#include "common/error.h"
#include "common/error_kinds.h"
#include "common/log.h"
#include "common/messages.h"
#include "common/shell_quote.h"
#include "common/string_pool.h"
#include "packages/pkg_package.h"
#include "packages/version.h"
#include "resolver/repository.h"
#include "system/run_command.h"

namespace {

// The oldest portupgrade the product's ports work with; the message names it
// without the epoch.
const char* const minimalVersion = "2:2.2.2.0";
const char* const minimalVersionShown = "2.2.2.0";

} // namespace

void BSDPortsConfigurator::checkPortupgradeVersion()
{
    LogRecord(2) << "Checking portupgrade version...";
    Package* installed = repository->findInstalled(StringPool::intern("portupgrade"));
    if (!installed)
        installed = repository->findInstalled(StringPool::intern("portupgrade-devel"));
    if (!installed) {
        LogRecord(2) << "not installed" << std::endl;
        return;
    }
    const Version minimal(minimalVersion);
    if (!(installed->getVersion() < minimal)) {
        LogRecord(2) << "version is OK" << std::endl;
        return;
    }
    LogRecord(2) << "need to update" << std::endl;

    // What the tree offers, read from the port's Makefile; the placeholder
    // name and version are replaced by the port's.
    const std::string origin = portupgradeOrigin();
    PkgPackage port("nameless", "1.2.3.4");
    port.setPortDir(portsdir);
    port.setFileName(origin);
    port.readInfo();
    if (port.getVersion() < minimal)
        throw error(errkind::system_retry)
            << formatMessage("err_pupgr_port_old", port.getVersion().toString(), minimalVersionShown);

    // A package tool: a stop reaches portupgrade alone and it is waited for.
    const std::string command = "portupgrade -P -- " + quoteShellIfNeeded(origin);
    runCommand(command.c_str(), true, true, nullptr, CommandKind::rpmTool);
    // portupgrade rebuilds its databases from scratch on its next run.
    removePackageDatabases();
}
