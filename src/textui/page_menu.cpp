#include "textui/page_menu.h"

#include "common/dialog.h"
#include "common/messages.h"

namespace textui {

namespace {

int sharedAnswer(const TextDialog::Choice& choice, char backLetter)
{
    if (choice.isNumber)
        return pageUnlisted;
    if (choice.letter == 'N')
        return Dialog::next;
    if (backLetter != 0 && choice.letter == backLetter)
        return Dialog::back;
    if (choice.letter == 'Q')
        return Dialog::quit;
    return pageUnlisted;
}

} // namespace

int runPageMenu(const TextDialog& page, char backLetter, const std::function<void()>& drawPage,
                const std::function<int(const TextDialog::Choice&)>& ownAnswer)
{
    for (;;) {
        drawPage();
        const TextDialog::Choice choice = page.readChoice('N');
        int result = ownAnswer ? ownAnswer(choice) : pageShared;
        if (result == pageShared)
            result = sharedAnswer(choice, backLetter);
        if (result == pageUnlisted)
            page.showMessage(Messages::getMessage("wizard_listed_only"));
        else if (result != pageAgain)
            return result;
    }
}

} // namespace textui
