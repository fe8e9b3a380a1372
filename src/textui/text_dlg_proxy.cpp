#include "textui/text_dlg_proxy.h"

#include <ostream>

#include "common/messages.h"
#include "textui/page_menu.h"

void TextDlgProxy::drawPage() const
{
    showHeader(Messages::getMessage("proxy_page_hdr"));
    std::ostream& out = *console().out;
    out << Messages::getMessage("proxy_page_body") << "\n\n";
    out << Messages::getMessage("wizard_current_settings") << "\n";
    if (proxy.host.empty()) {
        // Without a proxy a remaining user name means nothing.
        out << Messages::getMessage("proxy_no_proxy") << "\n";
    } else {
        out << Messages::getMessage("proxy_proxy_host") << proxy.host << ':' << proxy.port << "\n";
        if (proxy.user.empty())
            out << Messages::getMessage("proxy_no_auth") << "\n";
        else
            out << Messages::getMessage("proxy_auth") << proxy.user << "\n";
    }
    out << "\n" << Messages::getMessage("proxy_page_bottom");
}

void TextDlgProxy::changeServer()
{
    // The current host is not offered: Enter alone means no proxy.
    proxy.host = readHost(Messages::getMessage("proxy_enter_host"), "");
    if (!proxy.host.empty())
        proxy.port = readPort(Messages::getMessage("proxy_enter_port"), 3128);
}

void TextDlgProxy::changeAuthentication()
{
    proxy.user = readString(Messages::getMessage("proxy_enter_username"), proxy.user);
    // The old password is never offered: it must be typed again.
    if (!proxy.user.empty())
        proxy.password = readPassword(Messages::getMessage("proxy_enter_password"), "");
}

int TextDlgProxy::show()
{
    return textui::runPageMenu(*this, 'P', [this] { drawPage(); }, [this](const Choice& choice) {
        if (choice.letter == 'S')
            changeServer();
        else if (choice.letter == 'A')
            changeAuthentication();
        else
            return textui::pageShared;
        return textui::pageAgain;
    });
}
