#ifndef BRIM_TEXTUI_TEXT_DLG_PROXY_H
#define BRIM_TEXTUI_TEXT_DLG_PROXY_H

#include "textui/dlg_proxy.h"
#include "textui/text_dialog.h"

// The console's proxy page: N gives 200, P 201, Q 202; S and A change the
// server or the authentication in place and draw the page again. A number or
// another letter brings the "listed characters" box. The password is never
// shown. show() raises err_user_lost at the end of any read (changes made
// stay) and user_canceled on a stop request at a menu. Main thread only.
class TextDlgProxy : public DlgProxy, public TextDialog {
public:
    explicit TextDlgProxy(const Downloader::Proxy& proxy,
                          const textui::Console& console = textui::Console::standard())
        : DlgProxy(proxy), TextDialog(console)
    {
    }

    int show() override;
    void drawPage() const;
    // Action S: an empty host switches the proxy off and keeps the rest.
    void changeServer();
    // Action A: an empty user name keeps the current one.
    void changeAuthentication();
};

#endif
