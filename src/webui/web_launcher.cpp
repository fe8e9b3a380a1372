#include "webui/web_launcher.h"

#include <cstdlib>
#include <fcntl.h>
#include <iostream>
#include <string>
#include <unistd.h>
#include <vector>

#include "common/fd_guard.h"
#include "common/log.h"
#include "common/messages.h"
#include "common/options.h"
#include "progress/child_reaper.h"
#include "reporters/reporter.h"
#include "system/child_launch.h"

namespace weblaunch {

namespace {

void startBrowser(const std::string& address)
{
    ChildLaunch launch(std::vector<std::string>{"xdg-open", address});
    launch.detached = true;
    const int devNull = ::open("/dev/null", O_RDWR | O_CLOEXEC);
    FdGuard guard(devNull);
    launch.input = devNull;
    launch.output = devNull;
    launch.errorOutput = devNull;
    // Only the child that started xdg-open and left at once.
    ChildReaper(startChild(launch)).wait();
}

} // namespace

void launch(WebServerProcess& record, const WebServerBody& body)
{
    startWebServer(record, body);
    openBrowser();
}

void openBrowser()
{
    openBrowser(machineAddressFacts());
}

void openBrowser(const AddressFacts& facts)
{
    const Options& options = Options::instance();
    const std::string address = webInterfaceAddress(options.sslCert, facts);

    if (options.launchBrowser && std::getenv("DISPLAY"))
        startBrowser(address);

    if (Reporter::xml_output) {
        Reporter(Reporter::STATUS_OK, "").report(std::cout);
        std::cout.flush();
    } else {
        LogRecord(0) << formatMessage("goto_webinterface_url", address);
    }
    Log::consoleLevel = -1;
}

} // namespace weblaunch
