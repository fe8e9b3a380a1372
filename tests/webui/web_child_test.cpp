#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "common/error.h"
#include "common/options.h"
#include "support/temp_dir.h"
#include "webui/web_child.h"

namespace {

// Whether `pid` is gone entirely: not running and not left as a zombie.
bool collected(pid_t pid)
{
    return ::kill(pid, 0) != 0 && errno == ESRCH;
}

// A web server that notes what it was given and what it inherited, then
// serves until SIGTERM ends it.
weblaunch::WebServerBody waitingServer(const std::string& notes)
{
    return [notes](int port, const std::string& certificatePath) {
        {
            const char* secret = std::getenv("WEB_SECRET");
            const char* session = std::getenv("QM_WEB_UI_SESSION_ID");
            std::ofstream out(notes.c_str());
            out << port << " " << certificatePath << "\n"
                << (secret ? secret : "(none)") << "\n"
                << (session ? session : "(none)") << "\n";
        }
        for (;;)
            ::pause();
        return 0;
    };
}

class WebServerChild : public ::testing::Test {
protected:
    void SetUp() override
    {
        savedCertificate_ = Options::instance().sslCert;
        Options::instance().sslCert = "/etc/test-cert.pem";
    }
    void TearDown() override
    {
        Options::instance().sslCert = savedCertificate_;
        ::unsetenv("WEB_SECRET");
        ::unsetenv("QM_WEB_UI_SESSION_ID");
    }

    test::TempDir dir_;

private:
    std::string savedCertificate_;
};

TEST_F(WebServerChild, StartsServesAndStopsOnSigterm)
{
    ::setenv("WEB_SECRET", "qwertyuiopasdfghjklz", 1);
    ::setenv("QM_WEB_UI_SESSION_ID", "session-7", 1);
    const std::string notes = dir_.file("notes");

    weblaunch::WebServerProcess record;
    const auto before = std::chrono::steady_clock::now();
    weblaunch::startWebServer(record, waitingServer(notes));
    EXPECT_GE(std::chrono::steady_clock::now() - before, std::chrono::seconds(2));
    ASSERT_GT(record.pid, 0);
    const pid_t pid = record.pid;
    EXPECT_EQ(0, ::kill(pid, 0)) << "the child is not running";

    // The child kept the login variables; the backend no longer has them.
    EXPECT_EQ("8447 /etc/test-cert.pem\nqwertyuiopasdfghjklz\nsession-7\n", test::TempDir::readFile(notes));
    EXPECT_EQ(nullptr, std::getenv("WEB_SECRET"));
    EXPECT_EQ(nullptr, std::getenv("QM_WEB_UI_SESSION_ID"));

    weblaunch::stopWebServer(record);
    EXPECT_TRUE(collected(pid));
    EXPECT_EQ(0, record.pid);
    // A second stop has nothing to signal.
    weblaunch::stopWebServer(record);
}

TEST_F(WebServerChild, OwnerStopsTheChild)
{
    pid_t pid;
    {
        weblaunch::WebServerProcess record;
        weblaunch::startWebServer(record, waitingServer(dir_.file("notes")));
        pid = record.pid;
        weblaunch::WebServerOwner owner(new weblaunch::WebServerProcess(record));
        ASSERT_EQ(0, ::kill(pid, 0));
    }
    EXPECT_TRUE(collected(pid));
}

TEST_F(WebServerChild, ServerThatEndsAtOnceFailsTheStart)
{
    const struct {
        const char* what;
        weblaunch::WebServerBody body;
    } cases[] = {
        {"returns", [](int, const std::string&) { return 0; }},
        {"throws", [](int, const std::string&) -> int { throw error() << "no certificate"; }},
        {"is killed", [](int, const std::string&) -> int {
             ::raise(SIGKILL);
             return 0;
         }},
    };
    for (const auto& c : cases) {
        ::setenv("WEB_SECRET", "qwertyuiopasdfghjklz", 1);
        weblaunch::WebServerProcess record;
        try {
            weblaunch::startWebServer(record, c.body);
            ADD_FAILURE() << "a server that " << c.what << " started";
            weblaunch::stopWebServer(record);
        } catch (const error& e) {
            EXPECT_EQ("Can't start build-in web-server\n", e.getText()) << c.what;
            EXPECT_EQ(error::e_system, e.getClass());
            EXPECT_EQ(error::r_again, e.getReportCode());
        }
        // Collected by the check itself, and nothing is left to stop.
        EXPECT_EQ(0, record.pid) << c.what;
        int status;
        EXPECT_EQ(-1, ::waitpid(-1, &status, WNOHANG)) << c.what;
        EXPECT_EQ(ECHILD, errno) << c.what;
        // The failed start still took the login variables from the backend.
        EXPECT_EQ(nullptr, std::getenv("WEB_SECRET"));
    }
}

// The backend killed outright (no stop, no clean-up): its web server ends
// too instead of serving on alone. Played in a process of its own that
// adopts the orphaned server, so the test process keeps no foreign child.
TEST_F(WebServerChild, EndsWhenItsBackendDies)
{
    const std::string notes = dir_.file("notes");
    const pid_t watcher = ::fork();
    ASSERT_GE(watcher, 0);
    if (watcher == 0) {
        ::setpgid(0, 0); // a group of its own, for the last resort below
        ::prctl(PR_SET_CHILD_SUBREAPER, 1);
        const pid_t backend = ::fork();
        if (backend == 0) {
            weblaunch::WebServerProcess record;
            weblaunch::startWebServer(record, waitingServer(notes));
            for (;;)
                ::pause();
        }
        for (int i = 0; i < 500 && ::access(notes.c_str(), F_OK) != 0; ++i)
            ::usleep(20000);
        ::usleep(200000); // the start's check has seen the server alive
        ::kill(backend, SIGKILL);
        int status = 0;
        ::waitpid(backend, &status, 0);
        // The orphaned server comes to this process; it must end of SIGTERM.
        for (int i = 0; i < 250; ++i) {
            const pid_t ended = ::waitpid(-1, &status, WNOHANG);
            if (ended > 0)
                _exit(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM ? 0 : 2);
            ::usleep(20000);
        }
        ::kill(0, SIGKILL); // nothing of this group may live on
        _exit(3);
    }
    int status = 0;
    ASSERT_EQ(watcher, ::waitpid(watcher, &status, 0));
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(0, WEXITSTATUS(status)) << "2: ended otherwise, 3: still serving after 5 s";
}

TEST(WebServerStop, RecordWithoutChildSignalsNothing)
{
    // kill(0) would reach the whole process group: try it in a group of its own.
    const pid_t probe = ::fork();
    ASSERT_GE(probe, 0);
    if (probe == 0) {
        ::setpgid(0, 0);
        weblaunch::WebServerProcess record;
        weblaunch::stopWebServer(record);
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(probe, ::waitpid(probe, &status, 0));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "wait status " << status;
}

} // namespace
