#include "components/build_loader.h"

#include <boost/make_shared.hpp>

#include "catalogue/addon.h"
#include "catalogue/build.h"
#include "catalogue/build_selection.h"
#include "catalogue/product_inf3_file_guard.h"
#include "catalogue/release.h"
#include "common/error_kinds.h"
#include "common/log.h"
#include "common/messages.h"
#include "common/tinybind.h"
#include "components/patch_list_loader.h"
#include "components/qm_component.h"
#include "sources/source_config.h"
#include "sources/source_config_lazy_addon.h"

namespace {

// The build's own system, written the way the running system is.
Opsys systemOf(const Build& build)
{
    return Opsys(build._os_name, build._os_vendor, build._os_version, build._os_arch, build._environment);
}

} // namespace

BuildLoader::BuildLoader(Repository& repository, ComponentManager& componentManager, FileFetcher& fetcher,
                         SourceManager& sourceManager, ComponentSettingsLoader& paramManager,
                         PatchListLoader& microUpdateManager, guards_t& fileGuards, sources_t& keptSources,
                         const Opsys& system)
    : lumbrelProductSelected(false), repository(repository), componentManager(componentManager), fetcher(fetcher),
      sourceManager(sourceManager), paramManager(paramManager), microUpdateManager(microUpdateManager),
      fileGuards(fileGuards), keptSources(keptSources), system(system), source(nullptr), committed(false),
      sendFeedback(false)
{
    boost::shared_ptr<SourceConfig> config = boost::make_shared<SourceConfig>(&repository);
    keptSources.push_back(config);
    source = config.get();
    LogRecord(3) << "DEBUG: BuildLoader::BuildLoader() entry" << std::endl;
}

BuildLoader::~BuildLoader()
{
    if (committed)
        return;
    try {
        LogRecord(2) << "Warning: BuildLoader finish with unsuccess." << std::endl;
    } catch (...) {
    }
}

void BuildLoader::visitRelease(const boost::shared_ptr<Release>& release)
{
    if (!release->_selected)
        return;
    try {
        LogRecord(3) << "DEBUG: BuildLoader: visit release " + release->_id << std::endl;
        visitedReleases.push_back(release);
        try {
            loadRelease(release);
        } catch (const error& e) {
            throw ErrLoadRelease(e, release);
        }
    } catch (...) {
        LogRecord(3) << "DEBUG: BuildLoader: release visit failed (throwing an exception)." << std::endl;
        throw;
    }
}

void BuildLoader::loadRelease(const boost::shared_ptr<Release>& release)
{
    const boost::shared_ptr<Build> build = SelectBestBuild(*release, system);
    if (!build) {
        LogRecord(1) << "unable to find suitable to installation build from release " + release->_id << std::endl;
        throw error(error::e_user, error::r_none, error::s_stable, error::su_maybe)
            << Messages::getMessage("err_rel_notsupp");
    }
    if (!build->matchesOs(system)) {
        LogRecord(1) << "This build is not compatible with current OS: Current OS is " << system
                     << "\n but this build for " << systemOf(*build) << std::endl;
        throw error(error::e_user, error::r_none, error::s_stable, error::su_none)
            << Messages::getMessage("err_build_incomp");
    }
    LogRecord(3) << "BuildLoader: load " << *build << '\n';
    readDescriptor(*build);
    const BuildInfFile& inf = *build->_inf;
    build->_os_release_name = inf._os_release_name;
    build->_parameters_file = inf._parameters_file;
    sendFeedback = inf._send_feedback;
    if (release->getUpdateMode() == 1)
        registerInstallationTypes(*build);
    loadBuild(build, releaseBuild, source);
    microUpdateManager.loadPatchLists(*build);
}

void BuildLoader::visitAddon(Addon* addon)
{
    try {
        LogRecord(3) << "DEBUG: BuildLoader: visit addon " << *addon << std::endl;
        for (const boost::shared_ptr<Release>& release : visitedReleases) {
            try {
                if (!addon->applicableTo(*release))
                    continue;
                attachAddon(*addon, release);
            } catch (const error& e) {
                throw ErrLoadRelease(e, release);
            }
            return;
        }
    } catch (...) {
        LogRecord(3) << "DEBUG: BuildLoader: addon visit failed (throwing an exception)." << std::endl;
        throw;
    }
}

void BuildLoader::attachAddon(const Addon& addon, const boost::shared_ptr<Release>& release)
{
    const boost::shared_ptr<Build> build = addon._builds.getBestBuild(system);
    if (!build) {
        LogRecord(2) << "Addon " + addon._id + " have no build for current OS\n";
        return;
    }
    LogRecord(2) << "Attach addon " << addon << " to release " << *release << std::endl;
    build->setParent(release);
    readDescriptor(*build);
    if (addon._lazy)
        loadBuild(build, lazyAddonBuild, lazySourceFor(build));
    else
        loadBuild(build, addonBuild, source);
}

SourceConfigLazyAddon* BuildLoader::lazySourceFor(const boost::shared_ptr<Build>& build)
{
    SourceConfigLazyAddon*& lazy = lazySources[build];
    if (!lazy) {
        boost::shared_ptr<SourceConfigLazyAddon> made = boost::make_shared<SourceConfigLazyAddon>(&repository, build);
        keptSources.push_back(made);
        lazy = made.get();
    }
    return lazy;
}

void BuildLoader::readDescriptor(Build& build)
{
    boost::shared_ptr<ProductInf3FileGuard> guard(new ProductInf3FileGuard(fetcher, build._config));
    fileGuards.push_back(guard);
    try {
        build._inf.reset(new BuildInfFile(guard->local_path, build._config));
    } catch (const tinybind::err& e) {
        // The reader's XML faults carry only a text; the caller expects `error`.
        throw error(errkind::broken_data) << e.text;
    }
}
