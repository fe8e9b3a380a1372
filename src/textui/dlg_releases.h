#ifndef BRIM_TEXTUI_DLG_RELEASES_H
#define BRIM_TEXTUI_DLG_RELEASES_H

#include "common/checked_pointer.h"
#include "common/dialog.h"

class BuildManager;
class DlgMaker;
class Repository;

// The releases page without its front end: the choice itself is the selected
// flag of each release in the catalogue; this class decides whether the page
// may be left forward.
//
// Links only: the catalogue, the repository and the question maker are not
// owned and must outlive the dialog. The console factory passes itself as the
// question maker. Main thread of the wizard only.
class DlgReleases : public Dialog {
public:
    DlgReleases(BuildManager* catalogue, Repository* repository, DlgMaker& questions);

    // Whether the chosen releases may be installed together. Asks and tells the
    // operator on its own: no release chosen (a message), each major upgrade
    // (a yes/no, in product-id order), an incompatibility (a message), a
    // warning of the compatibility check (a yes/no). Any refusal answers
    // false, and the page stays. Raises what the questions raise (end of
    // input), the internal error for two chosen releases of one product and
    // the null-pointer error for a missing catalogue or repository link.
    bool canContinue();

protected:
    checked_pointer<BuildManager> catalogue_;
    checked_pointer<Repository> repository_;
    DlgMaker* questions_;
};

#endif
