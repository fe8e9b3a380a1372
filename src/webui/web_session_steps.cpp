// The session steps: at the top of every pass they carry the session as far
// as the browser's requests allow, adding to the answer being built.
#include <algorithm>
#include <sstream>

#include <boost/shared_ptr.hpp>

#include "catalogue/build_manager.h"
#include "catalogue/product.h"
#include "catalogue/release.h"
#include "catalogue/releases_compatibility_checker.h"
#include "common/disk_space.h"
#include "common/error.h"
#include "common/error_kinds.h"
#include "common/log.h"
#include "common/messages.h"
#include "common/secret_mask.h"
#include "common/tee_log.h"
#include "components/build_loader.h"
#include "components/check_installed.h"
#include "components/comp_node.h"
#include "components/component_manager.h"
#include "components/components_changeset.h"
#include "components/selection_visitors.h"
#include "configurators/configuration_warning.h"
#include "installers/installer.h"
#include "params/param_loader.h"
#include "params/param_manager.h"
#include "progress/cancellation.h"
#include "resolver/repository.h"
#include "run/build_manager_assembly.h"
#include "run/components_examine.h"
#include "run/error_report.h"
#include "run/installation_steps.h"
#include "run/interrupted_run_resume.h"
#include "run/installation_type_selection.h"
#include "run/loading_steps.h"
#include "run/preparation_steps.h"
#include "run/run_record_keeper.h"
#include "run/self_upgrade.h"
#include "run/system_reader_source.h"
#include "sources/running_system_facts.h"
#include "system/file_fetcher.h"
#include "webui/caution_collector.h"
#include "webui/installation_body.h"
#include "webui/web_session.h"

namespace {

std::string quotedIds(const std::vector<std::string>& ids)
{
    std::string text;
    for (const std::string& id : ids)
        text += " '" + id + "'";
    return text;
}

bool sameChoice(const std::vector<BackendProtocol::ComponentNameLists>& a,
                const std::vector<BackendProtocol::ComponentNameLists>& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].productId != b[i].productId || a[i].installNames != b[i].installNames ||
            a[i].removeNames != b[i].removeNames)
            return false;
    return true;
}

void reselect(BuildManager& catalogue, const std::vector<std::string>& releaseIds)
{
    catalogue.unselectAll();
    for (const boost::shared_ptr<Release>& release : catalogue._releases)
        if (std::find(releaseIds.begin(), releaseIds.end(), release->_id) != releaseIds.end())
            catalogue.selectRelease(release->_product->_id, release->_id);
}

void logError(const error& failure) { LogRecord(0) << "Error: " << failure.getText() << std::endl; }

} // namespace

void WebSession::runSteps()
{
    for (;;) {
        if (!objects.repository.repository)
            createRepository();
        if (!objects.fetcher)
            startSession();
        if (selectRequestedReleases())
            continue;
        loadBuilds();
        presetInstallationTypes();
        if (noFailure())
            answerReleasesList();
        if (answerComponentsAndApplyChoice())
            continue;
        break;
    }
    if (!noFailure())
        return;
    if (objects.components) {
        checkSomethingChosen();
        if (componentsSelected)
            examine();
        if (preExaminePassed)
            askParameters();
        if (!paramAnswers.empty())
            applyParameterAnswers();
        componentsSelected = false;
        preExaminePassed = false;
    }
    if (readyToInstall && !installationJob)
        startInstallation();
}

void WebSession::recordFailure(const std::string& text) { failure.assignFailure(pages, text); }

void WebSession::failStep(const error& failureRaised)
{
    logError(failureRaised);
    recordFailure(failureRaised.getText());
    protocol.sendError(failureRaised.getText(), failureRaised.getClassName());
}

void WebSession::failChoice(const error& failureRaised)
{
    if (failureRaised.getClass() != error::e_user) {
        failStep(failureRaised);
        return;
    }
    // The operator's choice refused ("You already have the latest
    // version...") says nothing of the source: recorded, it would hide the
    // product list until "clear".
    logError(failureRaised);
    protocol.sendError(failureRaised.getText(), failureRaised.getClassName());
}

void WebSession::startSelfUpgrade()
{
    if (selfUpgradeJob)
        return;
    selfUpgradeJob.reset(new SelfUpgradeJob(SourceUrl(source).text(), machine.download));
}

