#include "configurators/debian_apt_configurator.h"

#include "common/log.h"
#include "common/options.h"
#include "common/string_pool.h"
#include "installers/install_deb.h"
#include "resolver/repository.h"

DebianAPTConfigurator::DebianAPTConfigurator(const std::string& location_, ComponentManager*, SourceManager* sources_,
                                             Repository* repository_)
    : sources(sources_), sourcesListModified(false), apt_conf_d_used(false), location(location_),
      cdromSourceSeen_(false), repository(repository_), aptRoot("/"), opsys(),
      keyringSource(Options::instance().aptKeyring), proxyHost(Options::instance().proxyHost),
      proxyPort(Options::instance().proxyPort), proxyUser(Options::instance().proxyUser),
      proxyPassword(Options::instance().proxyPassword), keyringDirCreated(false), authFileUsed(false),
      authDirCreated(false)
{
}

DebianAPTConfigurator::~DebianAPTConfigurator() {}

void DebianAPTConfigurator::reconfigureSources()
{
    addSources();
    aptGetUpdate(true);
}

Installer* DebianAPTConfigurator::createInstaller(ComponentManager* components)
{
    return new InstallDeb(repository, components, this);
}

void DebianAPTConfigurator::doConfigureSystem()
{
    refuseFtpWithoutMethod();
    removeStaleTemporaries();
    setHttpProxy();
    try {
        addSources();
        aptGetUpdate(true);
        checkSourceForCurrentRelease();
    } catch (...) {
        // The base will not restore a configure that failed: take back here
        // what was changed, then let the first failure go on.
        LogRecord(1) << "Configuring APT failed; taking back its changes" << std::endl;
        undoSources(false);
        throw;
    }
}

void DebianAPTConfigurator::restore()
{
    LogRecord(3) << "~DebianAPTConfigurator: apt_conf_d_used=" << (apt_conf_d_used ? "true" : "false") << "\n";
    undoSources(true);
}

bool DebianAPTConfigurator::cdromSourceSeen() const
{
    return cdromSourceSeen_;
}

std::string DebianAPTConfigurator::aptPath(const std::string& relative) const
{
    if (!aptRoot.empty() && aptRoot[aptRoot.size() - 1] == '/')
        return aptRoot + relative;
    return aptRoot + "/" + relative;
}

std::string DebianAPTConfigurator::installedAptVersion() const
{
    Package* apt = repository ? repository->findInstalled(StringPool::intern("apt")) : nullptr;
    return apt ? apt->getVersion().toString() : std::string();
}
