#include "run/batch_driver.h"

#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "catalogue/build_manager.h"
#include "catalogue/releases_compatibility_checker.h"
#include "common/disk_space.h"
#include "common/error.h"
#include "common/error_kinds.h"
#include "common/log.h"
#include "common/messages.h"
#include "common/options.h"
#include "common/source_url.h"
#include "components/component_manager.h"
#include "components/components_changeset.h"
#include "components/selection_visitors.h"
#include "configurators/configurator_choice.h"
#include "installers/installer.h"
#include "microupdates/micro_update_manager.h"
#include "progress/progress.h"
#include "progress/status_server.h"
#include "reporters/components_reporter.h"
#include "reporters/installation_types_reporter.h"
#include "reporters/os_list_reporter.h"
#include "reporters/packages_reporter.h"
#include "reporters/releases_reporter.h"
#include "resolver/repository.h"
#include "run/build_manager_assembly.h"
#include "run/component_requests.h"
#include "run/components_examine.h"
#include "run/error_report.h"
#include "run/feedback.h"
#include "run/installation_steps.h"
#include "run/installation_type_selection.h"
#include "run/interrupted_run_announcement.h"
#include "run/interrupted_run_resume.h"
#include "run/removal_conflict.h"
#include "run/loading_steps.h"
#include "run/preparation_steps.h"
#include "run/release_selections.h"
#include "run/run_objects.h"
#include "run/run_record_keeper.h"
#include "run/self_upgrade.h"
#include "run/system_reader_source.h"
#include "sources/running_system_facts.h"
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

// One batch run. The run's core objects go in reverse order of their making
// however the run is left (run/run_objects.h); the compatibility check is the
// batch run's own.
class BatchRun {
public:
    explicit BatchRun(const BatchMachine& machine)
        : machine(machine), options(Options::instance()), objects(!options.skipCleanup)
    {
    }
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
    void requestChanges();
    bool hasChanges();
    void prepareInstallation();
    void checkBeforeInstalling();
    void printReleases(const MicroUpdateManager* manager, int mode);
    void printPackages();

    const BatchMachine& machine;
    const Options& options;
    Progress progress;
    RunObjects objects;
    std::unique_ptr<ReleasesCompatibilityChecker> compatibility;
};

