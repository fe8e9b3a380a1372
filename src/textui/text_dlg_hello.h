#ifndef BRIM_TEXTUI_TEXT_DLG_HELLO_H
#define BRIM_TEXTUI_TEXT_DLG_HELLO_H

#include "textui/dlg_hello.h"
#include "textui/text_dialog.h"

// The console's welcome page: N gives 200, Q 202; anything else brings the
// "listed characters" box and the page again. show() raises err_user_lost at
// the end of the input and user_canceled on a stop request. Main thread only.
class TextDlgHello : public DlgHello, public TextDialog {
public:
    explicit TextDlgHello(const textui::Console& console = textui::Console::standard()) : TextDialog(console) {}

    int show() override;
    void drawPage() const;
};

#endif
