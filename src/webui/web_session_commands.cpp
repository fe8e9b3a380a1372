// The command table of the web session: what each command's handler records,
// refuses or answers at once.
#include <csignal>

#include <boost/shared_ptr.hpp>

#include "catalogue/build_manager.h"
#include "catalogue/product.h"
#include "catalogue/release.h"
#include "common/error.h"
#include "common/checked_pointer.h"
#include "common/error_kinds.h"
#include "common/log.h"
#include "common/messages.h"
#include "common/process_helpers.h"
#include "common/source_url.h"
#include "common/tinybind.h"
#include "configurators/bsd_ports_configurator.h"
#include "progress/cancellation.h"
#include "progress/products_progress.h"
#include "run/error_report.h"
#include "system/downloader.h"
#include "system/proxy_settings.h"
#include "system/url_download.h"
#include "webui/progress_console_text.h"
#include "webui/web_preferences.h"
#include "webui/web_session.h"

namespace {

[[noreturn]] void refuseBusy()
{
    throw error(errkind::internal) << "background installation task in progress";
}

} // namespace

void WebSession::failureCheck() const { failure.throwFailure(); }

void WebSession::requireTree() const
{
    if (!objects.components)
        throw error(errkind::internal) << "releases not selected yet";
}

void WebSession::dispatch(TiXmlElement& request, const std::string& command)
{
    if (command == "get_releases_list") {
        getReleasesList();
    } else if (command == "set_locale") {
        if (busy())
            refuseBusy();
        const std::string name = protocol.parseSetLocale(&request);
        LogRecord(3) << "DEBUG: web_ui: set locale command. Try to set new locale: " << name << std::endl;
        Messages::setLocale(name);
    } else if (command == "get_current_page") {
        protocol.sendCurrentPage(pages.currentPage());
    } else if (command == "get_preferences") {
        const Downloader::Proxy proxy = Downloader::currentProxy();
        protocol.sendPreferences(source, target, proxy.host, proxy.port, proxy.user);
    } else if (command == "set_preferences") {
        if (busy())
            refuseBusy();
        setPreferences(request);
    } else if (command == "product_selection") {
        if (busy())
            refuseBusy();
        failureCheck();
        requestedReleases = protocol.parseProductSelection(request);
        pages.reset();
    } else if (command == "get_components_list") {
        failureCheck();
        requireTree();
        if (installationJob) {
            protocol.sendCopy(*checked_pointer<TiXmlElement>(jobCopies.components.get()));
        } else {
            pages.reset();
            pages.setCurrent("components");
            protocol.sendComponents(objects.components.get(), presetProducts);
        }
    } else if (command == "get_components_for_update") {
        getComponentsForUpdate();
    } else if (command == "component_selection") {
        if (busy())
            refuseBusy();
        if (!pages.hasPage("components") && !pages.hasPage("params"))
            throw BadPage();
        LogRecord(3) << "DEBUG: web_ui: component_select = wur.parseComponentSelection(root)  - before \n";
        componentSelect = protocol.parseComponentSelection(request);
        LogRecord(3) << "DEBUG: web_ui: component_select = wur.parseComponentSelection(root)  - after \n";
        if (pages.hasPage("params")) {
            pages.reset();
            pages.setCurrent("components");
        }
    } else if (command == "get_pre_examine" || command == "set_pre_examine") {
        // Passing the examination during a job would start asking settings
        // the job reads.
        if (command == "set_pre_examine" && busy())
            refuseBusy();
        failureCheck();
        requireTree();
        if (!pages.hasPage("examine"))
            throw BadPage();
        if (installationJob && jobCopies.preExamine)
            protocol.sendCopy(*jobCopies.preExamine);
        else if (!objects.examine || installationJob)
            throw internalError(__FILE__, __LINE__);
        else if (command == "get_pre_examine")
            protocol.sendPreExamine(objects.examine->preResults);
        else
            preExaminePassed = protocol.parsePreExamine(&request, objects.examine->preResults);
    } else if (command == "get_components_settings") {
        failureCheck();
        requireTree();
        if (installationJob) {
            protocol.sendCopy(*checked_pointer<TiXmlElement>(jobCopies.settings.get()));
        } else {
            pages.reset();
            pages.setCurrent("components");
            pages.setCurrent("params");
            protocol.sendComponentParams(objects.params.get());
        }
    } else if (command == "set_component_params") {
        if (busy())
            refuseBusy();
        if (!pages.hasPage("params"))
            throw BadPage();
        paramAnswers = protocol.parseComponentParams(request);
    } else if (command == "get_progress" || command == "get_progress_delta") {
        getProgress(command == "get_progress_delta");
    } else if (command == "get_log") {
        getLog(request);
    } else if (command == "get_product_icon") {
        getProductIcon(request);
    } else if (command == "cancel") {
        cancel();
    } else if (command == "clear") {
        if (installationJob)
            throw BadPage();
        sessionReset();
    } else if (command == "exit") {
        exitCommand();
    } else if (command == "another_command") {
        throw error(errkind::internal) << "not implemented yet";
    } else {
        throw error(errkind::internal) << "Unknown command '" + command + "'";
    }
}

