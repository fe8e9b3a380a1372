#include <gtest/gtest.h>

#include <string>

#include "common/printable_text.h"

namespace {

TEST(PrintableText, ControlCharactersAndBrokenUtf8AreEscapedByteByByte)
{
    const struct {
        const char* what;
        std::string value;
        std::string printed;
    } cases[] = {
        {"plain", "plumwick-2.0 a/b \\x1b", "plumwick-2.0 a/b \\x1b"},
        {"escape sequence", "\x1b[2J\x1b]0;title\x07", "\\x1b[2J\\x1b]0;title\\x07"},
        {"line end, tab, DEL", "a\r\n\tb\x7f", "a\\x0d\\x0a\\x09b\\x7f"},
        {"NUL", std::string("a\0b", 3), "a\\x00b"},
        {"UTF-8 letters stay", "pr\xc3\xb3\x62\x61 \xe6\x97\xa5 \xf0\x9f\x8d\x91", "pr\xc3\xb3\x62\x61 \xe6\x97\xa5 \xf0\x9f\x8d\x91"},
        {"C1 control as UTF-8", "\xc2\x9b" "31m", "\\xc2\\x9b31m"},
        {"C1 control as a lone byte", "\x9b" "31m", "\\x9b31m"},
        {"a sequence cut short", "a\xe6\x97", "a\\xe6\\x97"},
        {"overlong slash", "\xc0\xaf", "\\xc0\\xaf"},
        {"surrogate", "\xed\xa0\x80", "\\xed\\xa0\\x80"},
        {"beyond U+10FFFF", "\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.printed, printableText(c.value)) << c.what;
}

} // namespace
