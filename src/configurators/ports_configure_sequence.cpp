#include "configurators/bsd_ports_configurator.h"

#include <cstdlib>

#include "common/error.h"
#include "common/log.h"
#include "common/messages.h"
#include "common/string_pool.h"
#include "resolver/repository.h"
#include "sources/build_system_info.h"
#include "sources/log_progress_step.h"
#include "sources/source_manager.h"

namespace {

// Reports a progress step, which also logs its text.
void announce(const char* id)
{
    logProgressStep(id, Messages::getMessage(id));
}

} // namespace

void BSDPortsConfigurator::doConfigureSystem()
{
    try {
        prepareTreeAndTools();
    } catch (...) {
        // The base restores only a configure that succeeded: make.conf would
        // keep the run's variable lines and the extractions would stay.
        LogRecord(1) << "Configuring the ports failed; taking back its changes" << std::endl;
        try {
            restore();
        } catch (const error& e) {
            LogRecord(1) << "Warning: " << e.getText() << std::endl;
        }
        throw;
    }
}

void BSDPortsConfigurator::prepareTreeAndTools()
{
    const BuildSystemInfo& buildInfo = *checked_pointer<BuildSystemInfo>(source_manager->buildSystemInfo.get());
    announce("prep_ports");
    removePackages(buildInfo.forceRemovePackages);
    LogRecord(0) << Messages::getMessage("prep_ports") << std::endl;
    deploySystemPorts(ports_tarball);
    ::setenv("PORTSDIR", portsdir.c_str(), 1);
    if (getPortsDate() == source_manager->portsArchiveDate)
        system_ports_current = true;
    prepareMakeConf();
    setPortsOptions(buildInfo.portOptions);

    if (!repository->findInstalled(StringPool::intern("perl")))
        installPort("lang/perl5.8");
    usePortPerl();
    if (!cvsup_host.empty() && !repository->findInstalled(StringPool::intern("cvsup-without-gui"))) {
        announce("install_cvsup");
        installPort("net/cvsup-without-gui");
    }
    if (!portupgradeInstalled()) {
        announce("install_portupgrade");
        for (const char* origin : {"lang/ruby18", "databases/db41", "databases/ruby-bdb"})
            installPort(origin);
        installPort(portupgradeOrigin());
    }
    if (!cvsup_host.empty()) {
        createSupfile();
        runCvsup();
        // The update may have replaced the ports and their options.
        setPortsOptions(buildInfo.portOptions);
    }

    updateSystemPortsIndex();
    checkPortupgradeVersion();
    deployProductPorts();
    reinstallPortsCommon();
    installMakeConfTemplate();
    installOrvaneInstallMk();
    preparePkgtoolsConf();
}
