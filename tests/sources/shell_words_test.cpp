#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "sources/shell_words.h"
#include "support/failure.h"

namespace {

typedef std::vector<std::string> Words;

struct SplitCase {
    const char* name;
    std::string line;
    Words words;
};

TEST(ShellWords, SplitsLinesIntoWords)
{
    const SplitCase cases[] = {
        {"white space around and between", " \tx  y\t z \r\n", {"x", "y", "z"}},
        {"every white-space character separates", "a\vb\fc\rd\ne", {"a", "b", "c", "d", "e"}},
        {"quoted words keep blanks", "'x y' \"y z\"", {"x y", "y z"}},
        {"double-quote escapes", "\"a\\\"b\\\\c\\nd\"", {"a\"b\\cnd"}},
        {"single quotes keep backslashes and double quotes", "'a\\b\"c'", {"a\\b\"c"}},
        {"empty quoted word", "\"\"", {""}},
        {"empty quoted words among others", "x '' y", {"x", "", "y"}},
        {"empty line", "", {}},
        {"only white space", " \t \n", {}},
        {"unclosed quote takes the rest", "'xyz", {"xyz"}},
        {"unclosed double quote keeps blanks", "a \"b c", {"a", "b c"}},
        {"quotes inside a plain word are ordinary", "a\"b c' d\\e", {"a\"b", "c'", "d\\e"}},
        {"closing quote followed by a blank", "'x' y", {"x", "y"}},
        {"opening quote at the end", "x '", {"x", ""}},
        {"backslash at the end of a double-quoted word", "\"ab\\", {"ab"}},
        {"quoted word at the end of the line", "a 'b'", {"a", "b"}},
    };
    for (const SplitCase& c : cases)
        EXPECT_EQ(c.words, splitShellWords(c.line)) << c.name;
}

TEST(ShellWords, TextGluedToAClosingQuoteIsAnError)
{
    const std::string lines[] = {"'x'y", "\"a\"\"b\"", "one \"two\"'three'"};
    for (const std::string& line : lines) {
        error caught;
        const std::string text = test::failureOf([&] { splitShellWords(line); }, &caught);
        EXPECT_NE(std::string::npos, text.find("There is a syntax error in the line '" + line + "':")) << text;
        EXPECT_EQ(0, caught.getClass()) << line;
        EXPECT_EQ(error::r_none, caught.getReportCode());
        EXPECT_EQ(error::s_stable, caught.getState());
        EXPECT_EQ(error::su_maybe, caught.getSupport());
    }
}

} // namespace
