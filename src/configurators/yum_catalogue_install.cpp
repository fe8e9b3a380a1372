// Installing yum as a product of its own, from the catalogue a build names.
#include "configurators/yum_configurator.h"

#include <memory>

#include "catalogue/addon.h"
#include "catalogue/build.h"
#include "catalogue/build_manager.h"
#include "catalogue/release.h"
#include "common/log.h"
#include "common/messages.h"
#include "common/options.h"
#include "common/source_url.h"
#include "components/build_loader.h"
#include "components/check_installed.h"
#include "components/component_manager.h"
#include "components/component_settings_loader.h"
#include "components/qm_component.h"
#include "installers/install_rpm.h"
#include "microupdates/micro_update_manager.h"
#include "resolver/repository.h"
#include "sources/running_system_facts.h"
#include "sources/source_manager.h"
#include "sources/source_sys_rpm.h"
#include "system/file_fetcher.h"

namespace {

// The yum product's settings are never asked: a parameter manager here would
// make itself the process-wide one and write its answers over the run's saved
// ones, so the settings are passed over.
class SettingsPassedOver : public ComponentSettingsLoader {
public:
    void createParams(QmComponent*, const TiXmlElement&) override {}
};

// Releases and their builds point at each other, and the loader attaches
// add-on builds to releases: the links of every release read (the filters
// drop some) are cut when the step ends, so that the records go.
class CatalogueLinks {
public:
    explicit CatalogueLinks(BuildManager& catalogue) : catalogue_(catalogue), read_(catalogue._releases) {}
    ~CatalogueLinks()
    {
        for (const boost::shared_ptr<Release>& release : read_)
            for (const boost::shared_ptr<Build>& build : release->_builds)
                build->_parent.reset();
        for (const boost::shared_ptr<Addon>& addon : catalogue_._addons)
            for (const boost::shared_ptr<Build>& build : addon->_builds)
                build->_parent.reset();
    }
    CatalogueLinks(const CatalogueLinks&) = delete;
    CatalogueLinks& operator=(const CatalogueLinks&) = delete;

private:
    BuildManager& catalogue_;
    const BuildManager::releases_t read_;
};

} // namespace

void YumConfigurator::installYumFromCatalogue(SourceManager& sources)
{
    LogRecord(0) << Messages::getMessage("process_update_yum") << std::endl;
    const Options& options = Options::instance();

    // Declared so that each object goes before those it links to: the
    // repository last.
    Repository installed(factsOfRunningSystem(opsys));
    SourceSysRPM systemReader(&installed, systemPackagesCache);
    installed.readBriefInfo();

    const SourceUrl location(sources.yumSource);
    FileFetcher fetcher(location.text(), options.target);
    BuildManager catalogue(fetcher, getUrlFileName(location.text()), opsys);
    const CatalogueLinks links(catalogue);
    catalogue.checkFitness(installed, opsys);
    catalogue.removeNotActualReleases();
    catalogue.selectRelease("yum", catalogue.getLatestReleaseId("yum"));

    ComponentManager components;
    SourceManager ownSources(&installed);
    SettingsPassedOver settings;
    MicroUpdateManager microUpdates(&fetcher, &components);
    BuildLoader::guards_t guards;
    BuildLoader::sources_t loaderSources;
    {
        BuildLoader loader(installed, components, fetcher, ownSources, settings, microUpdates, guards,
                           loaderSources, opsys);
        catalogue.accept(loader);
        loader.commit();
    }
    {
        // Opens the progress step "checking_comps_status" and says so.
        ComponentManager::CheckInstalled check(installed, nullptr);
        components.accept(check);
    }
    ComponentManager::setRequestForProduct(components.nodes.begin(), components.nodes.end(), QmComponent::REQ_INSTALL,
                                           std::string());

    InstallRPM backEnd(&installed, &components, nullptr, nullptr);
    backEnd.system = opsys;
    backEnd.resolveAll();
    backEnd.checkPackageSet(options.holdPackages);
    backEnd.install(false);

    LogRecord(0) << "Yum was successfully installed/upgraded.\n";
    sources.reloadSystemPackages();
}
