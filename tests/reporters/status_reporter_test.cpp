#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "common/lock.h"
#include "common/messages.h"
#include "progress/progress.h"
#include "progress/status_test_env.h"
#include "reporters/status_reporter.h"

namespace {

const char* const xmlHead = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>";

// A process holding semaphore 1 of the test lock file, as a status server does.
class SemaphoreHolder {
public:
    SemaphoreHolder()
    {
        int ready[2];
        if (pipe(ready) != 0)
            return;
        pid_ = fork();
        if (pid_ == 0) {
            close(ready[0]);
            try {
                Lock hold(Lock::statusServer, false);
                if (write(ready[1], "x", 1) != 1)
                    _exit(2);
                for (;;)
                    pause();
            } catch (...) {
                _exit(2);
            }
        }
        close(ready[1]);
        char byte;
        if (read(ready[0], &byte, 1) != 1)
            pid_ = -1;
        close(ready[0]);
    }
    ~SemaphoreHolder()
    {
        if (pid_ > 0 && endSignal(0) == 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    int pid() const { return pid_; }

    // The signal that ended the holder within `ms`, or 0 while it lives.
    int endSignal(int ms)
    {
        if (ended_ != 0)
            return ended_;
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        do {
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                ended_ = WIFSIGNALED(status) ? WTERMSIG(status) : -1;
                return ended_;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        } while (std::chrono::steady_clock::now() < end);
        return 0;
    }

private:
    pid_t pid_ = -1;
    int ended_ = 0;
};

class StatusReporterTest : public ::testing::Test {
protected:
    ~StatusReporterTest() override { Reporter::xml_output = false; }

    static std::string text(int status, const char* messageId)
    {
        Reporter::xml_output = false;
        std::ostringstream out;
        StatusReporter(status, Messages::getMessage(messageId)).report(out);
        return out.str();
    }

    static std::string xml(int status, const char* messageId)
    {
        Reporter::xml_output = true;
        std::ostringstream out;
        StatusReporter(status, Messages::getMessage(messageId)).report(out);
        Reporter::xml_output = false;
        return out.str();
    }

    static void downloading()
    {
        Progress().stage(3, 2);
        Progress().step("download", "File downloading a.rpm");
    }

    test::StatusTestEnv env;
};

TEST_F(StatusReporterTest, FreeInstallerWithNoRecordYet)
{
    EXPECT_EQ(text(0, "status_not_locked"), "\nBrimcore Installer is not running.\n\n");
    EXPECT_EQ(xml(0, "status_not_locked"),
              std::string(xmlHead) +
                  "<quillmate status=\"ok\" error_message=\"Brimcore Installer is not running.\"><progress>"
                  "<stage stage=\"0\" stage_n=\"0\" id=\"\" title=\"\" /><step step=\"0\" step_n=\"0\" id=\"\" "
                  "title=\"\" /></progress></quillmate>\n");
}

TEST_F(StatusReporterTest, RunningInstallerInTheDownloadStage)
{
    downloading();
    EXPECT_EQ(text(2, "status_locked_by_another"),
              "\nBUSY: Update operation was locked by another update process.\n"
              "\n"
              "Overall progress: 3/4: - Downloading packages\n"
              "Current step: 1/2: - File downloading a.rpm\n");
    EXPECT_EQ(xml(2, "status_locked_by_another"),
              std::string(xmlHead) +
                  "<quillmate status=\"busy\" error_message=\"Update operation was locked by another update "
                  "process.\"><progress><stage stage=\"3\" stage_n=\"4\" id=\"download\" title=\"Downloading "
                  "packages\" /><step step=\"1\" step_n=\"2\" id=\"download\" title=\"File downloading a.rpm\" />"
                  "</progress></quillmate>\n");
}

TEST_F(StatusReporterTest, StageZeroShowsNoProgressLines)
{
    Progress().stage(0, 0);
    Progress().step("init", "Starting");
    EXPECT_EQ(text(2, "status_locked_by_another"),
              "\nBUSY: Update operation was locked by another update process.\n\n");
}

TEST_F(StatusReporterTest, FinishedAndFailedRuns)
{
    downloading();
    Progress().finish();
    EXPECT_EQ(text(0, "status_not_locked"),
              "\nBrimcore Installer is not running.\n"
              "\n"
              "Quillmate finished. \n"
              "\n"
              "Overall progress: 3/4: - Downloading packages\n"
              "Current step: 1/2: - File downloading a.rpm\n");
    EXPECT_NE(xml(0, "status_not_locked").find("<progress finished=\"true\"><stage "), std::string::npos);

    Progress().fail("No space left on device");
    EXPECT_EQ(text(0, "status_not_locked"),
              "\nBrimcore Installer is not running.\n"
              "\n"
              "Quillmate failed: No space left on device\n"
              "\n"
              "Overall progress: 3/4: - Downloading packages\n"
              "Current step: 1/2: - File downloading a.rpm\n");
    EXPECT_NE(xml(0, "status_not_locked")
                  .find("<progress finished=\"true\" failed=\"true\"><error>No space left on device</error><stage "),
              std::string::npos);
}

TEST_F(StatusReporterTest, FinishedRunStopsTheStatusServer)
{
    const struct {
        const char* name;
        bool xmlOutput;
    } outputs[] = {{"text", false}, {"xml", true}};
    for (const auto& output : outputs) {
        SCOPED_TRACE(output.name);
        Progress().stage(4, 1);
        SemaphoreHolder server;
        ASSERT_GT(server.pid(), 0);
        ASSERT_EQ(Lock::test(Lock::statusServer), server.pid());

        output.xmlOutput ? xml(2, "status_locked_by_another") : text(2, "status_locked_by_another");
        EXPECT_EQ(server.endSignal(300), 0) << "a running run's server must be left alone";

        Progress().finish();
        output.xmlOutput ? xml(0, "status_not_locked") : text(0, "status_not_locked");
        EXPECT_EQ(server.endSignal(3000), SIGTERM);
    }
    // Nobody holds semaphore 1 any more: the next query signals nobody.
    EXPECT_EQ(Lock::test(Lock::statusServer), 0);
    EXPECT_EQ(text(0, "status_not_locked").substr(0, 36), "\nBrimcore Installer is not running.\n");
}

} // namespace
