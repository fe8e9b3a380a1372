#include "run/batch_driver.h"

#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "catalogue/addon.h"
#include "catalogue/build.h"
#include "catalogue/build_manager.h"
#include "catalogue/release.h"
#include "catalogue/product_inf3_file_guard.h"
#include "catalogue/releases_compatibility_checker.h"
#include "common/disk_space.h"
#include "common/error.h"
#include "common/error_kinds.h"
#include "common/log.h"
#include "common/messages.h"
#include "common/options.h"
#include "common/source_url.h"
#include "components/build_loader.h"
#include "components/check_installed.h"
#include "components/component_manager.h"
#include "components/components_changeset.h"
#include "components/lazy_addon_processor.h"
#include "components/qm_component.h"
#include "components/selection_visitors.h"
#include "components/shriveled_radio_groups_remover.h"
#include "configurators/configurator_choice.h"
#include "configurators/configurator_holder.h"
#include "configurators/ports_override.h"
#include "installers/installer.h"
#include "microupdates/micro_update_manager.h"
#include "params/param_manager.h"
#include "progress/progress.h"
#include "progress/status_server.h"
#include "reporters/components_reporter.h"
#include "reporters/installation_types_reporter.h"
#include "reporters/os_list_reporter.h"
#include "reporters/packages_reporter.h"
#include "reporters/releases_reporter.h"
#include "resolver/repository.h"
#include "run/bootstrapper_stage_actions.h"
#include "run/build_manager_assembly.h"
#include "run/component_requests.h"
#include "run/components_examine.h"
#include "run/error_report.h"
#include "run/feedback.h"
#include "run/installer_assembly.h"
#include "run/release_selections.h"
#include "run/self_upgrade.h"
#include "run/system_reader_source.h"
#include "sources/running_system_facts.h"
#include "sources/source_manager.h"
#include "system/file_fetcher.h"
#include "system/hostname_check.h"

namespace {

// The saved program arguments as the argument vector of a restart; never
// freed, the process is about to be replaced.
char** savedArguments()
{
    static std::list<std::string>* copies = new std::list<std::string>(Options::arguments().begin(),
                                                                      Options::arguments().end());
    static std::vector<char*>* vector = new std::vector<char*>;
    vector->clear();
    for (std::string& argument : *copies)
        vector->push_back(&argument[0]);
    vector->push_back(nullptr);
    return vector->data();
}

// The catalogue's releases and their builds point at each other, and the
// loader attached add-on builds to releases: the links are cut when the run
// lets the catalogue go, so that its records are freed.
struct CatalogueDeleter {
    void operator()(BuildManager* catalogue) const
    {
        for (const boost::shared_ptr<Release>& release : catalogue->_releases)
            for (const boost::shared_ptr<Build>& build : release->_builds)
                build->_parent.reset();
        for (const boost::shared_ptr<Addon>& addon : catalogue->_addons)
            for (const boost::shared_ptr<Build>& build : addon->_builds)
                build->_parent.reset();
        delete catalogue;
    }
};

// One batch run. The members are the run's objects in the order they are
// made; they go in reverse order however the run is left. The sources the
// build loader made, and the installed-package reader, go before the
// repository their packages are registered with; the install actions outlive
// the back end that runs them.
class BatchRun {
public:
    explicit BatchRun(const BatchMachine& machine) : machine(machine), options(Options::instance()) {}
    ~BatchRun() = default;

    void run();

private:
    BatchRun(const BatchRun&) = delete;
    BatchRun& operator=(const BatchRun&) = delete;

    // A listing is printed, or a feedback choice recorded: the process ends
    // with status 0, the package manager's configuration put back first.
    [[noreturn]] void endWithSuccess();
    [[noreturn]] void selfUpgrade();

    void loadCatalogue();
    void filterReleases();
    void selectReleases();
    void checkCompatibility();
    void loadComponents();
    void configureSources();
    void checkInstalledState();
    void requestChanges();
    bool hasChanges();
    void prepareInstallation();
    void checkBeforeInstalling();
    void install();
    void printReleases(const MicroUpdateManager* manager, int mode);
    void printPackages();

