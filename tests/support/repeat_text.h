#ifndef BRIM_TESTS_SUPPORT_REPEAT_TEXT_H
#define BRIM_TESTS_SUPPORT_REPEAT_TEXT_H

#include <cstddef>
#include <string>

namespace test {

// `part` written `times` times in a row: deep or long documents for the readers.
inline std::string repeat(const std::string& part, std::size_t times)
{
    std::string text;
    text.reserve(part.size() * times);
    for (std::size_t i = 0; i < times; ++i)
        text += part;
    return text;
}

} // namespace test

#endif
