#ifndef BRIM_TESTS_TEXTUI_PAGE_SCREEN_H
#define BRIM_TESTS_TEXTUI_PAGE_SCREEN_H

#include <string>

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

} // namespace test

#endif
