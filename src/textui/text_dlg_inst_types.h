#ifndef BRIM_TEXTUI_TEXT_DLG_INST_TYPES_H
#define BRIM_TEXTUI_TEXT_DLG_INST_TYPES_H

#include <string>

#include "textui/dlg_inst_types.h"
#include "textui/text_dialog.h"

// The console's installation-types page. With one product it lists that
// product's types; with several it lists the products with their chosen types
// and, below, the types of the current product, numbered on. A typed number
// switches the current product or chooses a type; a number of no row is
// ignored. N gives 200, L 200 with the customise flag set, P 201, Q 202; with
// no product at all show() gives 200 without a word.
//
// The component tree is linked, not owned. show() raises err_user_lost at the
// end of the input, user_canceled on a stop request at the menu, and the
// lookup errors of InstTypes for data it does not hold. Main thread only.
class TextDlgInstTypes : public DlgInstTypes, public TextDialog {
public:
    explicit TextDlgInstTypes(ComponentManager* components,
                              const textui::Console& console = textui::Console::standard())
        : DlgInstTypes(components), TextDialog(console)
    {
    }

    int show() override;
    void drawPage() const;
    void chooseItem(int number);

private:
    bool multiProduct() const { return chosenTypes.size() > 1; }

    // The product whose types are listed; every show() starts on the first.
    std::string currentProduct_;
};

#endif