void WebSession::getReleasesList()
{
    LogRecord(3) << "DEBUG: web_ui: get_releases_list command arrives.\n";
    if (!objects.fetcher || !objects.catalogue)
        failureCheck();
    if (installationJob) {
        if (!installationJob->finished())
            throw BadPage();
        if (!installationJob->finalStatusAsked()) {
            installationJob->markFinalStatusAsked();
            throw BadPage();
        }
        cleanUpFinishedJob();
    }
    cmdGetReleases = true;
}

void WebSession::getComponentsForUpdate()
{
    failureCheck();
    if (installationJob)
        throw BadPage();
    BuildManager* catalogue = objects.catalogue.get();
    if (!catalogue)
        throw internalError(__FILE__, __LINE__);
    const std::vector<std::string> before = catalogue->getSelectedReleaseIds();
    catalogue->unselectAll();
    for (const boost::shared_ptr<Release>& release : catalogue->_releases)
        if (release->isCurrentlyInstalled())
            catalogue->selectRelease(release->_product->_id, release->_id);
    if (catalogue->getSelectedReleaseIds() != before)
        treeReset();
    cmdGetComponents = true;
}

void WebSession::setPreferences(TiXmlElement& request)
{
    TiXmlElement* element = tinybind::childElement(tinybind::ChildElement(&request), "preferences").element;
    WebPreferences preferences;
    preferences.sourceUrl = source;
    preferences.targetDirectory = target;
    preferences.proxy = Downloader::currentProxy();
    if (BSDPortsConfigurator* ports = dynamic_cast<BSDPortsConfigurator*>(objects.configurator.get())) {
        preferences.portsTarballUrl = objects.portsOverride.tarball;
        preferences.cvsupHost = objects.portsOverride.cvsup_host;
        preferences.masterSiteOverride = ports->distfiles;
    }
    if (!protocol.parsePreferences(preferences, element))
        return;

    bool changed = false;
    if (!preferences.sourceUrl.empty() && preferences.sourceUrl != source) {
        source = SourceUrl(preferences.sourceUrl).text();
        ErrorReport::setSourceUrl(source);
        changed = true;
    }
    if (!preferences.targetDirectory.empty() && preferences.targetDirectory != target) {
        target = preferences.targetDirectory;
        changed = true;
    }
    if (changed || preferences.proxy != Downloader::currentProxy()) {
        treeReset();
        objects.catalogue.reset();
        objects.fetcher.reset();
    }
    applyProxySettings(preferences.proxy.host, preferences.proxy.port, preferences.proxy.user,
                       preferences.proxy.password);

    PortsOverride& ports = objects.portsOverride;
    if (preferences.portsMode == "custom")
        ports.setTarball(PortsOverride::customArchive, preferences.portsTarballUrl);
    else if (preferences.portsMode == "system")
        ports.setTarball(PortsOverride::keepSystemPorts, std::string());
    else
        ports.setTarball(PortsOverride::defaultPorts, std::string());
    ports.setDistfiles(preferences.masterSiteOverride);
    ports.setCvsupHost(preferences.cvsupHost);
    ports.setPortsDir(preferences.portsDirectory);
    pages.reset();
}