void WebSession::createRepository()
{
    LogRecord(3) << "DEBUG: web_ui: initialization: create repository.\n";
    RepositorySlot& slot = objects.repository;
    slot.systemReader.reset();
    slot.repository.reset(new Repository(factsOfRunningSystem(machine.system)));
    slot.systemReader = createSystemReaderSource(*slot.repository, false, machine.system);
    slot.repository->readBriefInfo();
}

void WebSession::startSession()
{
    failure.pages.clear();
    failure.errorText.clear();
    pages.reset();
    presetProducts.clear();
    // What the browser asked of the earlier session does not carry over: a
    // selection whose loading failed would otherwise fail every new session
    // again, with "product_selection" refused by that failure.
    requestedReleases.clear();
    componentSelect.clear();
    previousComponentSelect.clear();
    paramAnswers.clear();
    progress.stage(0, 0);
    if (!defaultPage.empty()) {
        pages.setCurrent(defaultPage);
        defaultPage.clear();
    }
    treeReset();
    try {
        LogRecord(3) << "DEBUG: web_ui: create FileFetcher, source=" << maskSourcePassword(source) << "\n";
        std::unique_ptr<BuildManager> fresh;
        try {
            createBuildManager(source, target, machine.system, objects.repository, objects.fetcher, fresh);
        } catch (...) {
            objects.catalogue.reset(fresh.release());
            throw;
        }
        objects.catalogue.reset(fresh.release());
        LogRecord(3) << "DEBUG: web_ui: select current releases\n";
        BuildManager& catalogue = *objects.catalogue;
        for (const boost::shared_ptr<Release>& release : catalogue._releases)
            if (release->isCurrentlyInstalled())
                catalogue.selectRelease(release->_product->_id, release->_id);
    } catch (const SelfUpgrade::NeedSelfUpgrade&) {
        startSelfUpgrade();
    } catch (const error& e) {
        logError(e);
        recordFailure(e.getText());
    }
}

bool WebSession::selectRequestedReleases()
{
    if (!noFailure() || !objects.catalogue || requestedReleases.empty())
        return false;
    try {
        previousComponentSelect.clear();
        LogRecord(3) << "DEBUG: web_ui: select requested releases\n";
        BuildManager& catalogue = *objects.catalogue;
        const std::vector<std::string> before = catalogue.getSelectedReleaseIds();
        catalogue.unselectAll();
        try {
            for (const BackendProtocol::ProductSelection& selection : requestedReleases)
                catalogue.selectRelease(selection.productId, selection.releaseId);
        } catch (const error&) {
            // A refused request leaves the selection that the loaded tree was made for.
            reselect(catalogue, before);
            throw;
        }
        const std::vector<std::string> now = catalogue.getSelectedReleaseIds();
        if (now == before) {
            LogRecord(3) << "DEBUG: web_ui:  builds selection not changed\n";
            return false;
        }
        LogRecord(3) << "DEBUG: web_ui: builds selection changed: new selection is " << quotedIds(now)
                     << ", re-create objects\n";
        treeReset();
        objects.repository.repository->keepInstalledOnly();

        ReleasesCompatibilityChecker checker(catalogue);
        catalogue.accept(checker);
        if (checker.isWarning()) {
            sendReleases();
            protocol.sendBestWithInfo(checker.getBestWithReport());
            requestedReleases.clear();
            return true;
        }
        if (checker.isError()) {
            requestedReleases.clear();
            catalogue.unselectAll();
            sendReleases();
            protocol.addWarning(checker.getErrorText());
            return true;
        }
        webui::CautionCollector cautions;
        catalogue.accept(cautions);
        if (cautions.cautions().empty())
            return false;
        sendReleases();
        for (const std::string& caution : cautions.cautions())
            protocol.addWarning(caution);
        requestedReleases.clear();
        return true;
    } catch (const error& e) {
        protocol.sendError(e.getText(), e.getClassName());
        requestedReleases.clear();
        return false;
    }
}

