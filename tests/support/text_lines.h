#ifndef BRIM_TESTS_SUPPORT_TEXT_LINES_H
#define BRIM_TESTS_SUPPORT_TEXT_LINES_H

#include <string>
#include <vector>

namespace test {

typedef std::vector<std::string> Lines;

// The lines of `text` without their line feeds; a last line without one counts.
inline Lines lines(const std::string& text)
{
    Lines out;
    std::string::size_type start = 0;
    while (start < text.size()) {
        std::string::size_type end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        out.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return out;
}

inline bool contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

} // namespace test

#endif
