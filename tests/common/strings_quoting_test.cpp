#include <gtest/gtest.h>

#include <string>

#include "common/quoting.h"

namespace {

TEST(StringsQuoting, QuoteCEscapes)
{
    struct Case {
        std::string text;
        const char* quoted;
    } cases[] = {
        {"", "\"\""},
        {"\n", "\"\\x0a\""},
        {"a\tb", "\"a\\x09b\""},
        {"say \"hi\"", "\"say \\\"hi\\\"\""},
        {"C:\\dir", "\"C:\\\\dir\""},
        {"\xc3\xa9", "\"\\xc3\\xa9\""},
        {"~ \x7f", "\"~ \\x7f\""},
        {std::string(1, '\0'), "\"\\x00\""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(quoteC(c.text), c.quoted);
}

TEST(StringsQuoting, UnquoteCReadsBackEveryByte)
{
    std::string all;
    for (int byte = 1; byte <= 0xff; ++byte)
        all += static_cast<char>(byte);
    const std::string texts[] = {
        "", "plain", "tab\there", "quote \" inside", "back\\slash", "\\x41 looks escaped", "\"\"", all,
    };
    for (const std::string& text : texts) {
        EXPECT_EQ(unquoteC(quoteC(text)), text) << quoteC(text);
        // Saved, loaded and saved again: the file's text does not grow.
        EXPECT_EQ(quoteC(unquoteC(quoteC(text))), quoteC(text));
    }
    for (int byte = 1; byte <= 0xff; ++byte) {
        const std::string one(1, static_cast<char>(byte));
        EXPECT_EQ(unquoteC(quoteC(one)), one) << byte;
    }
}

TEST(StringsQuoting, UnquoteCLeavesOtherTextsAlone)
{
    struct Case {
        const char* text;
        const char* plain;
    } cases[] = {
        {"unquoted \\x41", "unquoted \\x41"},
        {"\"", "\""},
        {"\"open", "\"open"},
        {"\"\\xA9\"", "\xa9"},
        {"\"\\x4\"", "\\x4"},
        {"\"\\xzz\"", "\\xzz"},
        {"\"\\n\"", "\\n"},
        {"\"end\\\"", "end\\"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(unquoteC(c.text), c.plain) << c.text;
}

TEST(StringsQuoting, HtmlForms)
{
    EXPECT_EQ(quoteJsHtml("\r\n"), "\"<br>\\n\"");
    EXPECT_EQ(quoteJsHtml("a b"), "\"a&nbsp;b\"");
    EXPECT_EQ(quoteJsHtml("<&>\"\\"), "\"&lt;&amp;&gt;\\\"\\\\\"");
    EXPECT_EQ(quoteJsHtml("\xc3\xa9\t"), "\"\xc3\xa9\t\"");
    EXPECT_EQ(quoteJsHtml(""), "\"\"");

    EXPECT_EQ(newlinesToBr("a\r\nb\n"), "a<br />\nb<br />\n");
    EXPECT_EQ(newlinesToBr("<b> & \r"), "<b> & ");
}

} // namespace
