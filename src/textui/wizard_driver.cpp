#include "textui/wizard_driver.h"

#include <iostream>
#include <string>

#include "common/error.h"
#include "common/error_kinds.h"
#include "common/log.h"
#include "common/messages.h"
#include "common/tee_log.h"
#include "progress/cancellation.h"
#include "progress/progress.h"
#include "run/error_report.h"
#include "run/self_upgrade.h"
#include "textui/dlg_maker.h"
#include "textui/wizard_machine.h"
#include "textui/wizard_work.h"

namespace textui {

WizardMachine::WizardMachine(DlgMaker& dialogs, WizardWork& work, const WizardSettings& settings)
    : dialogs(dialogs), work(work), settings(settings), state(settings)
{
}

void WizardMachine::run()
{
    Progress().stage(1, 10);
    Progress().step("check_system_packages", Messages::getMessage("check_system_packages"));
    // A restarted run never passes the source page, yet its errors name the source too.
    ErrorReport::setSourceUrl(state.source.text());
    choosePage();
    loop();
    // The pages' links go before the objects they point at.
    state = WizardState(settings);
    work.restoreConfiguration();
}

void WizardMachine::choosePage()
{
    if (!settings.interactionModeExplicit)
        return;
    // A restarted run (after a self-upgrade) resumes where the old one was,
    // without the host-name check.
    state.result = Dialog::next;
    if (!settings.hasReleaseSelections) {
        state.page = 4;
        state.mark = 3;
        return;
    }
    // Outside the loop's failure handling: a failure here ends the run.
    state.dropPagesFrom(4);
    try {
        work.buildCatalogue(state.source, state.target);
    } catch (const SelfUpgrade::NeedSelfUpgrade&) {
        restartForUpgrade();
    }
    state.releases = dialogs.makeReleases(work.catalogue(), work.repository());
    work.applyReleaseSelections();
    // What the releases page would have remembered, so that going back there
    // and on unchanged loads nothing again.
    state.releaseIds = work.selectedReleaseIds();
    state.page = 5;
    state.mark = 4;
}

void WizardMachine::loop()
{
    for (;;) {
        Step step;
        try {
            step = runPage();
        } catch (const error& failure) {
            if (!startAgainAfter(failure))
                throw;
            if (state.result == Dialog::quit)
                return;
            continue;
        }
        if (step == Step::end)
            return;
        if (step == Step::jump)
            continue;
        switch (state.result) {
        case Dialog::next:
            ++state.page;
            break;
        case Dialog::back:
            if (state.page > 1)
                --state.page;
            break;
        case Dialog::quit:
            return;
        default:
            break;
        }
    }
}

WizardMachine::Step WizardMachine::runPage()
{
    switch (state.page) {
    case 1:
        return welcome();
    case 2:
        return sourcePage();
    case 3:
        return proxyPage();
    case 4:
        return releases();
    case 5:
        return loading();
    case 6:
        return installationTypes();
    case 7:
        return components();
    case 8:
        return diskSpace();
    case 9:
        return settingsPage();
    case 10:
        return packages();
    case 11:
        return installation();
    default:
        throw error(errkind::internal) << "The wizard has no page " + std::to_string(state.page) + ".";
    }
}

WizardMachine::Step WizardMachine::jumpTo(int page)
{
    state.page = page;
    return Step::jump;
}

bool WizardMachine::startAgainAfter(const error& failure)
{
    // Refusals were answered on the console and sent their own report.
    if (!cancellation::isStopped() && !failure.isMarked(error::mark_console)) {
        TeeLog buffer(-1);
        buffer << "ERROR: \n" + failure.getReport() + "\n";
        work.sendErrorReport(failure.getText());
    }
    if (!work.newBuildFound()) {
        Progress().fail(failure.getReport());
        return false;
    }
    std::cout << failure.getReport() << std::endl;
    if (dialogs.makeYesNo(Messages::getMessage("install_again"))->show() != Dialog::yes)
        return false;
    LogRecord(2) << "The product configuration was changed. This could happen because there is a new version "
                    "available." << std::endl;
    // The new build needs a new catalogue and everything after it.
    if (state.mark > 3)
        state.mark = 3;
    state.page = 2;
    return true;
}

void WizardMachine::restartForUpgrade()
{
    work.restartForUpgrade(state.source, state.target, state.proxy);
    throw error(errkind::internal) << "The restart after the self-upgrade returned.";
}

void runWizard(DlgMaker& dialogs, WizardWork& work, const WizardSettings& settings)
{
    WizardMachine machine(dialogs, work, settings);
    machine.run();
}

} // namespace textui
