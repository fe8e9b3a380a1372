#ifndef BRIM_TEXTUI_WIZARD_MACHINE_H
#define BRIM_TEXTUI_WIZARD_MACHINE_H

#include "textui/wizard_state.h"

class DlgMaker;

namespace textui {

class WizardWork;

// The page machine behind runWizard; its pages are spread over
// wizard_pages_*.cpp by what they do. One run, main thread; links are not
// owned.
class WizardMachine {
public:
    WizardMachine(DlgMaker& dialogs, WizardWork& work, const WizardSettings& settings);

    void run();

private:
    // What a page leaves to the loop.
    enum class Step {
        // Move by the result code: next, back, end, or the same page again.
        byResult,
        // The page set the page (and result) to go to itself.
        jump,
        // The wizard ends normally.
        end
    };

    void choosePage();
    void loop();
    Step runPage();
    Step jumpTo(int page);
    // After a failure in the loop: true to go on (from the source page).
    bool startAgainAfter(const class error& failure);
    [[noreturn]] void restartForUpgrade();

    Step welcome();
    Step sourcePage();
    Step proxyPage();
    Step releases();
    Step loading();
    Step installationTypes();
    void requestTypes(bool customise);
    Step components();
    void prepareInstallation();
    Step diskSpace();
    Step settingsPage();
    Step packages();
    Step installation();

    DlgMaker& dialogs;
    WizardWork& work;
    const WizardSettings settings;
    WizardState state;
};

} // namespace textui

#endif
