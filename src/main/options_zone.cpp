#include "main/options_zone.h"

#include <iostream>

#include "common/build_info.h"
#include "common/lock.h"
#include "common/log.h"
#include "common/messages.h"
#include "common/options.h"
#include "common/process_helpers.h"
#include "main/final_report.h"
#include "main/pending_subsystems.h"
#include "main/program_exit.h"
#include "main/run_zone.h"
#include "main/usage.h"
#include "reporters/add_sources_reporters.h"
#include "reporters/reporter.h"
#include "reporters/status_reporter.h"
#include "system/run_command.h"
#include "webui/web_secret.h"

namespace {

void printInstallerStatus(int status, const std::string& message)
{
    StatusReporter(status, message).report(std::cout);
    std::cout.flush();
}

void launchWebService()
{
    if (Lock::test(Lock::run) != 0) {
        printInstallerStatus(2, Messages::getMessage("status_busy"));
        return;
    }
    weblaunch::makeWebSecret();
    runCommandNoInput(Options::serviceLaunchCommand(), nullptr, Options::maskedServiceLaunchCommand());
    sleepSeconds(1);
    const std::string secret = getEnv("WEB_SECRET");
    if (Reporter::xml_output) {
        TiXmlElement data("data");
        data.SetAttribute("secret", secret);
        Reporter(0, Messages::getMessage("status_daemon_launched"), "").printXml(std::cout, &data);
    } else {
        std::cout << Messages::getMessage("status_daemon_launched") << std::endl << "Secret: " << secret;
    }
    std::cout.flush();
}

void printVersionBanner()
{
    std::cout << Messages::getMessage("Quillmate") << " " << build::version << " (built on " << build::date << ")"
              << std::endl;
}

void queryStatus()
{
    if (Lock::test(Lock::run) == 0)
        printInstallerStatus(0, Messages::getMessage("status_not_locked"));
    else
        printInstallerStatus(2, Messages::getMessage("status_locked_by_another"));
}

} // namespace

void runOptionsZone()
{
    const Options& options = Options::instance();

    if (options.mode == Options::mode_bare_version) {
        std::cout << build::version << std::endl;
        exitWithSuccess();
    }

    if (options.debug) {
        LogRecord(2) << "Debug mode is switched on: All output will be written to the log file." << "\n";
        Log::fileLevel = 3;
    }
    if (options.selfUpgrade) {
        try {
            runNewerInstallerFromCache();
        } catch (const error&) {
            // The operator is sent to the log: a refused start from the cache
            // (after a switch, or a blank checksum) must be there, although the
            // run ends before its own log opens.
            Log::open(logFileName(options.separateLogs), false);
            throw;
        }
    }

    switch (options.mode) {
    case Options::mode_service_launch: launchWebService(); break;
    case Options::mode_version: printVersionBanner(); break;
    case Options::mode_help: printUsage(); break;
    case Options::mode_source_types: AddSourceTypesReporter().put(std::cout); break;
    case Options::mode_sources: AddSourcesReporter(&options.additionalSources).put(std::cout); break;
    case Options::mode_query_status: queryStatus(); break;
    default: return;
    }
    exitWithSuccess();
}

void testInstallerLock()
{
    if (Lock::test(Lock::run) == 0)
        return;
    if (Options::instance().command == Options::cmd_show_releases)
        printFinalReport(1, "Installer is busy.");
    else
        printFinalReport(2, Messages::getMessage("status_locked_by_another"));
    exitWithError();
}