    const BatchMachine& machine;
    const Options& options;
    Progress progress;
    RepositorySlot repository;
    BuildLoader::sources_t loaderSources;
    std::unique_ptr<FileFetcher> fetcher;
    std::unique_ptr<BuildManager, CatalogueDeleter> catalogue;
    std::unique_ptr<ReleasesCompatibilityChecker> compatibility;
    std::unique_ptr<ComponentManager> components;
    std::unique_ptr<SourceManager> sources;
    std::unique_ptr<ParamManager> params;
    std::unique_ptr<MicroUpdateManager> microUpdates;
    BuildLoader::guards_t descriptorGuards;
    std::unique_ptr<ConfiguratorHolder> configurator;
    std::unique_ptr<ComponentsExamine> examine;
    BootstrapperStageActions stageActions;
    // The batch run takes the ports as the configurator finds them.
    const PortsOverride noPortsOverride;
    std::unique_ptr<Installer> installer;
};

void BatchRun::endWithSuccess()
{
    if (configurator && configurator->restoreOnExit) {
        try {
            configurator->restoreIfConfigured();
        } catch (const error& e) {
            // The listing is out already; the operator learns from the log.
            LogRecord(1) << "Warning: the package manager's configuration was not restored: " + e.getText()
                         << std::endl;
        }
    }
    std::cout.flush();
    machine.exitWithSuccess();
    throw error(errkind::internal) << "The batch run went on after its exit.";
}

void BatchRun::selfUpgrade()
{
    SelfUpgrade::download(options.source.text());
    SelfUpgrade::restart(savedArguments());
}

void BatchRun::printReleases(const MicroUpdateManager* manager, int mode)
{
    ReleasesReporter report(catalogue.get(), manager, mode);
    report.put(std::cout);
}

void BatchRun::printPackages()
{
    PackagesReporter report(installer->getInstallList(), repository.repository.get());
    report.put(std::cout);
}

void BatchRun::loadCatalogue()
{
    ErrorReport::setSourceUrl(options.source.text());
    // A local directory is absolute with a trailing '/'; a named list file stays the entry.
    const SourceUrl location(options.source.text());
    fetcher.reset(new FileFetcher(location.text(), options.target));
    try {
        catalogue.reset(new BuildManager(*fetcher, getUrlFileName(location.text()), machine.system));
    } catch (const SelfUpgrade::NeedSelfUpgrade&) {
        selfUpgrade();
    }
}

void BatchRun::filterReleases()
{
    const BuildManager::releases_t loaded = catalogue->_releases;
    repository.repository->readBriefInfo();
    catalogue->checkFitness(*repository.repository, machine.system);
    catalogue->removeNotActualReleases();
    catalogue->cropReleasesByTags(options.releaseTiers, options.selectedReleaseIds);
    freeDroppedReleases(loaded, catalogue->_releases);
}

void BatchRun::selectReleases()
{
    if (options.releaseSelections.empty())
        throw error(errkind::user) << Messages::getMessage("releases_no_selected");
    try {
        applyReleaseSelections(catalogue.get());
    } catch (const error& e) {
        if (options.command != Options::cmd_show_releases)
            throw;
        LogRecord(3) << "The release selection failed; the releases are listed: " + e.getText() << std::endl;
        printReleases(nullptr, ReleasesReporter::MODE_LIST);
        endWithSuccess();
    }
}

void BatchRun::checkCompatibility()
{
    compatibility.reset(new ReleasesCompatibilityChecker(*catalogue));
    catalogue->accept(*compatibility);
    if (compatibility->isWarning())
        LogRecord(0) << "Warning: " + compatibility->getWarningText() << std::endl;
    if (compatibility->isError())
        throw error(error::e_user, error::r_none, error::s_stable, error::su_none) << compatibility->getErrorText();
}

void BatchRun::loadComponents()
{
    components.reset(new ComponentManager());
    sources.reset(new SourceManager(repository.repository.get()));
    params.reset(new ParamManager());
    microUpdates.reset(new MicroUpdateManager(fetcher.get(), components.get()));
    try {
        BuildLoader loader(*repository.repository, *components, *fetcher, *sources, *params, *microUpdates,
                           descriptorGuards, loaderSources, machine.system);
        if (catalogue->isProductSelected("lumbrel"))
            loader.lumbrelProductSelected = true;
        catalogue->accept(loader);
        loader.commit();
    } catch (const SelfUpgrade::NeedSelfUpgrade&) {
        selfUpgrade();
    }
}

void BatchRun::configureSources()
{
    if (components->getBaseComponent(std::string())->isFirstPackageStd())
        sources->addSysStdSource(components.get());
    sources->addAdditionalSource(options.additionalSources, options.target);
    std::unique_ptr<SystemSpecificConfigurator> chosen =
        createSystemConfigurator(repository.repository.get(), fetcher.get(), options.source.text(), components.get(),
                                 &noPortsOverride, sources.get(), machine.system);
    // A null configurator becomes the holder's dummy one.
    configurator.reset(new ConfiguratorHolder(chosen.release(), !options.skipCleanup));
    (*configurator)->configure();
    repository.repository->readBriefInfo();
}

void BatchRun::checkInstalledState()
{
    {
        // Opens the progress step "checking_comps_status" and says so.
        ComponentManager::CheckInstalled check(*repository.repository, configurator->get());
        components->accept(check);
    }
    {
        ComponentManager::ShriveledRadioGroupsRemover remover(*components);
        components->accept(remover);
        remover.finish();
    }
    microUpdates->markComponentsWithMicroUpdates();
    if (upgradeAllPanelComponents)
        components->markAllAsRequired("orvane");
}

void BatchRun::requestChanges()
{
    applyComponentRequests(*components, *catalogue, options.componentSelections);
    for (const std::string& name : options.packagesToRemove)
        components->packages.push_back(repository.repository->addRemoverFor(name));
}

bool BatchRun::hasChanges()
{
    ComponentsChangeset changes;
    components->getCurrentChanges(&changes);
    // Packages named for removal are a change of their own, with or without
    // any component request.
    if (!changes.requests.empty() || !components->packages.empty())
        return true;
    LogRecord(0) << Messages::getMessage("components_allready_installed") << std::endl;
    return false;
}

void BatchRun::prepareInstallation()
{
    {
        ComponentManager::MarkNeedForChecked needs(components.get());
        components->accept(needs);
    }
    {
        LazyAddonProcessor lazy(*fetcher, *sources, configurator->get());
        components->accept(lazy);
        lazy.finish();
    }
    examine.reset(new ComponentsExamine(components.get(), fetcher.get()));
    if (!options.skipComponentsCheck && !examine->doPreExamineAndCheckForCriticalIssues())
        throw error(error::e_packages, error::r_none, error::s_stable, error::su_need)
            << Messages::getMessage("examine_unpassed") + "\n" +
                   ComponentsExamine::formatResults(ExamineResultFormatter(), examine->preResults);
    params->prepareLoad();
    params->load();
    ErrorReport::setInstallSummary(*catalogue, *components);

    progress.stage(2, 3);
    installer = createInstaller(repository.repository.get(), components.get(), configurator->get(), &stageActions,
                                machine.system);
    if (!installer)
        throw error(errkind::internal) << "No installer back end fits the product's packages.";
    if (!installer->resolveAll().empty())
        microUpdates->setForceReinstall();
}

void BatchRun::checkBeforeInstalling()
{
    installer->checkPackageSet(options.holdPackages);
    const std::vector<std::string> added = components->needAlso(installer->getInstallList());
    if (!added.empty()) {
        std::string list;
        for (const std::string& name : added)
            list += "\n  " + name;
        LogRecord(0) << Messages::getMessage("added_comps_by_deps") + list << std::endl;
    }
    if (installer->hasKernelPackages() && !options.allowKernelInstall)
        throw error(errkind::dependencies_maybe) << Messages::getMessage("err_kern_inst");
    if (!options.checkDiskSpace)
        return;
    DiskRequirements needs;
    if (!isAbsolutePath(options.source.text()) && installer->downloadSize > 0)
        needs[options.target] = static_cast<std::uint64_t>(installer->downloadSize);
    components->getRequiredDiskSpace(needs);
    // Only informs: a shortage does not stop the run.
    if (!needs.empty())
        diskSpaceReport(needs, std::cout);
}

void BatchRun::install()
{
    params->exportToFiles();
    ErrorReport::installUtility();
    installer->install(options.installSystemOnly);
    microUpdates->cleanInstalledMUDB(catalogue.get());
    microUpdates->installPatches(installer.get(), repository.repository.get());
    LogRecord(0) << Messages::getMessage("install_ok") << std::endl;
}

void BatchRun::run()
{
    StatusServer::start();

    switch (options.command) {
    case Options::cmd_enable_feedback:
        Feedback::setEnabled(true);
        endWithSuccess();
    case Options::cmd_disable_feedback:
        Feedback::setEnabled(false);
        endWithSuccess();
    case Options::cmd_set_feedback_product:
        Feedback::setProduct(options.feedbackProduct);
        endWithSuccess();
    default:
        break;
    }
    Feedback::enableByDefault();

    try {
        checkHostname();
    } catch (const error& e) {
        LogRecord(0) << formatMessage("ignored_hostname_chk", e.getText()) << std::endl;
        setenv("ORVANE_DISABLE_HOSTNAME_CHECKING", "1", 1);
    }

    repository.repository.reset(new Repository(factsOfRunningSystem(machine.system)));
    repository.systemReader = createSystemReaderSource(*repository.repository, true, machine.system);

    loadCatalogue();
    if (options.command == Options::cmd_show_all_releases) {
        const BuildManager::releases_t loaded = catalogue->_releases;
        catalogue->checkFitness(*repository.repository, machine.system);
        catalogue->cropReleasesByTags(std::vector<std::string>(), std::vector<std::string>());
        freeDroppedReleases(loaded, catalogue->_releases);
        printReleases(nullptr, ReleasesReporter::MODE_LIST);
        endWithSuccess();
    }
    if (options.command != Options::cmd_show_os_list)
        filterReleases();
    selectReleases();
    if (options.command == Options::cmd_show_os_list) {
        OSListReporter(catalogue.get()).put(std::cout);
        endWithSuccess();
    }
    checkCompatibility();

    loadComponents();
    if (options.command == Options::cmd_show_installation_types) {
        InstallationTypesReporter(components.get()).put(std::cout);
        endWithSuccess();
    }

    configureSources();
    checkInstalledState();
    switch (options.command) {
    case Options::cmd_show_components:
        if (options.showOptions)
            params->load();
        ComponentsReporter(catalogue.get(), components.get(), params.get()).put(std::cout);
        endWithSuccess();
    case Options::cmd_show_releases:
        printReleases(microUpdates.get(), ReleasesReporter::MODE_LIST);
        endWithSuccess();
    case Options::cmd_check_updates:
        printReleases(microUpdates.get(), ReleasesReporter::MODE_UPDATES);
        endWithSuccess();
    default:
        break;
    }

    requestChanges();
    if (!hasChanges())
        return;
    prepareInstallation();
    if (options.command == Options::cmd_show_packages) {
        printPackages();
        endWithSuccess();
    }
    if (installer->getInstallList().empty()) {
        if (!microUpdates->installPatches(installer.get(), repository.repository.get()))
            LogRecord(0) << Messages::getMessage("components_allready_installed") << std::endl;
        return;
    }
    if (options.disableMajorUpdates) {
        LogRecord(0) << Messages::getMessage("major_updates_skipped");
        return;
    }
    checkBeforeInstalling();
    install();
}

} // namespace

void runBatchMode(const BatchMachine& machine)
{
    BatchRun run(machine);
    run.run();
}
