#ifndef BRIM_TEXTUI_DLG_PACKAGES_H
#define BRIM_TEXTUI_DLG_PACKAGES_H

#include <cstdint>

#include "common/checked_pointer.h"
#include "common/dialog.h"
#include "packages/package.h"

class DlgMaker;
class Repository;

// The packages page without its front end: the summary counts of the install
// list and the question whether a new kernel may be installed.
//
// The list, the repository and the question maker are linked, not owned, and
// must outlive the dialog; the console factory passes itself as the question
// maker. Nothing changes after construction. Main thread of the wizard only.
class DlgPackages : public Dialog {
public:
    // `kernel`: whether the list installs a kernel package. Counts the list
    // at once; a null repository raises the null-pointer internal error.
    DlgPackages(const cpkgs_t& list, Repository* repository, bool kernel, DlgMaker& questions);

    // True when the installation may go on: at once without a kernel in the
    // list, otherwise only when the operator types the full yes to the kernel
    // question. Raises what the question raises (end of input).
    bool confirmKernelUpdate();

    // Packages of the list the system does not have.
    std::int32_t missingCount;
    // Packages of the list of which some version is installed.
    std::int32_t upgradeCount;
    // Installed packages that placeholders of the list remove.
    std::int32_t removalCount;

protected:
    const cpkgs_t* list_;
    checked_pointer<Repository> repository_;
    bool kernel_;
    DlgMaker* questions_;
};

#endif
