#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "common/messages.h"
#include "sources/program_stream.h"
#include "support/failure.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

namespace {

TEST(ProgramStream, WordsReachTheProgramUnchanged)
{
    test::TempDir dir;
    const std::string word = "$(touch " + dir.file("x") + "); `id` 'q' \"d\" * ~";
    ProgramStream program({"printf", "%s|", word, "-n"}, ProgramStream::logErrors);
    EXPECT_EQ((std::vector<std::string>{word + "|-n|"}), readTrimmedLines(program.getFile()));
    EXPECT_EQ(0, program.wait());
    EXPECT_NE(0, ::access(dir.file("x").c_str(), F_OK));
}

TEST(ProgramStream, ExitCodesAndSignals)
{
    ProgramStream exits({"sh", "-c", "echo out; exit 3"}, ProgramStream::logErrors);
    EXPECT_EQ(std::vector<std::string>{"out"}, readTrimmedLines(exits.getFile()));
    EXPECT_EQ(3, exits.wait());
    EXPECT_EQ(3, exits.wait()) << "waits once";
    EXPECT_NE("no failure", test::failureOf([&] { exits.finish(); }));

    ProgramStream killed({"sh", "-c", "kill -9 $$"}, ProgramStream::logErrors);
    EXPECT_EQ(127, killed.wait());

    ProgramStream fine({"true"}, ProgramStream::logErrors);
    EXPECT_EQ("no failure", test::failureOf([&] { fine.finish(); }));
}

TEST(ProgramStream, ProgramThatCannotStartIsAnError)
{
    Messages::setLocale("en_US");
    test::TempDir dir;
    const std::string notExecutable = dir.write("script", "#!/bin/sh\n");
    EXPECT_NE(std::string::npos,
              test::failureOf([] { ProgramStream({"no-such-program-here"}, ProgramStream::discardErrors); })
                  .find("no-such-program-here: command not found"));
    EXPECT_NE(std::string::npos,
              test::failureOf([&] { ProgramStream({notExecutable}, ProgramStream::discardErrors); })
                  .find("Permission denied"));
}

TEST(ProgramStream, StandardErrorIsLoggedOrDiscarded)
{
    test::LogCapture log(0);
    {
        ProgramStream logged({"sh", "-c", "echo complaint >&2"}, ProgramStream::logErrors);
        logged.wait();
    }
    EXPECT_NE(std::string::npos, log.text().find("complaint\n"));
    log.clear();
    {
        ProgramStream quiet({"sh", "-c", "echo complaint >&2"}, ProgramStream::discardErrors);
        quiet.wait();
    }
    EXPECT_EQ(std::string::npos, log.text().find("complaint"));
}

TEST(ProgramStream, OutputIntoADescriptor)
{
    test::TempDir dir;
    const int fd = ::open(dir.file("out").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0);
    {
        ProgramStream program({"echo", "into the file"}, fd, ProgramStream::logErrors);
        EXPECT_EQ(nullptr, program.getFile());
        EXPECT_EQ(0, program.wait());
    }
    EXPECT_EQ(0, ::close(fd)) << "the descriptor stays the caller's";
    EXPECT_EQ("into the file\n", dir.read("out"));
}

TEST(ProgramStream, RunsInTheCLocale)
{
    ProgramStream program({"sh", "-c", "echo \"$LC_ALL $LANG\""}, ProgramStream::logErrors);
    EXPECT_EQ(std::vector<std::string>{"C C"}, readTrimmedLines(program.getFile()));
}

} // namespace
