#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include <boost/filesystem.hpp>

#include "common/options.h"
#include "common/shell_quote.h"
#include "support/temp_dir.h"

namespace {

// Saves `words` as the program's arguments for one test.
class SavedArguments {
public:
    explicit SavedArguments(std::vector<std::string> words) : words_(std::move(words))
    {
        for (std::string& word : words_)
            argv_.push_back(&word[0]);
        Options::setArguments(static_cast<int>(argv_.size()), argv_.data());
    }
    ~SavedArguments() { Options::setArguments(0, nullptr); }

private:
    std::vector<std::string> words_;
    std::vector<char*> argv_;
};

std::string runShell(const std::string& command)
{
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return "popen failed";
    char buffer[256];
    size_t count;
    while ((count = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        output.append(buffer, count);
    pclose(pipe);
    return output;
}

TEST(OptionsCommandLine, TextQuotesEveryArgument)
{
    SavedArguments saved({"./brimcore_installer", "--source", "a b", "say \"x\""});
    EXPECT_EQ(Options::arguments(), (std::vector<std::string>{"./brimcore_installer", "--source", "a b", "say \"x\""}));
    EXPECT_EQ(Options::commandLineText(), "\"./brimcore_installer\" \"--source\" \"a b\" \"say \\\"x\\\"\" ");
}

TEST(OptionsCommandLine, ServiceLaunchPassesArgumentsLiterally)
{
    test::TempDir dir;
    const std::string x = dir.file("X");
    const std::string y = dir.file("Y");
    const std::vector<std::string> words = {
        "printf", "%s\\n", "$(touch " + x + ")", "`touch " + y + "`", "it's", "$HOME", "a\nb", "",
    };
    SavedArguments saved(words);
    const std::string command = Options::serviceLaunchCommand();
    const std::string tail = " --web-interface --with-ssl --disable-browser";
    ASSERT_EQ(command.substr(command.size() - tail.size()), tail);

    const std::string output = runShell(command);
    std::string expected;
    for (size_t i = 2; i < words.size(); ++i)
        expected += words[i] + "\n";
    expected += "--web-interface\n--with-ssl\n--disable-browser\n";
    EXPECT_EQ(output, expected);
    EXPECT_FALSE(boost::filesystem::exists(x));
    EXPECT_FALSE(boost::filesystem::exists(y));
}

TEST(OptionsCommandLine, QuoteShellWritesSingleQuotes)
{
    EXPECT_EQ(quoteShell(""), "''");
    EXPECT_EQ(quoteShell("a b"), "'a b'");
    EXPECT_EQ(quoteShell("it's"), "'it'\\''s'");
    EXPECT_EQ(quoteShell("$(x)`y`\\"), "'$(x)`y`\\'");
}

TEST(OptionsCommandLine, MaskedArgumentsHideTheProxyPassword)
{
    SavedArguments saved({"prog", "--proxy-password", "s3cret", "--proxy-host=h"});
    EXPECT_EQ(Options::maskedArguments(),
              (std::vector<std::string>{"prog", "--proxy-password", "***", "--proxy-host=h"}));
    EXPECT_EQ(Options::maskedCommandLine(), "\"prog\" \"--proxy-password\" \"***\" \"--proxy-host=h\" ");
    EXPECT_NE(Options::commandLineText().find("s3cret"), std::string::npos);
    EXPECT_EQ(Options::maskedServiceLaunchCommand(),
              "'prog' '--proxy-password' '***' '--proxy-host=h'  --web-interface --with-ssl --disable-browser");
    EXPECT_NE(Options::serviceLaunchCommand().find("'s3cret'"), std::string::npos);
}

} // namespace
