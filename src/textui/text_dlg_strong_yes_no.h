#ifndef BRIM_TEXTUI_TEXT_DLG_STRONG_YES_NO_H
#define BRIM_TEXTUI_TEXT_DLG_STRONG_YES_NO_H

#include <string>

#include "textui/dlg_questions.h"
#include "textui/text_dialog.h"

// The console's strong yes/no question: only "Yes" as typed is yes (203); an
// empty answer, n, N, No and no are no (204); anything else is asked again.
// show() raises err_user_lost at the end of the input.
class TextDlgStrongYesNo : public DlgStrongYesNo, public TextDialog {
public:
    explicit TextDlgStrongYesNo(const std::string& question,
                                const textui::Console& console = textui::Console::standard())
        : DlgStrongYesNo(question), TextDialog(console)
    {
    }

    int show() override;
    // The question, once, below whatever is on the screen.
    void drawPage() const;
};

#endif
