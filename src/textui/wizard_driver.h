#ifndef BRIM_TEXTUI_WIZARD_DRIVER_H
#define BRIM_TEXTUI_WIZARD_DRIVER_H

#include "textui/wizard_state.h"

class DlgMaker;
class Opsys;

namespace textui {

class WizardWork;

// The console wizard's page machine: welcome, source, proxy, releases,
// loading, installation types, components, disk space, settings, packages and
// the installation, moved by the result codes of the pages that `dialogs`
// makes. A page computes again only when an input before it changed (the
// valid-up-to mark), so going back and forth repeats no valid work.
//
// Returns when the operator quits, after the installation, when there is
// nothing to install and when the operator refuses to go on after a failed
// host-name check; the package manager's configuration is put back then
// (work.restoreConfiguration). Failures leave as `error`, after the error
// report was sent and the progress marked failed; when a new product build
// was published during the run the operator may instead start again from the
// source page. A catalogue that needs a newer installer restarts the process
// (work.restartForUpgrade). Main thread only; `dialogs` and `work` are used,
// not owned.
void runWizard(DlgMaker& dialogs, WizardWork& work, const WizardSettings& settings);

} // namespace textui

namespace driver {

// The wizard of an interactive run on this process's console, over the run's
// own objects, for the running `system`. As runWizard.
void work_interactive(const Opsys& system);

} // namespace driver

#endif
