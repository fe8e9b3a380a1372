#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "common/lock.h"
#include "common/log.h"
#include "common/messages.h"
#include "common/options.h"
#include "main/background_run.h"
#include "main/run_zone.h"
#include "reporters/reporter.h"
#include "support/lock_holder.h"
#include "support/temp_dir.h"

namespace {

void buildBackgroundInstall(Options& options)
{
    options.mode = Options::mode_batch;
    options.command = Options::cmd_install;
    options.notifyEmail = "admin@example.com";
}

int count(const std::string& text, const std::string& what)
{
    int n = 0;
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

// Another run takes the lock between the caller's lock test and the background
// process's attempt: the caller answers "busy", and the background process's
// failure exit mails the outcome; the caller must not mail it as well.
TEST(BackgroundRun, LosingTheLockRaceSendsOneMail)
{
    Messages::setLocale("en_US");
    test::TempDir dir;
    boost::filesystem::create_directories(dir.file("bin"));
    dir.write("bin/mail", "#!/bin/sh\n{ echo \"MAIL $*\"; cat; echo; } >> '" + dir.file("mails") + "'\n");
    chmod(dir.file("bin/mail").c_str(), 0755);
    test::LockHolder other(dir.file("installer.lock"));

    const pid_t caller = fork();
    if (caller == 0) {
        setenv("PATH", (dir.file("bin") + ":/usr/bin:/bin").c_str(), 1);
        if (!freopen(dir.file("stdout").c_str(), "w", stdout))
            _exit(99);
        Lock::closeFile();
        Lock::fileName = dir.file("installer.lock");
        Log::consoleLevel = -1;
        Reporter::xml_output = true;
        Options::reset();
        Options::setBuilder(buildBackgroundInstall);
        detachIfBackgroundRun();
        runRunZone(); // the background process; it ends the process
        _exit(98);
    }
    int status = 0;
    waitpid(caller, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_NE(dir.read("stdout").find("busy"), std::string::npos) << dir.read("stdout");

    // The caller has ended; the background process mails on its own time.
    const std::string lockError = Messages::getMessage("err_lock_locked");
    for (int i = 0; i < 200 && dir.read("mails").find(lockError) == std::string::npos; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const std::string mails = dir.read("mails");
    EXPECT_NE(mails.find(lockError), std::string::npos) << mails;
    EXPECT_EQ(count(mails, "MAIL -s Failed to update the Panel. admin@example.com"), 1) << mails;
}

} // namespace
