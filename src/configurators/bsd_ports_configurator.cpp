#include "configurators/bsd_ports_configurator.h"

#include "common/error.h"
#include "common/fileops.h"
#include "common/log.h"
#include "common/missing_subsystem.h"
#include "sources/source_manager.h"

std::string BSDPortsConfigurator::template_root;

BSDPortsConfigurator::BSDPortsConfigurator(Repository* repository_, ComponentManager* components,
                                           const PortsOverride& override, SourceManager* sources,
                                           const FileFetcher& fetcher_, const std::string& root)
    : repository(repository_), ports_common_installed(false), system_ports_current(false),
      component_manager(components), source_manager(sources), fetcher(fetcher_), portsRoot(root)
{
    // The override's archive choice is read by the rest of the construction,
    // which comes with the configure sequence.
    (void)override;
    if (!repository_)
        throw internalError(__FILE__, __LINE__);
    portsdir = getPortsDir();
    system_ports_archive = source_manager->portsArchiveUrl;
}

BSDPortsConfigurator::~BSDPortsConfigurator() {}

Installer* BSDPortsConfigurator::createInstaller(ComponentManager*)
{
    throwMissingSubsystem("the FreeBSD back end", __FILE__, __LINE__);
}

void BSDPortsConfigurator::doConfigureSystem()
{
    throwMissingSubsystem("the ports configuration sequence", __FILE__, __LINE__);
}

void BSDPortsConfigurator::applyOverride(const PortsOverride& override)
{
    if (!override.tarball.empty())
        ports_tarball = override.tarball;
    cvsup_host = override.cvsup_host;
    distfiles = override.distfiles;
    if (!fileops::exists(portsdir))
        portsdir = override.portsdir;
    // One text: the log would show an empty value as a placeholder.
    LogRecord(2) << "Ports configuration: override configuration: ports_tarball=" + ports_tarball +
                        ", distfiles=" + distfiles + ", cvsup_host=" + cvsup_host + ", portsdir=" + portsdir
                 << std::endl;
}

std::string BSDPortsConfigurator::rootPath(const std::string& relative) const
{
    if (!portsRoot.empty() && portsRoot[portsRoot.size() - 1] == '/')
        return portsRoot + relative;
    return portsRoot + "/" + relative;
}
