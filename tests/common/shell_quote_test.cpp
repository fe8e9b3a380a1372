#include <gtest/gtest.h>

#include <string>

#include "common/shell_quote.h"

namespace {

TEST(ShellQuoteTest, QuotesOnlyWordsTheShellWouldRead)
{
    struct Case {
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        {"/tmp/a-1.0_2+x.noarch.rpm", "/tmp/a-1.0_2+x.noarch.rpm"},
        {"name=1:2,3@host%", "name=1:2,3@host%"},
        {"", "''"},
        {"my file", "'my file'"},
        {"perl(Foo)", "'perl(Foo)'"},
        {"a;rm -rf x", "'a;rm -rf x'"},
        {"$HOME", "'$HOME'"},
        {"~user", "'~user'"},
        {"it's", "'it'\\''s'"},
        {"*.rpm", "'*.rpm'"},
        {"caf\xc3\xa9", "'caf\xc3\xa9'"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(quoteShellIfNeeded(c.text), c.expected) << c.text;
}

} // namespace