void WebSession::getProgress(bool delta)
{
    if (!installationJob)
        throw BadPage();
    LogRecord(3) << "DEBUG: web_ui: begin of 'get_progress' command processing.\n";
    const std::string text = delta ? progressDeltaText(installationJob->console().readConsole())
                                   : progressPageText(installationJob->console().readConsoleStart());
    // Read before the records: a job seen finished has its last records in place.
    const bool finished = installationJob->finished();
    const bool succeeded = installationJob->succeeded();
    std::vector<ProductsProgress::ReleaseProgress> records;
    bool toolStarted = false;
    const bool haveRecords = ProductsProgress::get_current_progress(records, &toolStarted);
    protocol.sendProgress(text, finished, succeeded, jobCopies.changedReleases, haveRecords ? &records : nullptr,
                          toolStarted);
    LogRecord(3) << "DEBUG: web_ui: bg_installation_job: finished = " << (finished ? "true" : "false") << "\n";
    if (finished) {
        cancellation::reset();
        installationJob->markFinalStatusAsked();
        LogRecord(3) << "DEBUG: web_ui: bg_installation_job->final_status_asked = true in get_progress.\n";
    }
    LogRecord(3) << "DEBUG: web_ui: end of 'get_progress' command processing.\n";
}

void WebSession::getLog(TiXmlElement& request)
{
    if (!installationJob)
        throw BadPage();
    const std::int64_t size = protocol.parseLogSize(&request);
    protocol.sendLog(installationJob->console().get_log(static_cast<std::streamoff>(size)));
}

void WebSession::getProductIcon(TiXmlElement& request)
{
    if (!objects.catalogue)
        throw internalError(__FILE__, __LINE__);
    const BackendProtocol::IconRequest icon = protocol.parseProductIcon(&request);
    const boost::shared_ptr<Product> product = objects.catalogue->getProduct(icon.productId);
    // A page left open across a change of source asks for products the
    // catalogue no longer has; the icon page falls back to its default icon.
    if (!product)
        throw error(error::e_internal, error::r_none, error::s_stable, error::su_none)
            << "There is no product with ID " << icon.productId;
    const std::string url = icon.enabled ? product->_active_icon : product->_disabled_icon;
    if (url.empty())
        throw error(error::e_internal, error::r_none, error::s_stable, error::su_none)
            << "A URL for a product icon is not defined.";
    const DownloadUrl download(url);
    protocol.sendProductIcon(std::string(download.bytes().begin(), download.bytes().end()));
}

void WebSession::cancel()
{
    if (!installationJob)
        throw BadPage();
    cancellation::requestStop(SIGINT);
    int counter = 20;
    while (!installationJob->finished()) {
        --counter;
        if (counter < 0)
            break;
        sleepSeconds(1);
    }
    if (installationJob->finished() && counter > 0)
        return;
    throw error(errkind::user) << Messages::getMessage("not_canceled_yet");
}

void WebSession::exitCommand()
{
    if (installationJob && !installationJob->finished()) {
        protocol.sendError("Unable to exit now. Background job is active", "user");
        return;
    }
    exitRequested = true;
}

void WebSession::treeReset()
{
    objects.installer.reset();
    objects.examine.reset();
    objects.microUpdates.reset();
    // The configurator may point at the sources: it goes (restored) first.
    objects.configurator.reset(nullptr);
    objects.params.reset();
    objects.sources.reset();
    objects.components.reset();
    objects.loaderSources.clear();
    preExaminePassed = false;
}

void WebSession::sessionReset()
{
    treeReset();
    objects.catalogue.reset();
    objects.fetcher.reset();
    objects.repository.systemReader.reset();
    objects.repository.repository.reset();
    pages.reset();
    presetProducts.clear();
    cmdGetComponents = false;
}

void WebSession::cleanUpFinishedJob()
{
    LogRecord(3) << "DEBUG: web_ui: clean-up bg_installation_job and all objects.\n";
    pages.reset();
    presetProducts.clear();
    if (installationJob)
        lastJob = installationJob->succeeded() ? SessionJobOutcome::succeeded : SessionJobOutcome::failed;
    installationJob.reset();
    jobCopies = JobPageCopies();
    sessionReset();
}
