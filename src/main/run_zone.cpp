#include "main/run_zone.h"

#include <csignal>
#include <memory>
#include <ctime>

#include "common/error.h"
#include "common/error_kinds.h"
#include "common/home_dir.h"
#include "common/lock.h"
#include "common/log.h"
#include "common/messages.h"
#include "common/options.h"
#include "common/tee_log.h"
#include "installers/zypper_output_file.h"
#include "main/background_run.h"
#include "main/earlier_run_commands.h"
#include "main/failure_handlers.h"
#include "main/final_report.h"
#include "main/home_temporaries.h"
#include "main/interrupted_run_notice.h"
#include "main/mirroring_run.h"
#include "main/pending_subsystems.h"
#include "main/web_front_body.h"
#include "main/program_exit.h"
#include "system/proxy_settings.h"
#include "main/start_banner.h"
#include "progress/cancellation.h"
#include "progress/progress.h"
#include "run/batch_driver.h"
#include "system/opsys.h"
#include "run/error_report.h"
#include "run/self_upgrade.h"
#include "webui/socket_directory_sweep.h"
#include "webui/web_ui_driver.h"
#include "webui/web_ui_transport.h"

namespace {

void onSignal(int signalNumber)
{
    cancellation::requestStop(signalNumber);
}

void installSignalHandlers()
{
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0; // no restart: blocked waits return and reach a check point
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGHUP, &action, nullptr);
    // kill, a service manager and a shutdown stop a run as Ctrl-C does.
    sigaction(SIGTERM, &action, nullptr);
}

// A driver's failures also go to the error report and the progress record.
template <class Driver>
void reportFailures(Driver driver)
{
    try {
        driver();
    } catch (error& e) {
        if (!cancellation::isStopped() && !e.isMarked(error::mark_console)) {
            TeeLog report(-1);
            report << "ERROR: " << std::endl << e.getReport() << std::endl;
            ErrorReport::send(e.getText());
        }
        Progress().fail(e.getReport());
        throw;
    } catch (...) {
        Progress().fail("An unknown internal error has occurred.");
        throw;
    }
}

void runBatchGuarded()
{
    reportFailures([] {
        BatchMachine machine{Opsys(), [] { exitWithSuccess(); }};
        runBatchMode(machine);
    });
}

// An idle web session ends the program quietly, with success and without a
// final report.
void runWebGuarded()
{
    reportFailures([] {
        try {
            driver::WebUiMachine machine;
            machine.webServer = runWebFront;
            machine.download = [](const std::string& source) { SelfUpgrade::download(source); };
            machine.restart = [](char** arguments) { SelfUpgrade::restart(arguments); };
            machine.logSecurityMode = logSelinuxState;
            driver::web_ui(machine);
        } catch (const WebUiTransport::timeout&) {
            LogRecord(0) << Messages::getMessage("webinterface_exit_by_timeout") << std::endl;
            exitWithSuccess();
        }
    });
}

void runWorkingMode(int mode)
{
    switch (mode) {
    case Options::mode_text_wizard:
        runTextWizard();
        Progress().finish();
        break;
    case Options::mode_batch:
        runBatchGuarded();
        Progress().finish();
        break;
    case Options::mode_web_interface:
        runWebGuarded();
        Progress().finish();
        break;
    case Options::mode_mirroring:
        LogRecord(0) << Messages::getMessage("mirroring_mode_is_deprecated") << "\n";
        runMirroring();
        break;
    default:
        throw error(errkind::internal) << Messages::getMessage("err_undef_wmode");
    }
}

} // namespace

std::string logFileName(bool separateLogs)
{
    if (!separateLogs)
        return "/tmp/quillmate3.log";
    char name[4096];
    if (strftime(name, sizeof name, "/tmp/quillmate3_%F_%H%M.log", &startTime()) == 0)
        return "/tmp/quillmate3.log";
    return name;
}

void runRunZone()
{
    try {
        const Options& options = Options::instance();
        std::unique_ptr<Lock> installerLock;
        try {
            installerLock.reset(new Lock(Lock::run, false));
        } catch (const error&) {
            confirmBackgroundStart(Lock::test(Lock::run) != 0);
            throw;
        }
        confirmBackgroundStart(false);

        Log::open(logFileName(options.separateLogs), options.truncateLog);
        // What an earlier run's killed commands still do ends before this run reads or changes anything.
        waitForEarlierRunCommands();
        // The batch run and the wizard say it themselves, once they know more.
        readInterruptedRuns(options.mode != Options::mode_batch && options.mode != Options::mode_text_wizard);
        handBackgroundFoundRecord();
        // Holding the lock, no other run can be writing these right now.
        removeHomeTemporaries(get_home_dir());
        sweepStaleSocketDirectories();
        sweepStaleZypperOutputs();
        applyProxySettings(options.proxyHost, options.proxyPort, options.proxyUser, options.proxyPassword);
        installSignalHandlers();
        runWorkingMode(options.mode);

        // The lock stays held to the very end of the process.
        printFinalReport(0, "");
        exitWithSuccess();
    } catch (...) {
        handleRunFailure(std::current_exception());
    }
}
