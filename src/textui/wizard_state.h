#ifndef BRIM_TEXTUI_WIZARD_STATE_H
#define BRIM_TEXTUI_WIZARD_STATE_H

#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "common/dialog.h"
#include "common/source_url.h"
#include "system/downloader.h"

namespace textui {

// What the wizard is started with, as values: the options' settings that its
// pages read.
struct WizardSettings {
    std::string source;
    std::string target;
    // The proxy the proxy page starts with.
    Downloader::Proxy proxy;
    // --set-user-interaction-mode was given (a restart after a self-upgrade).
    bool interactionModeExplicit = false;
    // Release selections were given on the command line.
    bool hasReleaseSelections = false;
    bool skipComponentsCheck = false;
    bool checkDiskSpace = true;
    bool installSystemOnly = false;
};

// The wizard's memory for one run: where it is, how far its computed state is
// valid, the page dialogs, and the inputs each page last computed from. Plain
// data of the page machine; one thread.
struct WizardState {
    explicit WizardState(const WizardSettings& settings) : source(settings.source), target(settings.target) {}

    // Lets go of the dialogs of `page` and after, which link objects about to
    // be made anew.
    void dropPagesFrom(int page)
    {
        std::unique_ptr<Dialog>* slots[] = {&releases, &instTypes, &components, &diskSpace, &options, &packages};
        const int pages[] = {4, 6, 7, 8, 9, 10};
        for (int i = 0; i < 6; ++i)
            if (pages[i] >= page)
                slots[i]->reset();
    }

    int page = 1;
    // Pages up to this one computed from the current inputs.
    int mark = 0;
    int result = 0;

    std::unique_ptr<Dialog> hello;
    std::unique_ptr<Dialog> sourcePage;
    std::unique_ptr<Dialog> proxyPage;
    std::unique_ptr<Dialog> releases;
    std::unique_ptr<Dialog> instTypes;
    std::unique_ptr<Dialog> components;
    std::unique_ptr<Dialog> diskSpace;
    std::unique_ptr<Dialog> options;
    std::unique_ptr<Dialog> packages;

    SourceUrl source;
    std::string target;
    Downloader::Proxy proxy;
    std::vector<std::string> releaseIds;
    std::vector<std::pair<std::string, std::string> > chosenTypes;
    bool customisedLastTime = false;
    std::vector<std::string> selection;
    // Products whose components the components page shows.
    std::set<std::string> productsToShow;
};

} // namespace textui

#endif
