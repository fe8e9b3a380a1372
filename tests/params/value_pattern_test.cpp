#include <string>

#include <gtest/gtest.h>

#include "common/error.h"
#include "params/value_pattern.h"
#include "support/log_capture.h"

namespace {

// Patterns are searched; '^' and '$' hold only at the ends of the whole value.
TEST(ValuePatternTest, AnchorsAtTheEndsOfTheValue)
{
    struct Case {
        const char* pattern;
        std::string text;
        bool matches;
    } cases[] = {
        {"^[a-z]+$", "abc", true},
        {"^[a-z]+$", "abc\n;reboot", false},
        {"^[a-z]+$", ";reboot\nabc", false},
        {"^[a-z]+$", "abc\n", false},
        {"^[a-z]+$", "abc\r", false},
        {"^ab", "x\nab", false},
        {"ab$", "ab\nx", false},
        {"[0-9]", "ab1c", true},
        {"^$", "", true},
        {"^$", "\n", false},
        {"^[a-z]+$", std::string("abc\0;reboot", 11), false},
        {"b", std::string("a\0b", 3), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.pattern) + " on " + c.text);
        EXPECT_EQ(c.matches, valueMatches(c.pattern, c.text));
    }
}

TEST(ValuePatternTest, BadPatternThrows)
{
    test::LogCapture quiet(3);
    EXPECT_THROW(valueMatches("^(ab", "ab"), error);
    EXPECT_THROW(valueMatches("^(ab", std::string("a\0b", 3)), error);
}

} // namespace
