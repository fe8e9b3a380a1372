#ifndef BRIM_TESTS_TEXTUI_PAGE_SCREEN_H
#define BRIM_TESTS_TEXTUI_PAGE_SCREEN_H

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/messages.h"
#include "textui/console.h"
#include "textui/scripted_console.h"

namespace test {

// How a page begins under the no-clear option.
inline std::string pageHeader(const std::string& title)
{
    return "\n\n\n\n\n" + title + "\n" + std::string(79, '=') + "\n\n";
}

inline std::size_t countOf(const std::string& text, const std::string& part)
{
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

// What a page makes of the answers `typed` at its menu.
struct MenuKeyCase {
    const char* typed;
    int result;
    int boxes; // "listed characters" boxes
};

// Shows the page that `show` makes on a console for each case's answers and
// checks the result and the boxes; each box is followed by a fresh drawing,
// counted by `bottom`, the end of every drawing.
inline void expectMenuKeys(const std::vector<MenuKeyCase>& cases, const std::string& bottom,
                           const std::function<int(const textui::Console&)>& show)
{
    for (const MenuKeyCase& c : cases) {
        SCOPED_TRACE(c.typed);
        ScriptedConsole console(c.typed);
        EXPECT_EQ(c.result, show(console.console()));
        const std::string screen = console.screen();
        EXPECT_EQ(static_cast<std::size_t>(c.boxes), countOf(screen, Messages::getMessage("wizard_listed_only")));
        EXPECT_EQ(static_cast<std::size_t>(c.boxes + 1), countOf(screen, bottom));
    }
}

} // namespace test

#endif