void WebSession::sendReleases()
{
    FileFetcher* fetcher = objects.fetcher.get();
    if (!fetcher || !objects.catalogue)
        throw internalError(__FILE__, __LINE__);
    const Opsys& system = machine.system;
    BackendProtocol& answer = protocol;
    protocol.sendReleasesList(
        *objects.catalogue,
        [&answer, fetcher, &system](TiXmlElement& element, const Release& release) {
            answer.sendInstallationTypes(&element, release, *fetcher, system);
        },
        machine.system);
}

void WebSession::loadBuilds()
{
    if (!noFailure() || !objects.catalogue || objects.components ||
        objects.catalogue->getSelectedReleaseIds().empty())
        return;
    BuildManager& catalogue = *objects.catalogue;
    try {
        LogRecord(3) << "DEBUG: web_ui: load builds from selected releases: "
                     << quotedIds(catalogue.getSelectedReleaseIds()) << "\n";
        if (!objects.fetcher)
            throw internalError(__FILE__, __LINE__);
        // The releases page named such a record; the builds' sources, index
        // and checkers would reach the system.
        RunRecordKeeper::refuseUnusableRecord();
        Repository& repository = *objects.repository.repository;
        loadComponentTree(catalogue, repository, *objects.fetcher, machine.system, objects.components,
                          objects.sources, objects.params, objects.microUpdates, objects.descriptorGuards,
                          objects.loaderSources);
        ComponentManager& components = *objects.components;
        configureSources(repository, *objects.fetcher, components, *objects.sources, source,
                         options.additionalSources, target, objects.portsOverride, machine.system, nullptr,
                         objects.configurator, &objects.portsOverride);
        const std::string warning = getSystemConfigurationWarning(*objects.configurator.get());
        if (!warning.empty() && warning != lastConfigurationWarning) {
            protocol.addWarning(warning);
            lastConfigurationWarning = warning;
        }
        checkInstalledState(repository, objects.configurator.get(), components, *objects.microUpdates);
        resumeInterruptedRuns(components);
        components.selectBaseComponent();
        {
            ComponentManager::MarkComponentsForUpgrade upgrades;
            components.accept(upgrades);
        }
        {
            ComponentManager::MarkNeedForRequired needs(&components);
            components.accept(needs);
        }
        ErrorReport::setInstallSummary(catalogue, components);
    } catch (const BuildLoader::ErrLoadRelease& e) {
        const boost::shared_ptr<Release> release = e.release.lock();
        if (SourceUrl(source).text() != SourceUrl(Options::defaultSourceLocation).text() && release &&
            release->isCurrentlyInstalled()) {
            LogRecord(2) << "Info: Recover on error during working without current release in repository.\n(Error was: "
                         << e.getText() << ")\n";
            treeReset();
            catalogue.removeRelease(e.release);
            return;
        }
        failLoading(e);
    } catch (const SelfUpgrade::NeedSelfUpgrade&) {
        startSelfUpgrade();
    } catch (const error& e) {
        failLoading(e);
    }
}

void WebSession::failLoading(const error& failureRaised)
{
    logError(failureRaised);
    if (!cancellation::isStopped() && !failureRaised.isMarked(error::mark_console)) {
        TeeLog report(-1);
        report << "ERROR: " << std::endl << failureRaised.getReport() << std::endl;
        ErrorReport::send(failureRaised.getText());
    }
    recordFailure(failureRaised.getText());
    protocol.sendError(failureRaised.getText(), failureRaised.getClassName());
}

void WebSession::presetInstallationTypes()
{
    if (!noFailure() || !objects.components || requestedReleases.empty())
        return;
    try {
        LogRecord(3) << "DEBUG: web_ui: select components by product install types preset\n";
        presetProducts.clear();
        bool customised = false;
        ComponentManager& components = *objects.components;
        for (const BackendProtocol::ProductSelection& selection : requestedReleases)
            if (!selection.installationType.empty() && !RunRecordKeeper::resumes(selection.productId) &&
                !objects.catalogue->getInstalledProductVersion(selection.productId).empty()) {
                // As the batch run refuses it; the operator's slip is no failure of the session.
                const error refused = error(error::e_user, error::r_none, error::s_stable, error::su_none)
                                      << Messages::getMessage("err_no_inst_types");
                protocol.sendError(refused.getText(), refused.getClassName());
                requestedReleases.clear();
                return;
            }
        for (const BackendProtocol::ProductSelection& selection : requestedReleases) {
            // A type adds its components to what an interrupted run of the
            // release asked for.
            if (!selection.installationType.empty())
                selectComponentsByInstallationType(components, selection.installationType, selection.productId);
            if (selection.customize || selection.installationType == "Custom")
                customised = true;
            else
                presetProducts.push_back(selection.productId);
        }
        settleRecordedRequests(components);
        pages.setCurrent("components");
        if (!customised) {
            processLazyAddons(*objects.fetcher, *objects.sources, objects.configurator.get(), components);
            componentsSelected = true;
        }
        ErrorReport::setInstallSummary(*objects.catalogue, components);
        requestedReleases.clear();
    } catch (const error& e) {
        recordFailure(e.getText());
        protocol.sendError(e.getText(), e.getClassName());
        requestedReleases.clear();
    }
}

