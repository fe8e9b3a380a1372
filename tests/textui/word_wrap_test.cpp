#include <gtest/gtest.h>

#include <string>

#include "textui/word_wrap.h"

namespace {

TEST(WordWrap, BreaksAtBlanksWithinTheWidth)
{
    struct Case {
        const char* what;
        std::string text;
        std::size_t width;
        std::string wrapped;
    } cases[] = {
        {"fits", "one two", 7, "one two"},
        {"breaks at the last blank that fits", "one two three", 8, "one two\nthree"},
        {"never inside a word", "alphabetical order", 10, "alphabetical\norder"},
        {"a word wider than the line stands alone", "a supercalifragilistic b", 5, "a\nsupercalifragilistic\nb"},
        {"blanks at a break go", "one   two", 4, "one\ntwo"},
        {"the text's own breaks stay", "one two\nthree four", 9, "one two\nthree\nfour"},
        {"an indent stays", "  one two", 7, "  one\ntwo"},
        {"a line of blanks stays", "a\n  \nb", 5, "a\n  \nb"},
        {"accents count one column", "caf\xc3\xa9 caf\xc3\xa9", 9, "caf\xc3\xa9 caf\xc3\xa9"},
        // Six ideographs of two columns each, then a full stop (wide too).
        {"between wide characters", "\xe5\xae\x89\xe8\xa3\x85\xe7\xa8\x8b\xe5\xba\x8f\xe7\x9a\x84\xe4\xb8\x8a\xe3\x80\x82",
         8, "\xe5\xae\x89\xe8\xa3\x85\xe7\xa8\x8b\xe5\xba\x8f\n\xe7\x9a\x84\xe4\xb8\x8a\xe3\x80\x82"},
        {"a cut sequence is one column", "ab\xe5\xae cd", 4, "ab\xe5\xae\ncd"},
        {"empty", "", 10, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.wrapped, textui::wrapWords(c.text, c.width));
    }
}

} // namespace
