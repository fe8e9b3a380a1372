#include "configurators/up2date_configurator.h"

#include "common/error.h"
#include "common/fileops.h"
#include "configurators/apt_file_replace.h"
#include "common/messages.h"
#include "common/options.h"
#include "installers/install_up2date.h"

namespace {

const char* const sourcesFile = "etc/sysconfig/rhn/sources";
const char* const sourcesBackup = "etc/sysconfig/rhn/sources.qmback";

} // namespace

Up2dateConfigurator::Up2dateConfigurator(const std::string& sourceLocation_, SourceManager* sources,
                                         Repository* repository_, const std::string& root)
    : sourceLocation(sourceLocation_), sourceManager(sources), repository(repository_), rhnRoot(root), opsys(),
      debug(Options::instance().debug), tempDirectory("/tmp")
{
    restoreSources();
}

Up2dateConfigurator::~Up2dateConfigurator() {}

void Up2dateConfigurator::reconfigureSources()
{
    restoreSources();
    doConfigureSystem();
}

Installer* Up2dateConfigurator::createInstaller(ComponentManager* components)
{
    return new InstallUp2date(repository, components, this);
}

Package* Up2dateConfigurator::lookupPackage(const std::string&)
{
    return nullptr;
}

void Up2dateConfigurator::doConfigureSystem()
{
    try {
        runConfigureScript();
        appendSourceLines();
    } catch (error& e) {
        // One more line; the codes stay those of the cause.
        e.nextPart(0, 0, 0, 0) << Messages::getMessage("err_up2date_configure_failed");
        throw;
    }
}

void Up2dateConfigurator::restore()
{
    restoreSources();
}

void Up2dateConfigurator::restoreSources()
{
    restoreCreatedSources();
    const std::string backup = rhnPath(sourcesBackup);
    if (!fileops::exists(backup))
        return;
    // Renamed over the current file in one step: the saved original itself is back.
    aptfile::rename(backup, rhnPath(sourcesFile));
}

std::string Up2dateConfigurator::rhnPath(const std::string& relative) const
{
    if (!rhnRoot.empty() && rhnRoot[rhnRoot.size() - 1] == '/')
        return rhnRoot + relative;
    return rhnRoot + "/" + relative;
}