void WebSession::answerReleasesList()
{
    if (!cmdGetReleases)
        return;
    try {
        LogRecord(3) << "DEBUG: web_ui: cmd_get_releases, send release list.\n";
        sendReleases();
        for (const std::string& caution : objects.catalogue->_cautions)
            protocol.addWarning(caution);
    } catch (const SelfUpgrade::NeedSelfUpgrade&) {
        startSelfUpgrade();
        protocol.sendPrepareSelfUpgrade();
    } catch (const error& e) {
        recordFailure(e.getText());
        protocol.sendError(e.getText(), e.getClassName());
    }
    cmdGetReleases = false;
}

bool WebSession::answerComponentsAndApplyChoice()
{
    if (cmdGetComponents) {
        try {
            if (!noFailure())
                throw error(error::e_internal, error::r_none, error::s_stable, error::su_need) << failure.errorText;
            requireTree();
            protocol.sendComponents(objects.components.get(), presetProducts);
            if (!installationJob) {
                pages.reset();
                pages.setCurrent("components");
            }
        } catch (const error& e) {
            recordFailure(e.getText());
            protocol.sendError(e.getText(), e.getClassName());
        }
        cmdGetComponents = false;
    }
    if (!objects.components || componentSelect.empty() || !(noFailure() || failure.hasPage("components")))
        return false;
    try {
        if (!noFailure()) {
            failure.pages.clear();
            failure.errorText.clear();
        }
        LogRecord(3) << "DEBUG: web_ui: select specified components\n";
        ComponentManager& components = *objects.components;
        // A refused name refuses the whole choice before the tree is touched.
        for (const BackendProtocol::ComponentNameLists& choice : componentSelect) {
            ComponentManager::MarkSpecifiedNamesComponents install(components, choice.productId, choice.installNames,
                                                                   QmCompNode::REQ_INSTALL, true);
            components.accept(install);
            ComponentManager::MarkSpecifiedNamesComponents remove(components, choice.productId, choice.removeNames,
                                                                  QmCompNode::REQ_REMOVE, true);
            components.accept(remove);
        }
        for (const BackendProtocol::ComponentNameLists& choice : componentSelect) {
            ComponentManager::setRequestForProduct(components.nodes.begin(), components.nodes.end(),
                                                   QmCompNode::REQ_LEAVE, choice.productId);
            ComponentManager::MarkSpecifiedNamesComponents install(components, choice.productId, choice.installNames,
                                                                   QmCompNode::REQ_INSTALL);
            components.accept(install);
            install.finish();
            ComponentManager::MarkSpecifiedNamesComponents remove(components, choice.productId, choice.removeNames,
                                                                  QmCompNode::REQ_REMOVE);
            components.accept(remove);
            remove.finish();
        }
        ComponentsChangeset changes;
        components.getCurrentChanges(&changes);
        components.resolveComponents(&changes);
        if (changes.hasDerivedChanges()) {
            const bool confirmed =
                changes.getDerivedRemovals().empty() && sameChoice(componentSelect, previousComponentSelect);
            if (!confirmed) {
                protocol.sendComponents(objects.components.get(), presetProducts);
                protocol.sendDependenciesInfo(changes);
                previousComponentSelect = std::move(componentSelect);
                componentSelect.clear();
                cmdGetComponents = false;
                return true;
            }
            components.applyChangeset(changes);
        }
        componentSelect.clear();
        previousComponentSelect.clear();
        processLazyAddons(*objects.fetcher, *objects.sources, objects.configurator.get(), components);
        componentsSelected = true;
    } catch (const error& e) {
        failChoice(e);
    }
    return false;
}

