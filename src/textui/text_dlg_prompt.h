#ifndef BRIM_TEXTUI_TEXT_DLG_PROMPT_H
#define BRIM_TEXTUI_TEXT_DLG_PROMPT_H

#include <string>

#include "textui/dlg_questions.h"
#include "textui/text_dialog.h"

// The console's line prompt: one line, unchecked, the default when empty.
// show() gives 205; at the end of the input it raises err_user_lost and leaves
// the answer as it was.
class TextDlgPrompt : public DlgPrompt, public TextDialog {
public:
    TextDlgPrompt(const std::string& question, const std::string& defaultText,
                  const textui::Console& console = textui::Console::standard())
        : DlgPrompt(question, defaultText), TextDialog(console)
    {
    }

    int show() override;
};

#endif
