#include "common/argument_wipe.h"
#include "common/error.h"
#include "common/options.h"
#include "main/background_run.h"
#include "main/failure_handlers.h"
#include "main/options_builder.h"
#include "main/options_zone.h"
#include "main/run_zone.h"
#include "main/start_banner.h"
#include "main/upward_hooks.h"
#include "run/self_upgrade_proxy_handover.h"
#include "run/self_upgrade_switch_mark.h"

int main(int argc, char** argv)
{
    // Before anything can start a child that would inherit it.
    SelfUpgrade::takeHandedOverProxyPassword();
    SelfUpgrade::takeSwitchMark();
    installUpwardHooks();
    startProgram(argc, argv);
    // From here on only the saved copy of the arguments is read (options, error
    // report, self-upgrade restart); other users can read our argv for as long
    // as the status server lives.
    wipeCommandLineSecrets(argc, argv);
    Options::setBuilder(buildOptions);

    try {
        runOptionsZone();
    } catch (const error& e) {
        handleOptionsFailure(e);
    }

    try {
        testInstallerLock();
    } catch (const error& e) {
        handleLockTestFailure(e);
    }

    detachIfBackgroundRun();
    runRunZone();
}
