#include "webfront/web_server_process.h"

#include <csignal>
#include <cstdlib>
#include <memory>
#include <vector>

#include "common/error.h"
#include "common/log.h"
#include "webfront/backend_exchange.h"
#include "webfront/cancel_clear_pages.h"
#include "webfront/components_page.h"
#include "webfront/http_server.h"
#include "webfront/examine_page.h"
#include "webfront/install_progress_page.h"
#include "webfront/log_page.h"
#include "webfront/percentage_service.h"
#include "webfront/preferences_page.h"
#include "webfront/product_icons.h"
#include "webfront/product_selection_page.h"
#include "webfront/response_writers.h"
#include "webfront/session_gate.h"
#include "webfront/settings_page.h"
#include "webfront/static_files.h"
#include "webfront/summary_page.h"

namespace webfront {

namespace {

const int pollMilliseconds = 1000;
// The login form, with a name and a password of the most the page reads,
// each character escaped.
const std::size_t loginFormLength = 16 * 1024;

std::unique_ptr<HttpServer> startServer(int port, const std::string& certificatePath)
{
    const bool tls = !certificatePath.empty();
    const std::string ports = std::to_string(port) + (tls ? "s" : "");
    std::vector<const char*> options{"quillmate", "-ports", ports.c_str()};
    if (tls) {
        options.push_back("-ssl_cert");
        options.push_back(certificatePath.c_str());
    }
    const int count = static_cast<int>(options.size());
    options.push_back(nullptr);
    return HttpServer::init(count, options.data());
}

// In the order of the site's URL table; pages not listed here are not served
// yet and answer 404.
void registerPages(HttpServer& server)
{
    server.registerUri("/", handleRoot);
    server.registerUri("/summary.html", showSummaryPage);
    server.registerUri("/preferences.html", [](HttpRequest& request) { showPreferencesPage(request); });
    server.registerUri("/iup.html", [](HttpRequest& request) { showProductSelectionPage(request); });
    server.registerUri("/select_components.html", showSelectComponentsPage);
    server.registerUri("/examine.html", [](HttpRequest& request) { showExaminePage(request); });
    server.registerUri("/update_components.html", showUpdateComponentsPage);
    server.registerUri("/add_components.html", showAddComponentsPage);
    server.registerUri("/cp.html", [](HttpRequest& request) { showSettingsPage(request); });
    server.registerUri("/install_progress.html", [](HttpRequest& request) { showInstallProgressPage(request); });
    server.registerUri("/percentage.html", [](HttpRequest& request) { showPercentage(request); });
    server.registerUri("/clear.html", [](HttpRequest& request) { handleClear(request); });
    server.registerUri("/cancel.html", [](HttpRequest& request) { handleCancel(request); });
    server.registerUri("/log.html", [](HttpRequest& request) { downloadLog(request); });
    server.registerUri("/get_enabled_product_icon", sendEnabledProductIcon);
    server.registerUri("/get_disabled_product_icon", sendDisabledProductIcon);
    // Browsers ask for it on every page; the site has none.
    server.registerUri("/favicon.ico", sendNoContent);
    // Whoever has not logged in can post nothing but the login form.
    server.setBodyPolicy([](const HttpRequest& head) {
        if (sessionGate().loggedIn(head))
            return HttpServer::BodyAllowance{HttpServer::maxBodyLength, true};
        return HttpServer::BodyAllowance{loginFormLength, false};
    });
}

} // namespace

void readWebSecret()
{
    const char* secret = std::getenv("WEB_SECRET");
    if (secret && *secret)
        sessionGate().setWebSecret(secret);
}

void handleRoot(HttpRequest& request)
{
    if (!checkSession(request))
        return;
    redirectToCurrentPage(request);
}

int runWebServer(int port, const std::string& certificatePath, BackendLink& link)
{
    // A browser that goes away mid-answer must not end the process. No SIGCHLD
    // handler: one reaping every child would steal the children of PAM's
    // modules (unix_chkpwd) from the waits that expect them.
    std::signal(SIGPIPE, SIG_IGN);

    readWebSecret();
    setBackendLink(&link);

    std::unique_ptr<HttpServer> server;
    try {
        server = startServer(port, certificatePath);
    } catch (const error& e) {
        LogRecord(1) << "The web server cannot start:\n" << e.getText();
        setBackendLink(nullptr);
        return 1;
    }
    registerPages(*server);
    registerStaticFiles(*server);

    // Session ids come from the kernel's random source: nothing to seed.
    for (;;)
        server->poll(pollMilliseconds);
}

} // namespace webfront
