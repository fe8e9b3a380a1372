#include "configurators/bsd_ports_configurator.h"

#include "common/error.h"
#include "common/fileops.h"
#include "common/log.h"
#include "common/messages.h"
#include "common/question_maker.h"
#include "installers/install_pkg.h"
#include "sources/source_manager.h"

std::string BSDPortsConfigurator::template_root;

BSDPortsConfigurator::BSDPortsConfigurator(Repository* repository_, ComponentManager* components,
                                           const PortsOverride& override, SourceManager* sources,
                                           const FileFetcher& fetcher_, QuestionMaker* questions,
                                           const std::string& root)
    : repository(repository_), ports_common_installed(false), system_ports_current(false),
      component_manager(components), source_manager(sources), fetcher(fetcher_), portsRoot(root)
{
    if (!fileops::exists(rootPath("etc/localtime")))
        throw error(error::e_system, error::r_again, error::s_stable, error::su_maybe)
            << Messages::getMessage("err_timezone_not_configured");
    if (!repository_)
        throw internalError(__FILE__, __LINE__);
    // A killed run's login must not stay on disk until some later restore.
    removeLeftoverNetrcDirectories(rootPath("tmp"));
    portsdir = getPortsDir();
    system_ports_archive = source_manager->portsArchiveUrl;
    chooseSnapshot(override, questions);

    distfiles = override.distfiles;
    if (distfiles.empty())
        distfiles = getMakeVar(portsdir, "MASTER_SITE_OVERRIDE");
    if (!distfiles.empty())
        normaliseMasterSites(distfiles);
}

void BSDPortsConfigurator::chooseSnapshot(const PortsOverride& override, QuestionMaker* questions)
{
    if (!hasPortsTree()) {
        ports_tarball = override.tarball.empty() ? system_ports_archive : override.tarball;
        return;
    }
    const std::string date = getPortsDate();
    LogRecord(2) << "QM_EXTRACTED_PORTS_DATE from UPDATING file: " + date << std::endl;
    if (date.empty()) {
        // A tree this installer did not deploy: the operator decides where
        // one can be asked; batch and web runs follow the override.
        if (questions) {
            std::unique_ptr<Dialog> question =
                questions->makeStrongYesNo(Messages::getMessage("ports_dont_touch"));
            if (question->show() != Dialog::yes)
                ports_tarball = system_ports_archive;
        } else if (override.mode == PortsOverride::keepSystemPorts) {
            LogRecord(2) << "do not touch system ports, banned from config options\n";
        } else {
            ports_tarball = system_ports_archive;
        }
    } else if (date != source_manager->portsArchiveDate) {
        LogRecord(2) << "system ports version not match with current: " + source_manager->portsArchiveDate
                     << std::endl;
        ports_tarball = system_ports_archive;
    }
}

BSDPortsConfigurator::~BSDPortsConfigurator() {}

Installer* BSDPortsConfigurator::createInstaller(ComponentManager* components)
{
    return new InstallPkg(&*repository, components, this, &*source_manager);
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
