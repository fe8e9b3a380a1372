#include "webui/web_session.h"

#include <sstream>

#include "common/error.h"
#include "common/error_kinds.h"
#include "common/log.h"
#include "common/messages.h"
#include "common/process_helpers.h"
#include "common/tinybind.h"
#include "run/error_report.h"
#include "run/self_upgrade.h"
#include "system/downloader.h"
#include "webui/request_log_text.h"
#include "webui/web_launcher.h"
#include "webui/web_server_end.h"

namespace {

const char* const sessionVariable = "QM_WEB_UI_SESSION_ID";

weblaunch::WebServerProcess* launchWebServer(const weblaunch::WebServerBody& body)
{
    std::unique_ptr<weblaunch::WebServerProcess> record(new weblaunch::WebServerProcess);
    weblaunch::launch(*record, body);
    return record.release();
}

} // namespace

WebSession::WebSession(const driver::WebUiMachine& machine)
    : machine(machine), options(Options::instance()), objects(!options.skipCleanup), source(options.source.text()),
      target(options.target), defaultPage(options.webDefaultPage), transport(WebUiTransport::backend),
      webServer(launchWebServer(machine.webServer))
{
    ErrorReport::setSourceUrl(source);
}

WebSession::~WebSession() = default;

void WebSession::run()
{
    for (;;) {
        runSteps();
        sendPendingAnswer();
        protocol.reset();
        answerStarted = true;
        try {
            transport.waitCommand(webServer ? webServer->endWatch : -1);
        } catch (const WebUiTransport::timeout&) {
            // An installation goes on without the browser; the stale answer
            // this pass tries to send is refused by the transport.
            if (installationJob && !installationJob->finished())
                continue;
            throw;
        } catch (const WebUiTransport::peerEnded&) {
            webServerEnded();
        }
        const std::string text = transport.getCommand();
        LogRecord(3) << "DEBUG: web_ui: command arrives:\n" << requestLogText(text) << "\n  =======\n";
        handle(text);
        if (exitRequested) {
            endSession();
            return;
        }
    }
}

void WebSession::sendPendingAnswer()
{
    if (!answerStarted)
        return;
    transport.sendAnswer(protocol.getAnswer());
}

void WebSession::handle(const std::string& requestText)
{
    try {
        // Parsed under the process-wide parse lock: the job's thread parses too.
        std::unique_ptr<tinybind::Document> document;
        try {
            document.reset(new tinybind::Document(tinybind::Document::fromText(requestText)));
        } catch (const tinybind::err&) {
            // A cut-off document may still leave a root behind: refused as well.
        }
        TiXmlElement* root = document ? document->RootElement() : nullptr;
        if (!root)
            throw error(errkind::internal) << "no XML root node in request package";
        if (root->ValueStr() != "request")
            throw error(errkind::internal) << "XML root node in request must have named 'request'.";
        TiXmlElement* command = tinybind::childElement(tinybind::ChildElement(root), "command").element;
        const char* value = command->Attribute("value");
        const std::string name = value ? value : "";
        if (name == "get_releases_list") {
            const char* id = command->Attribute("session_id");
            browserSession = id ? id : "";
        }
        if (selfUpgradeJob)
            answerSelfUpgrade(name);
        else
            dispatch(*root, name);
    } catch (const BadPage&) {
        protocol.sendBadPage(pages.currentPage());
    } catch (const tinybind::err& e) {
        protocol.sendError(e.text, "user");
    } catch (const error& e) {
        protocol.sendError(e.getText(), e.getClassName());
    }
}

void WebSession::answerSelfUpgrade(const std::string& command)
{
    if (command == "set_locale")
        return;
    switch (selfUpgradeJob->status()) {
    case SelfUpgradeJob::downloading:
        protocol.sendPrepareSelfUpgrade();
        return;
    case SelfUpgradeJob::ready: {
        protocol.sendStartSelfUpgrade();
        transport.sendAnswer(protocol.getAnswer());
        sleepSeconds(2);
        webServer.reset();
        const Downloader::Proxy current = Downloader::currentProxy();
        SelfUpgrade::Proxy proxy;
        proxy.host = current.host;
        proxy.port = current.port;
        proxy.user = current.user;
        proxy.password = current.password;
        char** arguments = SelfUpgrade::get_arguments_with_state("webUI", SourceUrl(source), target, proxy,
                                                                 objects.catalogue.get());
        // The restarted front end lets this browser session in without a password.
        setEnv(sessionVariable, browserSession);
        machine.restart(arguments);
        unsetEnv(sessionVariable);
        throw internalError(__FILE__, __LINE__);
    }
    case SelfUpgradeJob::failed:
        protocol.sendError(Messages::getMessage("err_self_upgrade_failed") + selfUpgradeJob->errorText(),
                           selfUpgradeJob->errorClass());
        return;
    default:
        return;
    }
}

void WebSession::endSession()
{
    sleepSeconds(1);
    webServer.reset();
}

void WebSession::webServerEnded()
{
    // Nobody can reach the session any more: without this it would hold the
    // installer lock and the package manager's configuration until the idle
    // time-out.
    const ChildEnd end = weblaunch::collectWebServer(*webServer);
    std::ostringstream how;
    how << (end.signalled ? "signal " : "exit status ") << end.number;
    if (installationJob && !installationJob->finished()) {
        LogRecord(1) << "Warning: the web server ended unexpectedly (" << how.str()
                     << "); the installation runs to its end first.\n";
        installationJob->wait();
    }
    if (installationJob)
        lastJob = installationJob->succeeded() ? SessionJobOutcome::succeeded : SessionJobOutcome::failed;
    // Leaving ends the session as "exit" does.
    throw webServerEndError(how.str(), lastJob);
}
