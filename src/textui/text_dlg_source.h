#ifndef BRIM_TEXTUI_TEXT_DLG_SOURCE_H
#define BRIM_TEXTUI_TEXT_DLG_SOURCE_H

#include <string>

#include "textui/dlg_source.h"
#include "textui/text_dialog.h"

// The console's source page: N gives 200, P 201, Q 202; S and T change the
// source and the target directory in place and draw the page again. A number
// or another letter brings the "listed characters" box. show() raises
// err_user_lost at the end of any read (changes made stay) and user_canceled
// on a stop request at a menu. Main thread only.
class TextDlgSource : public DlgSource, public TextDialog {
public:
    TextDlgSource(const std::string& source, const std::string& target,
                  const textui::Console& console = textui::Console::standard())
        : DlgSource(source, target), TextDialog(console)
    {
    }

    int show() override;
    void drawPage() const;
    // Action S: a local path, the official server or another network site.
    void changeSource();
    // Action T: the directory need not exist yet.
    void changeTarget();
};

#endif
