#include "textui/text_dlg_hello.h"

#include <ostream>

#include "common/messages.h"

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
    for (;;) {
        drawPage();
        const Choice choice = readChoice('N');
        if (!choice.isNumber && choice.letter == 'N')
            return next;
        if (!choice.isNumber && choice.letter == 'Q')
            return quit;
        showMessage(Messages::getMessage("wizard_listed_only"));
    }
}
