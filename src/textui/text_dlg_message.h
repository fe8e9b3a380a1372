#ifndef BRIM_TEXTUI_TEXT_DLG_MESSAGE_H
#define BRIM_TEXTUI_TEXT_DLG_MESSAGE_H

#include <string>

#include "textui/dlg_questions.h"
#include "textui/text_dialog.h"

// The console's message box: the text, also logged, and a wait for Enter.
// show() gives 205 and raises err_user_lost at the end of the input.
class TextDlgMessage : public DlgMessage, public TextDialog {
public:
    explicit TextDlgMessage(const std::string& text, const textui::Console& console = textui::Console::standard())
        : DlgMessage(text), TextDialog(console)
    {
    }

    int show() override;
};

#endif