void BatchRun::endWithSuccess()
{
    if (objects.configurator.restoreOnExit) {
        try {
            objects.configurator.restoreIfConfigured();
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
    ReleasesReporter report(objects.catalogue.get(), manager, mode);
    report.put(std::cout);
}

void BatchRun::printPackages()
{
    PackagesReporter report(objects.installer->getInstallList(), objects.repository.repository.get());
    report.put(std::cout);
}

void BatchRun::loadCatalogue()
{
    ErrorReport::setSourceUrl(options.source.text());
    // A local directory is absolute with a trailing '/'; a named list file stays the entry.
    const SourceUrl location(options.source.text());
    objects.fetcher.reset(new FileFetcher(location.text(), options.target));
    try {
        objects.catalogue.reset(new BuildManager(*objects.fetcher, getUrlFileName(location.text()), machine.system));
    } catch (const SelfUpgrade::NeedSelfUpgrade&) {
        selfUpgrade();
    }
}

void BatchRun::filterReleases()
{
    BuildManager& catalogue = *objects.catalogue;
    const BuildManager::releases_t loaded = catalogue._releases;
    objects.repository.repository->readBriefInfo();
    catalogue.checkFitness(*objects.repository.repository, machine.system);
    catalogue.removeNotActualReleases();
    catalogue.cropReleasesByTags(options.releaseTiers, options.selectedReleaseIds);
    freeDroppedReleases(loaded, catalogue._releases);
}

void BatchRun::selectReleases()
{
    if (options.releaseSelections.empty())
        throw error(errkind::user) << Messages::getMessage("releases_no_selected");
    try {
        applyReleaseSelections(objects.catalogue.get());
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
    compatibility.reset(new ReleasesCompatibilityChecker(*objects.catalogue));
    objects.catalogue->accept(*compatibility);
    if (compatibility->isWarning())
        LogRecord(0) << "Warning: " + compatibility->getWarningText() << std::endl;
    if (compatibility->isError())
        throw error(error::e_user, error::r_none, error::s_stable, error::su_none) << compatibility->getErrorText();
}

void BatchRun::loadComponents()
{
    try {
        loadComponentTree(*objects.catalogue, *objects.repository.repository, *objects.fetcher, machine.system,
                          objects.components, objects.sources, objects.params, objects.microUpdates,
                          objects.descriptorGuards, objects.loaderSources);
    } catch (const SelfUpgrade::NeedSelfUpgrade&) {
        selfUpgrade();
    }
}

void BatchRun::requestChanges()
{
    // What the interrupted run asked for comes first; the request given now
    // overrides it wherever it decides.
    resumeInterruptedRuns(*objects.components);
    applyComponentRequests(*objects.components, *objects.catalogue, options.componentSelections);
    std::vector<std::string> namedNow;
    for (const auto& entry : options.componentSelections)
        for (const std::string& name : entry.second.toInstall)
            namedNow.push_back(entry.first + "/" + name);
    settleRecordedRequests(*objects.components, namedNow);
    for (const std::string& name : options.packagesToRemove)
        objects.components->packages.push_back(objects.repository.repository->addRemoverFor(name));
}

bool BatchRun::hasChanges()
{
    ComponentsChangeset changes;
    objects.components->getCurrentChanges(&changes);
    // Packages named for removal are a change of their own, with or without
    // any component request.
    if (!changes.requests.empty() || !objects.components->packages.empty() || RunRecordKeeper::resumesAny())
        return true;
    LogRecord(0) << Messages::getMessage("components_allready_installed") << std::endl;
    return false;
}

void BatchRun::prepareInstallation()
{
    ComponentManager& components = *objects.components;
    // A removal that what this run installs needs would be turned into an
    // installation below: refused instead, before any change.
    refuseNeededRemovals(components);
    {
        ComponentManager::MarkNeedForChecked needs(&components);
        components.accept(needs);
    }
    processLazyAddons(*objects.fetcher, *objects.sources, objects.configurator.get(), components);
    if (!examineComponents(components, *objects.fetcher, options.skipComponentsCheck, ExaminePass::noCriticalResult,
                           objects.examine))
        throw error(error::e_packages, error::r_none, error::s_stable, error::su_need)
            << Messages::getMessage("examine_unpassed") + "\n" +
                   ComponentsExamine::formatResults(ExamineResultFormatter(), objects.examine->preResults);
    loadParameters(*objects.params);
    ErrorReport::setInstallSummary(*objects.catalogue, components);

    progress.stage(2, 3);
    objects.installer = createRunInstaller(*objects.repository.repository, components, objects.configurator.get(),
                                           objects.stageActions, machine.system);
    resolveRunPackages(*objects.installer, *objects.microUpdates);
}

void BatchRun::checkBeforeInstalling()
{
    Installer& installer = *objects.installer;
    installer.checkPackageSet(options.holdPackages);
    const std::vector<std::string> added = objects.components->needAlso(installer.getInstallList());
    if (!added.empty()) {
        std::string list;
        for (const std::string& name : added)
            list += "\n  " + name;
        LogRecord(0) << Messages::getMessage("added_comps_by_deps") + list << std::endl;
    }
    if (installer.hasKernelPackages() && !options.allowKernelInstall)
        throw error(errkind::dependencies_maybe) << Messages::getMessage("err_kern_inst");
    if (!options.checkDiskSpace)
        return;
    DiskRequirements needs;
    if (!isAbsolutePath(options.source.text()) && installer.downloadSize > 0)
        needs[options.target] = static_cast<std::uint64_t>(installer.downloadSize);
    objects.components->getRequiredDiskSpace(needs);
    // Only informs: a shortage does not stop the run.
    if (!needs.empty())
        diskSpaceReport(needs, std::cout);
}

void BatchRun::run()
{
    StatusServer::start();

    // The feedback choices load no catalogue: their notice cannot say more.
    if (options.command == Options::cmd_enable_feedback || options.command == Options::cmd_disable_feedback ||
        options.command == Options::cmd_set_feedback_product)
        announceInterruptedRuns(nullptr);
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

    RepositorySlot& repository = objects.repository;
    repository.repository.reset(new Repository(factsOfRunningSystem(machine.system)));
    repository.systemReader = createSystemReaderSource(*repository.repository, true, machine.system);

    try {
        loadCatalogue();
    } catch (...) {
        announceInterruptedRuns(nullptr);
        throw;
    }
    // Whether the entries an interrupted run left can be finished is known now.
    announceInterruptedRuns(objects.catalogue.get());
    // Listings go on with the notice; a change stops before anything of it
    // (sources, index, checkers, the plan) reaches the system.
    if (options.command == Options::cmd_install)
        RunRecordKeeper::refuseUnusableRecord();
    BuildManager& catalogue = *objects.catalogue;
    if (options.command == Options::cmd_show_all_releases) {
        const BuildManager::releases_t loaded = catalogue._releases;
        catalogue.checkFitness(*repository.repository, machine.system);
        catalogue.cropReleasesByTags(std::vector<std::string>(), std::vector<std::string>());
        freeDroppedReleases(loaded, catalogue._releases);
        printReleases(nullptr, ReleasesReporter::MODE_LIST);
        endWithSuccess();
    }
    if (options.command != Options::cmd_show_os_list)
        filterReleases();
    selectReleases();
    if (options.command == Options::cmd_show_os_list) {
        OSListReporter(&catalogue).put(std::cout);
        endWithSuccess();
    }
    checkCompatibility();

    loadComponents();
    if (options.command == Options::cmd_show_installation_types) {
        InstallationTypesReporter(objects.components.get()).put(std::cout);
        endWithSuccess();
    }
    checkRequestedInstallationTypes(*objects.components, options.componentSelections);

    // The batch run takes the ports as the configurator finds them and asks nothing.
    configureSources(*repository.repository, *objects.fetcher, *objects.components, *objects.sources,
                     options.source.text(), options.additionalSources, options.target, objects.portsOverride,
                     machine.system, nullptr, objects.configurator);
    checkInstalledState(*repository.repository, objects.configurator.get(), *objects.components,
                        *objects.microUpdates);
    if (upgradeAllPanelComponents)
        objects.components->markAllAsRequired("orvane");
    switch (options.command) {
    case Options::cmd_show_components:
        if (options.showOptions)
            objects.params->load();
        ComponentsReporter(&catalogue, objects.components.get(), objects.params.get()).put(std::cout);
        endWithSuccess();
    case Options::cmd_show_releases:
        printReleases(objects.microUpdates.get(), ReleasesReporter::MODE_LIST);
        endWithSuccess();
    case Options::cmd_check_updates:
        printReleases(objects.microUpdates.get(), ReleasesReporter::MODE_UPDATES);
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
    if (objects.installer->getInstallList().empty() && !RunRecordKeeper::resumesAny()) {
        if (!objects.microUpdates->installPatches(objects.installer.get(), repository.repository.get()))
            LogRecord(0) << Messages::getMessage("components_allready_installed") << std::endl;
        return;
    }
    if (options.disableMajorUpdates) {
        LogRecord(0) << Messages::getMessage("major_updates_skipped");
        return;
    }
    checkBeforeInstalling();
    installRun(*objects.params, *objects.installer, *objects.microUpdates, catalogue, *repository.repository,
               options.installSystemOnly);
}

} // namespace

void runBatchMode(const BatchMachine& machine)
{
    BatchRun run(machine);
    run.run();
}