void WebSession::checkSomethingChosen()
{
    if (!componentsSelected || objects.components->isAnySelected())
        return;
    error nothing(error::e_user, error::r_none, error::s_stable, error::su_none);
    nothing << Messages::getMessage("components_allready_installed");
    nothing.mark(error::mark_console);
    failChoice(nothing);
    componentsSelected = false;
}

void WebSession::examine()
{
    try {
        pages.setCurrent("examine");
        if (examineComponents(*objects.components, *objects.fetcher, options.skipComponentsCheck,
                              ExaminePass::noResult, objects.examine)) {
            preExaminePassed = true;
            return;
        }
        const std::string results =
            ComponentsExamine::formatResults(ExamineResultFormatter(), objects.examine->preResults);
        const std::string heading = Messages::getMessage("examine_unpassed");
        {
            TeeLog report(-1);
            report << heading << "\n" << results << "\n";
        }
        ErrorReport::send(heading + "\n");
    } catch (const error& e) {
        failStep(e);
        componentsSelected = false;
    }
}

void WebSession::askParameters()
{
    try {
        LogRecord(3) << "DEBUG: web_ui: pre examine passed, go to params page.\n";
        loadParameters(*objects.params);
        if (objects.params->countComponentsWithParams() < 1) {
            LogRecord(3) << "DEBUG: web_ui: all comp params have answer, jump to installation.\n";
            readyToInstall = true;
        } else {
            pages.setCurrent("params");
        }
    } catch (const error& e) {
        failStep(e);
    }
}

void WebSession::applyParameterAnswers()
{
    try {
        LogRecord(3) << "DEBUG: web_ui: apply 'component_params' values from user.\n";
        // Every posted value is applied; each refused one is marked in the answer.
        ParamManager::ParamLoader loader(paramAnswers, ParamManager::ParamLoader::countRefused);
        objects.params->accept(loader, param_ptr(), false);
        paramAnswers.clear();
        if (loader.refusedCount() == 0) {
            readyToInstall = true;
        } else {
            LogRecord(3) << "DEBUG: web_ui: error while processing component_params, stay on params page.\n";
            protocol.sendComponentParams(objects.params.get());
        }
    } catch (const error& e) {
        paramAnswers.clear();
        failStep(e);
    }
}

void WebSession::startInstallation()
{
    try {
        LogRecord(3) << "DEBUG: web_ui: start background installation job here.\n";
        if (!objects.components || !objects.catalogue || !objects.params || !objects.microUpdates)
            throw internalError(__FILE__, __LINE__);
        ComponentManager& components = *objects.components;
        ErrorReport::setInstallSummary(*objects.catalogue, components);
        progress.stage(2, 3);
        if (options.checkDiskSpace) {
            DiskRequirements needs;
            components.getRequiredDiskSpace(needs);
            std::ostringstream report;
            diskSpaceReport(needs, report);
            LogRecord(0) << report.str();
        }
        objects.installer.reset();
        objects.installer = createRunInstaller(*objects.repository.repository, components,
                                               objects.configurator.get(), objects.stageActions, machine.system);
        if (!objects.installer)
            throw internalError(__FILE__, __LINE__);
        // The products' actions read these while the job installs.
        objects.params->exportToFiles();
        jobCopies = takeJobPageCopies(objects.components.get(), objects.params.get(), objects.examine.get(),
                                      objects.catalogue.get(), presetProducts);
        // A stop left over from an earlier job whose end no progress answer saw
        // would make this one unstoppable (or stop it at once).
        cancellation::reset();
        const WebInstallationLinks links{*objects.installer, components,         *objects.microUpdates,
                                         *objects.catalogue, *objects.repository.repository, options.holdPackages};
        installationJob.reset(new InstallationJob([links] { runWebInstallation(links); }, machine.logSecurityMode,
                                                  "Installation started in background\n"));
        pages.setCurrent("installation");
    } catch (const error& e) {
        logError(e);
        recordFailure(e.getText());
    }
    readyToInstall = false;
}
