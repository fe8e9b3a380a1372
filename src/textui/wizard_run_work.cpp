#include "textui/wizard_run_work.h"

#include <boost/shared_ptr.hpp>

#include "catalogue/inst_types.h"
#include "catalogue/product.h"
#include "catalogue/product_inf3_file_guard.h"
#include "common/checked_pointer.h"
#include "common/fileops.h"
#include "components/comp_node.h"
#include "components/qm_component.h"
#include "components/selection_visitors.h"
#include "configurators/configuration_warning.h"
#include "configurators/configurator_choice.h"
#include "run/error_report.h"
#include "run/installation_steps.h"
#include "run/interrupted_run_resume.h"
#include "run/loading_steps.h"
#include "run/preparation_steps.h"
#include "run/products_without_upgrade.h"
#include "run/release_selections.h"
#include "run/run_record_keeper.h"
#include "run/self_upgrade.h"
#include "sources/source_sys_rpm.h"
#include "system/hostname_check.h"
#include "system/proxy_settings.h"
#include "textui/caution_collector.h"

namespace textui {

namespace {

void installAll(ComponentManager& components, const std::string& productId)
{
    ComponentManager::setRequestForProduct(components.nodes.begin(), components.nodes.end(), QmCompNode::REQ_INSTALL,
                                           productId);
}

} // namespace

WizardRunWork::WizardRunWork(const Opsys& system, const Options& options)
    : system(system), options(options), objects(!options.skipCleanup)
{
}

void WizardRunWork::checkHostname() { ::checkHostname(); }

Downloader::Proxy WizardRunWork::applyProxy(const Downloader::Proxy& proxy)
{
    applyProxySettings(proxy.host, proxy.port, proxy.user, proxy.password);
    // The downloader takes the proxy as given.
    return proxy;
}

void WizardRunWork::dropTree()
{
    objects.installer.reset();
    objects.examine.reset();
    // The configurator may point at the sources: it goes (restored) first.
    objects.configurator.reset(nullptr);
    objects.microUpdates.reset();
    objects.params.reset();
    objects.sources.reset();
    objects.components.reset();
    objects.loaderSources.clear();
}

void WizardRunWork::buildCatalogue(const SourceUrl& source, const std::string& targetDirectory)
{
    dropTree();
    objects.catalogue.reset();
    location = source.text();
    target = targetDirectory;
    std::unique_ptr<BuildManager> fresh;
    try {
        createBuildManager(location, target, system, objects.repository, objects.fetcher, fresh);
    } catch (...) {
        objects.catalogue.reset(fresh.release());
        throw;
    }
    objects.catalogue.reset(fresh.release());
}

void WizardRunWork::applyReleaseSelections() { ::applyReleaseSelections(objects.catalogue.get()); }

std::vector<std::string> WizardRunWork::selectedReleaseIds()
{
    return checked_pointer<BuildManager>(objects.catalogue.get())->getSelectedReleaseIds();
}

void WizardRunWork::restartForUpgrade(const SourceUrl& source, const std::string& targetDirectory,
                                      const Downloader::Proxy& proxy)
{
    SelfUpgrade::download(source.text());
    SelfUpgrade::Proxy handover;
    handover.host = proxy.host;
    handover.port = proxy.port;
    handover.user = proxy.user;
    handover.password = proxy.password;
    SelfUpgrade::restart(
        SelfUpgrade::get_arguments_with_state("textUI", source, targetDirectory, handover, objects.catalogue.get()));
}

void WizardRunWork::showCautions(QuestionMaker& questions)
{
    CautionCollector cautions(&questions);
    checked_pointer<BuildManager>(objects.catalogue.get())->accept(cautions);
}

void WizardRunWork::loadComponents()
{
    dropTree();
    Repository& repository = *checked_pointer<Repository>(objects.repository.repository.get());
    repository.keepInstalledOnly();
    loadComponentTree(*checked_pointer<BuildManager>(objects.catalogue.get()), repository,
                      *checked_pointer<FileFetcher>(objects.fetcher.get()), system, objects.components,
                      objects.sources, objects.params, objects.microUpdates, objects.descriptorGuards,
                      objects.loaderSources);
}

std::string WizardRunWork::configureSystem(QuestionMaker& questions)
{
    // The first box named such a record; the sources and the index below
    // would already reach the system.
    RunRecordKeeper::refuseUnusableRecord();
    configureSources(*objects.repository.repository, *objects.fetcher, *objects.components, *objects.sources,
                     location, options.additionalSources, target, objects.portsOverride, system, &questions,
                     objects.configurator);
    return getSystemConfigurationWarning(*objects.configurator.get());
}

void WizardRunWork::checkInstalledState()
{
    ComponentManager& components = *checked_pointer<ComponentManager>(objects.components.get());
    ::checkInstalledState(*objects.repository.repository, objects.configurator.get(), components,
                          *objects.microUpdates);
    resumeInterruptedRuns(components);
    QmComponent* base = components.getBaseComponent(std::string());
    if (base) {
        // A taken-up run owes its micro-update itself: only packages of the
        // base that are older make it required, so the operator may still
        // remove it.
        const int mode =
            RunRecordKeeper::resumes(base->getProductId()) ? base->installMode : base->getInstallMode();
        if (mode == QmCompNode::OLDER_INSTALLED)
            components.selectBaseComponent();
    }
    if (upgradeAllPanelComponents)
        components.markAllAsRequired("orvane");
}

std::set<std::string> WizardRunWork::productsWithoutUpgrade()
{
    std::set<std::string> ids;
    for (const boost::shared_ptr<Product>& product :
         collectProductsWithoutUpgrade(checked_pointer<BuildManager>(objects.catalogue.get())))
        ids.insert(product->_id);
    return ids;
}

int WizardRunWork::requestInstallationType(const std::string& productId, const std::string& typeName)
{
    ComponentManager& components = *checked_pointer<ComponentManager>(objects.components.get());
    const InstTypes::ProductEntry& entry = components.instTypes.getProductTypes(productId);
    const InstallationType& type = components.instTypes.getTypeComponents(entry, typeName);
    ComponentManager::setRequestForProduct(components.nodes.begin(), components.nodes.end(), QmCompNode::REQ_LEAVE,
                                           productId);
    // What an interrupted run left stands where the type does not decide.
    reapplyRecordedRequests(components, productId);
    if (type.kind == InstallationType::full) {
        installAll(components, productId);
        return type.kind;
    }
    // "Custom" starts from the product's first type; one that names nothing
    // (as "Full") means every component.
    const std::vector<std::string>& names =
        type.kind == InstallationType::custom ? entry.types.front().components : type.components;
    if (type.kind == InstallationType::custom && names.empty()) {
        installAll(components, productId);
        return type.kind;
    }
    ComponentManager::MarkSpecifiedNamesComponents mark(components, productId, names, QmCompNode::REQ_INSTALL);
    components.accept(mark);
    mark.finish();
    settleRecordedRequests(components);
    return type.kind;
}

void WizardRunWork::setInstallSummary()
{
    ErrorReport::setInstallSummary(*checked_pointer<BuildManager>(objects.catalogue.get()),
                                   *checked_pointer<ComponentManager>(objects.components.get()));
}

std::vector<std::string> WizardRunWork::selection()
{
    return checked_pointer<ComponentManager>(objects.components.get())->getSelection();
}

void WizardRunWork::processLazyAddons()
{
    ::processLazyAddons(*objects.fetcher, *objects.sources, objects.configurator.get(), *objects.components);
}

bool WizardRunWork::examine(bool skip, std::string& results)
{
    if (examineComponents(*objects.components, *objects.fetcher, skip, ExaminePass::noResult, objects.examine))
        return true;
    results = ComponentsExamine::formatResults(ExamineResultFormatter(), objects.examine->preResults);
    return false;
}

void WizardRunWork::loadParameters() { ::loadParameters(*checked_pointer<ParamManager>(objects.params.get())); }

bool WizardRunWork::resolvePackages()
{
    objects.installer.reset();
    objects.installer = createRunInstaller(*objects.repository.repository, *objects.components,
                                           objects.configurator.get(), objects.stageActions, system);
    return resolveRunPackages(*objects.installer, *objects.microUpdates);
}

std::vector<std::string> WizardRunWork::checkPackageSet()
{
    objects.installer->checkPackageSet(options.holdPackages);
    return objects.components->needAlso(objects.installer->getInstallList());
}

bool WizardRunWork::installPatchesOnly()
{
    return objects.microUpdates->installPatches(objects.installer.get(), objects.repository.repository.get());
}

std::map<std::string, std::int64_t> WizardRunWork::diskNeeds(const SourceUrl& source,
                                                             const std::string& targetDirectory, bool checkSpace)
{
    std::map<std::string, std::int64_t> needs;
    if (!isAbsolutePath(source.text()) && objects.installer && objects.installer->downloadSize > 0)
        needs[targetDirectory] = objects.installer->downloadSize;
    if (checkSpace) {
        std::map<std::string, std::uint64_t> tree;
        objects.components->getRequiredDiskSpace(tree);
        for (const auto& need : tree)
            needs[need.first] += static_cast<std::int64_t>(need.second);
    }
    return needs;
}

int WizardRunWork::componentsWithParams()
{
    return checked_pointer<ParamManager>(objects.params.get())->countComponentsWithParams();
}

const cpkgs_t& WizardRunWork::installList()
{
    return checked_pointer<Installer>(objects.installer.get())->getInstallList();
}

bool WizardRunWork::hasKernelPackages()
{
    return checked_pointer<Installer>(objects.installer.get())->hasKernelPackages();
}

void WizardRunWork::install(bool systemOnly)
{
    installRun(*objects.params, *checked_pointer<Installer>(objects.installer.get()), *objects.microUpdates,
               *objects.catalogue, *objects.repository.repository, systemOnly);
    fileops::remove(SourceSysRPM::defaultCacheFile);
}

bool WizardRunWork::newBuildFound() { return ProductInf3FileGuard::new_build_detected; }

void WizardRunWork::sendErrorReport(const std::string& text) { ErrorReport::send(text); }

void WizardRunWork::restoreConfiguration()
{
    if (objects.configurator.restoreOnExit)
        objects.configurator.restoreIfConfigured();
}

BuildManager* WizardRunWork::catalogue() { return objects.catalogue.get(); }
Repository* WizardRunWork::repository() { return objects.repository.repository.get(); }
ComponentManager* WizardRunWork::components() { return objects.components.get(); }
ParamManager* WizardRunWork::params() { return objects.params.get(); }

} // namespace textui
