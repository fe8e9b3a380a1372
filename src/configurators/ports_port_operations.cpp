#include "configurators/bsd_ports_configurator.h"

#include <cstdlib>
#include <memory>

#include "common/error.h"
#include "common/fileops.h"
#include "common/log.h"
#include "common/messages.h"
#include "common/shell_quote.h"
#include "common/string_pool.h"
#include "common/shell_path.h"
#include "configurators/ports_site_login.h"
#include "packages/option_like_name.h"
#include "packages/pkg_package.h"
#include "progress/cancellation.h"
#include "resolver/repository.h"
#include "sources/source_manager.h"
#include "system/run_command.h"

namespace {

const char* const portsCommonOrigin = "dravik/ports-common";

// The port's package name and version, read from its Makefile; the
// placeholder name and version never reach the repository.
std::unique_ptr<PkgPackage> readPort(const std::string& portsdir, const std::string& origin)
{
    std::unique_ptr<PkgPackage> port(new PkgPackage("nameless", "1.2.3.4"));
    port->setPortDir(portsdir);
    port->setFileName(origin);
    port->readInfo();
    return port;
}

} // namespace

Package* BSDPortsConfigurator::lookupPackage(const std::string& name)
{
    if (name.find('/') == std::string::npos)
        return nullptr;
    refuseOptionLikeName(name);
    std::unique_ptr<PkgPackage> port = readPort(portsdir, name);
    port->setType('u');
    return port.release();
}

void BSDPortsConfigurator::installPort(const std::string& origin)
{
    LogRecord(0) << "Installing  port '" << origin << "'..." << std::endl;
    bool nameRefused = false;
    try {
        const std::unique_ptr<PkgPackage> port = readPort(portsdir, origin);
        const std::string& pkgname = port->getPkgName();
        // Not a failure of the binary step: such a port is not built either.
        nameRefused = isOptionLikeName(pkgname);
        refuseOptionLikeName(pkgname);
        const std::string shortName = pkgname.substr(0, pkgname.find('-'));
        Package* installed = repository->findInstalled(StringPool::intern(shortName.c_str()));
        if (installed) {
            LogRecord(2) << "Seems package is already installed: " << *installed << " from port " << origin
                         << std::endl;
            if (!(installed->getVersion() < port->getVersion())) {
                LogRecord(2) << "Package " << *installed << " is already installed, skip installation of port "
                             << origin << std::endl;
                return;
            }
        }
        const std::vector<std::string> urls = source_manager->getUpdatesUrls();
        // Without the login, which pkg_add's fetch library finds in the environment.
        ::setenv("PACKAGESITE", (portsSite(urls.front()) + "/packages/All/").c_str(), 1);
        // A package tool: a stop reaches pkg_add alone and it is waited for.
        runCommand(("pkg_add -r -- " + quoteShellIfNeeded(pkgname)).c_str(), false, true, nullptr,
                   CommandKind::rpmTool);
        source_manager->reloadSystemPackages();
        return;
    } catch (...) {
        // Any other failure of the binary step leads to the build; a stop
        // raised is gone from the stop state once caught, so it goes on here.
        if (cancellation::isStopped() || nameRefused)
            throw;
    }
    // A stop requested meanwhile starts no build.
    cancellation::checkPoint();
    LogRecord(2) << "install binary package failed, installing from sources" << std::endl;
    runCommand(inDirectory(portsdir + "/" + origin, "make all install clean").c_str(), true, true, nullptr);
    source_manager->reloadSystemPackages();
    LogRecord(0) << Messages::getMessage("process_done") << std::endl;
}

void BSDPortsConfigurator::runMakeTarget(const std::string& origin, const std::string& target)
{
    LogRecord(2) << "Execute target '" << target << "' in " << origin << " port" << std::endl;
    const std::string dir = portsdir + "/" + origin;
    if (!fileops::exists(dir)) {
        LogRecord(2) << "Warning: not executed, directory not exist" << std::endl;
        return;
    }
    try {
        const std::string command = inDirectory(dir, "make " + quoteShellIfNeeded(target));
        if (runCommand(command.c_str(), false, false, nullptr) != 0)
            LogRecord(1) << "Warning: ignore non-success result of 'make " << target << "' target" << std::endl;
    } catch (error& e) {
        e.nextPart(0, 0, 0, 0) << Messages::getMessage("install_error") << dir;
        throw;
    }
}

void BSDPortsConfigurator::reinstallPortsCommon()
{
    const std::string dir = portsdir + "/" + portsCommonOrigin;
    if (!fileops::exists(dir)) {
        LogRecord(1) << "Warning: port " << portsCommonOrigin << " not found" << std::endl;
        return;
    }
    LogRecord(0) << "Re-installing port '" << portsCommonOrigin << "'..." << std::endl;
    if (runCommand("pkg_delete 'ports-common-*'", false, false, nullptr, CommandKind::rpmTool) != 0)
        runCommand(inDirectory(dir, "make deinstall").c_str(), false, false, nullptr);
    try {
        runCommand(inDirectory(dir, "make clean install").c_str(), false, true, nullptr);
    } catch (error& e) {
        e.nextPart(0, 0, 0, 0) << formatMessage("err_inst_shpkg", "ports-common");
        throw;
    }
    ports_common_installed = true;
    LogRecord(0) << Messages::getMessage("process_done") << std::endl;
}
