#ifndef BRIM_TEXTUI_TEXT_DLG_RELEASES_H
#define BRIM_TEXTUI_TEXT_DLG_RELEASES_H

#include <string>
#include <vector>

#include "textui/dlg_releases.h"
#include "textui/text_dialog.h"
#include "textui/text_dlg_maker.h"

class Release;

// The console's releases page: the products that have a release for the
// running system, each chosen product with its releases below it. A typed
// number chooses or drops a product or picks a release; the choice is the
// catalogue's selected flags, nothing of the page's own. N gives 200 once
// DlgReleases::canContinue accepts (and the feedback question, while it was
// never answered on this machine, is asked); P 201, Q 202.
//
// The rows are built once, at construction, which also selects the installed
// releases. Catalogue and repository are linked, not owned, and must outlive
// the page. show() raises err_user_lost at the end of the input,
// user_canceled on a stop request at the menu, and the internal "bad item
// object" for a release row without a release. Main thread only.
class TextDlgReleases : public DlgReleases, public TextDialog {
public:
    // A product row has a product id; a release row has a release.
    struct Item {
        Release* release;
        bool chosen;
        std::string productId;
        std::string productName;
    };

    TextDlgReleases(BuildManager* catalogue, Repository* repository,
                    const textui::Console& console = textui::Console::standard());

    int show() override;
    void drawPage() const;
    // Acts on the row that carries `number` as drawn.
    void toggleItem(int number);
    // Asks only while the operator never decided on this machine.
    void askCustomerFeedback();

private:
    // canContinue asks its questions on the page's own console.
    TextDlgMaker questionMaker_;
    std::vector<Item> items_;
};

#endif
