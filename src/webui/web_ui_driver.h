#ifndef BRIM_WEBUI_WEB_UI_DRIVER_H
#define BRIM_WEBUI_WEB_UI_DRIVER_H

#include <functional>
#include <string>

#include "system/opsys.h"
#include "webui/self_upgrade_job.h"
#include "webui/web_child.h"

namespace driver {

// What the web driver needs from the program around it; tests hand stand-ins.
struct WebUiMachine {
    Opsys system;
    // The web server child's body (weblaunch::startWebServer).
    weblaunch::WebServerBody webServer;
    // Puts the newer installer into the cache (SelfUpgrade::download); runs on
    // the self-upgrade job's thread.
    SelfUpgradeJob::Download download;
    // Replaces the process with the cached installer (SelfUpgrade::restart);
    // should it return, the driver raises the internal error.
    std::function<void(char** arguments)> restart;
    // Notes the system's security mode in the log after a failed installation.
    std::function<void()> logSecurityMode;
};

// The web interface's driver: starts the web server child, then answers the
// browser's commands on the backend socket, one at a time, and installs on a
// background thread, until "exit". Main thread only, with the installer lock
// held, the log open and the stop handler installed.
//
// Returns after "exit". Throws WebUiTransport::timeout when the session stayed
// idle (without a running installation) for the transport's idle limit, and
// `error` (system) when the web server child has ended on its own, once a
// running installation is over; every other failure that no step handles
// passes on as thrown. Leaving stops (or has collected) the child, removes the
// socket, joins the background threads and restores the package manager's
// configuration.
void web_ui(const WebUiMachine& machine);

} // namespace driver

#endif
