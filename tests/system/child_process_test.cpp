#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <sys/wait.h>

#include "support/log_capture.h"
#include "support/stderr_capture.h"
#include "system/child_process.h"

namespace {

std::string pattern(std::size_t size)
{
    std::string text;
    for (std::size_t i = 0; i < size; ++i)
        text += static_cast<char>('a' + i % 26);
    return text;
}

int exitOf(int status)
{
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(ChildProcess, InputReachesTheChildWhole)
{
    test::LogCapture log(3);
    const std::string data = pattern(10000);
    std::istringstream input(data);
    std::ostringstream output;
    std::ostringstream errors;

    ChildProcess::Handle child = ChildProcess::start("cat", input, output, errors);
    EXPECT_EQ(0, exitOf(child->wait(false)));
    ChildProcess::close(child);
    EXPECT_EQ(data, output.str());
    EXPECT_EQ("", errors.str());
    EXPECT_NE(std::string::npos, log.text().find("Impl: cat\n"));
}

TEST(ChildProcess, EchoCopiesTheInputToStandardError)
{
    const std::string data = pattern(10000);
    std::istringstream input(data);
    std::ostringstream output;
    test::StderrCapture stderrFile;
    {
        ChildProcess::Handle child = ChildProcess::start("cat >/dev/null", input, output, output);
        EXPECT_EQ(0, exitOf(child->wait(true)));
    }
    stderrFile.restore();
    EXPECT_EQ(data, stderrFile.text());
}

TEST(ChildProcess, OutputAndErrorGoToTheirStreams)
{
    for (ChildProcess::Collection collection : {ChildProcess::throughPipes, ChildProcess::throughFiles}) {
        SCOPED_TRACE(collection == ChildProcess::throughFiles ? "files" : "pipes");
        std::istringstream input("fed\n");
        std::ostringstream output;
        std::ostringstream errors;
        ChildProcess::Handle child =
            ChildProcess::start("cat; echo out; echo err >&2; exit 4", input, output, errors, collection);
        EXPECT_EQ(4, exitOf(child->wait(false)));
        EXPECT_EQ("fed\nout\n", output.str());
        EXPECT_EQ("err\n", errors.str());
    }
}

TEST(ChildProcess, CommandThatReadsNothingDoesNotKillTheFeeder)
{
    std::istringstream input(std::string(1024 * 1024, 'x'));
    std::ostringstream output;
    ChildProcess::Handle child = ChildProcess::start("true", input, output, output);
    EXPECT_EQ(0, exitOf(child->wait(false)));
}

TEST(ChildProcess, ChildRunsInTheCLocale)
{
    const char* saved = getenv("LANG");
    const std::string savedLang = saved ? saved : "";
    setenv("LANG", "de_DE.UTF-8", 1);

    std::istringstream input;
    std::ostringstream output;
    ChildProcess::Handle child =
        ChildProcess::start("echo \"$LC_ALL $LANG\"; env | grep -c '^LANG='", input, output, output);
    const int status = child->wait(false);

    if (saved)
        setenv("LANG", savedLang.c_str(), 1);
    else
        unsetenv("LANG");
    EXPECT_EQ(0, exitOf(status));
    EXPECT_EQ("C C\n1\n", output.str());
}

} // namespace
