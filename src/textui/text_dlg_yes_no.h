#ifndef BRIM_TEXTUI_TEXT_DLG_YES_NO_H
#define BRIM_TEXTUI_TEXT_DLG_YES_NO_H

#include <string>

#include "textui/dlg_questions.h"
#include "textui/text_dialog.h"

// The console's yes/no question: one letter, Y or N, with no default; anything
// else brings the "listed characters" box and the question again. show() gives
// 203 or 204 and raises err_user_lost at the end of the input, user_canceled on
// a stop request.
class TextDlgYesNo : public DlgYesNo, public TextDialog {
public:
    explicit TextDlgYesNo(const std::string& question,
                          const textui::Console& console = textui::Console::standard())
        : DlgYesNo(question), TextDialog(console)
    {
    }

    int show() override;
    // The question and the answer line below whatever is on the screen.
    void drawPage() const;
};

#endif
