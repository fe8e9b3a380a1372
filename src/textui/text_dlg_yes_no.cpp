#include "textui/text_dlg_yes_no.h"

#include <ostream>

#include "common/messages.h"

void TextDlgYesNo::drawPage() const
{
    *console().out << "\n" << question() << "\n\n" << Messages::getMessage("yesno_bottom");
}

int TextDlgYesNo::show()
{
    for (;;) {
        drawPage();
        // A blank default: an empty answer is no answer.
        const Choice choice = readChoice(' ');
        if (!choice.isNumber && choice.letter == 'N')
            return no;
        if (!choice.isNumber && choice.letter == 'Y')
            return yes;
        showMessage(Messages::getMessage("wizard_listed_only"));
    }
}
