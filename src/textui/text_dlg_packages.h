#ifndef BRIM_TEXTUI_TEXT_DLG_PACKAGES_H
#define BRIM_TEXTUI_TEXT_DLG_PACKAGES_H

#include <string>

#include "textui/dlg_packages.h"
#include "textui/text_dialog.h"

// The console's packages page: the summary of what the package manager is
// about to do, the full list through a pager on request, and the kernel
// question before going on.
//
// show() gives 200 to install, 201 back to the components list, 202 to cancel.
// The list, repository and question maker are linked as by DlgPackages; the
// console's streams are not owned. Main thread of the wizard only. Raises what
// the readers raise (end of input, a stop request); a failure while showing
// the list carries err_show_pkglist.
class TextDlgPackages : public DlgPackages, public TextDialog {
public:
    // `morePath`: the second pager, tried when "less" does not run; a path that
    // is no file leaves the list to be written on the console.
    TextDlgPackages(const cpkgs_t& list, Repository* repository, bool kernel, DlgMaker& questions,
                    const textui::Console& console = textui::Console::standard(),
                    const std::string& morePath = "/bin/more");

    int show() override;

    void drawPage() const;
    // Pages the list; returns once the operator has left the pager. A pager
    // quit before it has read the whole list is no failure.
    void showPackages() const;

private:
    std::string morePath_;
};

#endif
