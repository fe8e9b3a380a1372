#include "textui/text_dlg_strong_yes_no.h"

#include <ostream>

#include "common/messages.h"

void TextDlgStrongYesNo::drawPage() const
{
    *console().out << "\n" << question() << "\n";
}

int TextDlgStrongYesNo::show()
{
    drawPage();
    for (;;) {
        const std::string answer = readString(Messages::getMessage("strong_yesno_bottom"), "N");
        if (answer == "Yes")
            return yes;
        if (answer == "n" || answer == "N" || answer == "No" || answer == "no")
            return no;
        *console().out << Messages::getMessage("wizard_listed_only") << "\n";
    }
}
