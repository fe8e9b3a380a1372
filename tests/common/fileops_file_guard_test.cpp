#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <stdexcept>
#include <unistd.h>

#include "common/error.h"
#include "common/file_guard.h"
#include "common/messages.h"
#include "common/private_file.h"
#include "support/failure.h"
#include "support/temp_dir.h"

namespace {

TEST(FileopsFileGuard, OpenFailureNamesPathAndDirection)
{
    test::TempDir dir;
    const std::string path = dir.file("missing/file");
    // Only a 'w' marks writing: appending counts as reading.
    struct Case {
        const char* mode;
        const char* id;
    } cases[] = {{"r", "err_fileread1"}, {"w", "err_filewrite1"}, {"wb", "err_filewrite1"},
                 {"a", "err_fileread1"}, {"r+", "err_fileread1"}};
    for (const Case& c : cases) {
        error e;
        EXPECT_EQ(test::failureOf([&] { FileGuard guard = openFile(path, c.mode); }, &e),
                  formatMessage(c.id, path, systemErrorText(ENOENT)) + "\n")
            << c.mode;
        EXPECT_EQ(e.getClass(), error::e_system);
        EXPECT_EQ(e.getReportCode(), error::r_none);
        EXPECT_EQ(e.getState(), error::s_stable);
        EXPECT_EQ(e.getSupport(), error::su_maybe);
    }
}

TEST(FileopsFileGuard, OpensCloseOnExecAndClosesOnce)
{
    test::TempDir dir;
    const std::string path = dir.file("file");
    {
        FileGuard guard = openFile(path, "w");
        EXPECT_TRUE(guard.writing);
        EXPECT_EQ(guard.path, path);
        EXPECT_NE(fcntl(fileno(guard.file), F_GETFD) & FD_CLOEXEC, 0);
        fputs("text", guard.file);
        guard.close();
        EXPECT_EQ(guard.file, nullptr);
        EXPECT_NO_THROW(guard.close());
    }
    EXPECT_EQ(dir.read("file"), "text");
    FileGuard reader(path, "r");
    EXPECT_FALSE(reader.writing);
}

TEST(FileopsFileGuard, FailedCloseIsAnError)
{
    test::TempDir dir;
    const std::string path = dir.write("file", "x");
    // Pulling the descriptor away makes fclose fail with EBADF.
    {
        FileGuard guard(path, "w");
        fputs("pending", guard.file);
        ::close(fileno(guard.file));
        EXPECT_EQ(test::failureOf([&] { guard.close(); }),
                  formatMessage("err_filewrite2", path, systemErrorText(EBADF)) + "\n");
    }
    EXPECT_EQ(test::failureOf([&] {
                  FileGuard guard(path, "r");
                  ::close(fileno(guard.file));
              }),
              formatMessage("err_fileread2", path, systemErrorText(EBADF)) + "\n")
        << "the destructor reports it too";
}

TEST(FileopsFileGuard, FailedCloseYieldsToAPassingException)
{
    test::TempDir dir;
    const std::string path = dir.write("file", "x");
    try {
        FileGuard guard(path, "r");
        ::close(fileno(guard.file));
        throw std::runtime_error("first");
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "first");
    } catch (const error& e) {
        ADD_FAILURE() << e.getText();
    }
}

} // namespace
