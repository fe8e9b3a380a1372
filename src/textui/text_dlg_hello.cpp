#include "textui/text_dlg_hello.h"

#include <ostream>

#include "common/messages.h"
#include "textui/page_menu.h"

void TextDlgHello::drawPage() const
{
    showHeader(Messages::getMessage("hello_page_hdr"));
    std::ostream& out = *console().out;
    out << Messages::getMessage("hello_page_body1") << "\n\n";
    out << Messages::getMessage("hello_page_body2") << "\n\n";
    out << Messages::getMessage("hello_page_body3") << "\n\n";
    out << Messages::getMessage("hello_page_bottom");
}

int TextDlgHello::show()
{
    // No way back from the first page.
    return textui::runPageMenu(*this, 0, [this] { drawPage(); }, nullptr);
}
