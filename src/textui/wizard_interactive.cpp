// The wizard on the process's console over the run's own objects.
#include "common/options.h"
#include "textui/text_dlg_maker.h"
#include "textui/wizard_driver.h"
#include "textui/wizard_run_work.h"

namespace driver {

void work_interactive(const Opsys& system)
{
    const Options& options = Options::instance();
    textui::WizardSettings settings;
    settings.source = options.source.text();
    settings.target = options.target;
    settings.proxy.host = options.proxyHost;
    settings.proxy.port = options.proxyPort;
    settings.proxy.user = options.proxyUser;
    settings.proxy.password = options.proxyPassword;
    settings.interactionModeExplicit = options.interactionModeExplicit;
    settings.hasReleaseSelections = !options.releaseSelections.empty();
    settings.skipComponentsCheck = options.skipComponentsCheck;
    settings.checkDiskSpace = options.checkDiskSpace;
    settings.installSystemOnly = options.installSystemOnly;

    TextDlgMaker dialogs;
    textui::WizardRunWork work(system, options);
    textui::runWizard(dialogs, work, settings);
}

} // namespace driver
