#ifndef BRIM_TEXTUI_PAGE_MENU_H
#define BRIM_TEXTUI_PAGE_MENU_H

#include <functional>

#include "textui/text_dialog.h"

namespace textui {

// What a page's own answer gives when the answer does not end the page.
constexpr int pageAgain = -1;    // the page is drawn again
constexpr int pageUnlisted = -2; // the "listed characters" box, then the page again
constexpr int pageShared = -3;   // not the page's own: the letters every page shares decide

// The menu loop of a wizard page: draws the page, reads one answer (Enter is
// N) and gives it to `ownAnswer` first, which returns the page's result or one
// of the steps above; an empty `ownAnswer` leaves every answer to the shared
// letters. These are N for next, `backLetter` for back (0: the page has no way
// back) and Q for quit; a number or any other letter brings the "listed
// characters" box. Returns the result that ended the page.
//
// Main thread of the wizard only. Raises what `drawPage`, the menu reader
// (end of input, a stop request) and `ownAnswer` raise.
int runPageMenu(const TextDialog& page, char backLetter, const std::function<void()>& drawPage,
                const std::function<int(const TextDialog::Choice&)>& ownAnswer);

} // namespace textui

#endif
