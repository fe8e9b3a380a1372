// The wizard's loading step and the pages that turn the operator's choices
// into the installation's state: installation types, components, and the
// preparation after them (examination, parameters, resolution).
#include <iostream>
#include <string>
#include <vector>

#include "catalogue/inst_types.h"
#include "common/error.h"
#include "common/error_kinds.h"
#include "common/log.h"
#include "common/messages.h"
#include "common/tee_log.h"
#include "run/self_upgrade.h"
#include "textui/dlg_components.h"
#include "textui/dlg_inst_types.h"
#include "textui/dlg_maker.h"
#include "textui/wizard_machine.h"
#include "textui/wizard_work.h"

namespace textui {

namespace {

// The operator's refusals; already answered on the console, so they are not
// written there again.
constexpr ErrorKind refusedConfiguration{error::e_repository, error::r_none, error::s_stable, error::su_maybe};
constexpr ErrorKind refusedExamination{error::e_system, error::r_none, error::s_stable, error::su_maybe};

std::string quotedList(const std::vector<std::string>& names)
{
    std::string list;
    for (const std::string& name : names)
        list += " '" + name + "'";
    return list;
}

} // namespace

WizardMachine::Step WizardMachine::loading()
{
    if (state.mark > 4)
        return Step::byResult;
    work.showCautions(dialogs);
    state.dropPagesFrom(6);
    try {
        work.loadComponents();
    } catch (const SelfUpgrade::NeedSelfUpgrade&) {
        restartForUpgrade();
    }
    const std::string warning = work.configureSystem(dialogs);
    if (!warning.empty() &&
        dialogs.makeYesNo(warning + "\n" + Messages::getMessage("question_continue"))->show() == Dialog::no)
        throw error(refusedConfiguration).mark(error::mark_console) << Messages::getMessage("err_stopped_by_user");
    state.mark = 5;
    state.result = Dialog::next;
    return jumpTo(6);
}

WizardMachine::Step WizardMachine::installationTypes()
{
    if (state.mark < 6) {
        work.checkInstalledState();
        state.instTypes = dialogs.makeInstTypes(work.components());
    }
    DlgInstTypes* page = dynamic_cast<DlgInstTypes*>(state.instTypes.get());
    if (!page)
        throw error(errkind::internal) << "The wizard's installation-types page carries no page data.";
    if (page->chosenTypes.empty()) {
        // No product to install has types: nothing to ask, in either direction.
        state.productsToShow = work.productsWithoutUpgrade();
        return Step::byResult;
    }
    state.result = page->show();
    if (state.result != Dialog::next)
        return Step::byResult;
    if (page->chosenTypes != state.chosenTypes || page->customise || state.customisedLastTime) {
        if (state.mark > 5)
            state.mark = 5;
    }
    state.customisedLastTime = false;
    if (state.mark < 6) {
        state.chosenTypes = page->chosenTypes;
        requestTypes(page->customise);
        work.setInstallSummary();
        state.mark = 6;
    }
    return jumpTo(7);
}

void WizardMachine::requestTypes(bool customise)
{
    state.productsToShow = work.productsWithoutUpgrade();
    for (const auto& chosen : state.chosenTypes) {
        const std::string& product = chosen.first;
        LogRecord(2) << "Installation types page: product: " + product + ", installation type: " + chosen.second
                     << std::endl;
        // Only a custom choice shows the product's components.
        if (work.requestInstallationType(product, chosen.second) == InstallationType::custom)
            state.productsToShow.insert(product);
        else
            state.productsToShow.erase(product);
        if (customise) {
            state.productsToShow.insert(product);
            state.customisedLastTime = true;
        }
    }
}

WizardMachine::Step WizardMachine::components()
{
    if (state.mark < 7)
        state.components = dialogs.makeComponents(work.components(), work.catalogue());
    if (!state.productsToShow.empty()) {
        if (DlgComponents* page = dynamic_cast<DlgComponents*>(state.components.get()))
            page->productsToShow = state.productsToShow;
        state.result = state.components->show();
        if (state.result != Dialog::next)
            return Step::byResult;
        if (work.selection() != state.selection && state.mark > 6)
            state.mark = 6;
    }
    if (state.mark >= 7)
        return Step::byResult;
    state.selection = work.selection();
    LogRecord(2) << "The following components were selected:" + quotedList(state.selection) << std::endl;
    prepareInstallation();
    if (work.resolvePackages()) {
        const std::vector<std::string> added = work.checkPackageSet();
        if (!added.empty()) {
            std::string names;
            for (const std::string& name : added)
                names += (names.empty() ? "" : ", ") + name;
            dialogs.makeMessage(Messages::getMessage("need_also_message") + names)->show();
        }
        state.mark = 7;
        state.result = Dialog::next;
        return jumpTo(8);
    }
    // Nothing to install: the micro-updates alone, and the wizard ends.
    if (work.installPatchesOnly())
        LogRecord(0) << Messages::getMessage("install_ok") << std::endl;
    else
        LogRecord(0) << Messages::getMessage("components_allready_installed") << std::endl;
    return Step::end;
}

void WizardMachine::prepareInstallation()
{
    work.processLazyAddons();
    std::string results;
    if (!work.examine(settings.skipComponentsCheck, results)) {
        const std::string unpassed = Messages::getMessage("examine_unpassed");
        const int answer = dialogs
                               .makeStrongYesNo(unpassed + "\n" + results + "\n" +
                                                Messages::getMessage("examine_skip_yesno") + "\n" +
                                                Messages::getMessage("question_continue"))
                               ->show();
        TeeLog buffer(-1);
        buffer << unpassed + "\n" + results + "\n" +
                      "User continued installation: " + (answer == Dialog::no ? "No" : "Yes") + "\n";
        work.sendErrorReport(unpassed + "\n");
        if (answer == Dialog::no)
            throw error(refusedExamination).mark(error::mark_console)
                << Messages::getMessage("err_stopped_by_user") + Messages::getMessage("err_examine_stopped");
    }
    work.loadParameters();
    work.setInstallSummary();
}

} // namespace textui
