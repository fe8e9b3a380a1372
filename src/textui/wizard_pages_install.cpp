// The wizard's last pages: disk space, component settings, packages, and the
// installation.
#include <string>

#include "common/log.h"
#include "textui/dlg_maker.h"
#include "textui/wizard_machine.h"
#include "textui/wizard_work.h"

namespace textui {

WizardMachine::Step WizardMachine::diskSpace()
{
    // Shown once, unless a change before it lowered the mark.
    if (state.mark >= 8) {
        state.result = Dialog::next;
        return jumpTo(9);
    }
    const std::map<std::string, std::int64_t> needs =
        work.diskNeeds(state.source, state.target, settings.checkDiskSpace);
    state.diskSpace = dialogs.makeDiskSpace(needs);
    if (!needs.empty()) {
        state.result = state.diskSpace->show();
        if (state.result != Dialog::next)
            return Step::byResult;
    }
    state.mark = 8;
    state.result = Dialog::next;
    return jumpTo(9);
}

WizardMachine::Step WizardMachine::settingsPage()
{
    if (work.componentsWithParams() == 0) {
        LogRecord(3) << "DEBUG: Skipping the component options page because no components need to be set up\n";
        return Step::byResult;
    }
    // The mark stays below this page until the installation: a new dialog on
    // every visit.
    if (state.mark < 9) {
        LogRecord(2) << "Custom configuration page: create" << std::endl;
        state.options = dialogs.makeOptions(work.params(), work.repository());
    }
    state.result = state.options->show();
    LogRecord(2) << "Custom configuration page: close" << std::endl;
    if (state.result == Dialog::back)
        return jumpTo(7);
    return Step::byResult;
}

WizardMachine::Step WizardMachine::packages()
{
    if (state.mark < 10)
        state.packages = dialogs.makePackages(work.installList(), work.repository(), work.hasKernelPackages());
    state.result = state.packages->show();
    if (state.result == Dialog::back)
        return jumpTo(7);
    return Step::byResult;
}

WizardMachine::Step WizardMachine::installation()
{
    state.mark = 11;
    work.install(settings.installSystemOnly);
    return Step::end;
}

} // namespace textui
