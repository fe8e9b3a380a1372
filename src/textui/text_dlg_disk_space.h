#ifndef BRIM_TEXTUI_TEXT_DLG_DISK_SPACE_H
#define BRIM_TEXTUI_TEXT_DLG_DISK_SPACE_H

#include "textui/dlg_disk_space.h"
#include "textui/text_dialog.h"

// The console's disk-space page: per file system, what the download and the
// components need against what is free. The only ways on are enough space,
// going back, or cancelling.
//
// show() gives 200 for the next page, 201 back, 202 to cancel. The console's
// streams are not owned. Main thread of the wizard only. Raises what the
// readers raise (end of input, a stop request).
class TextDlgDiskSpace : public DlgDiskSpace, public TextDialog {
public:
    TextDlgDiskSpace(const needs_t& needs, const textui::Console& console = textui::Console::standard())
        : DlgDiskSpace(needs), TextDialog(console)
    {
    }

    int show() override;

    // Measures the free space anew at every drawing.
    void drawPage() const;
};

#endif
