#include <gtest/gtest.h>

#include <cstdlib>
#include <exception>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "common/error.h"
#include "common/log.h"
#include "common/messages.h"
#include "common/options.h"
#include "main/failure_handlers.h"
#include "main/program_exit.h"
#include "reporters/reporter.h"
#include "support/log_capture.h"
#include "support/stderr_capture.h"
#include "support/temp_dir.h"
#include "system/http_error.h"

namespace {

// What the run-zone handler prints for `failure`; it runs in a child process,
// since the handler ends the process.
std::string runFailureReport(const std::exception_ptr& failure)
{
    test::TempDir dir;
    const std::string out = dir.file("stdout");
    const pid_t child = fork();
    if (child == 0) {
        if (!freopen(out.c_str(), "w", stdout))
            _exit(99);
        Log::consoleLevel = -1;
        Reporter::xml_output = false;
        handleRunFailure(failure);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return dir.read("stdout");
}

TEST(RunFailureHandler, MissingFileOnTheUpdateServerNeedsSupport)
{
    Messages::setLocale("en_US");
    const std::string updateServer = Options::defaultSourceLocation;
    const std::string need = Messages::getMessage("error_supp_need");
    const std::string none = Messages::getMessage("error_supp_none");
    const struct {
        std::string url;
        int code;
        const std::string& advice;
    } cases[] = {
        {updateServer + "products.inf3", 404, need},
        {updateServer, 404, need},
        {updateServer + "products.inf3", 403, none},
        {updateServer + "products.inf3", 0, none},
        {"http://mirror.example.com/products.inf3", 404, none},
        // Only the beginning counts, not the server's name somewhere in the URL.
        {"http://mirror.example.com/?from=" + updateServer, 404, none},
    };
    for (const auto& c : cases) {
        http_error failure(error::e_system, error::r_none, error::s_stable, error::su_none, c.url, c.code);
        failure << "Download failed";
        const std::string report = runFailureReport(std::make_exception_ptr(failure));
        EXPECT_NE(report.find("Download failed"), std::string::npos) << c.url << " " << c.code << "\n" << report;
        EXPECT_NE(report.find(c.advice), std::string::npos) << c.url << " " << c.code << "\n" << report;
    }
}

TEST(RunFailureHandler, OtherErrorsKeepTheirSupportCode)
{
    Messages::setLocale("en_US");
    error failure(error::e_system, error::r_none, error::s_stable, error::su_none);
    failure << "Not found: " << Options::defaultSourceLocation;
    const std::string report = runFailureReport(std::make_exception_ptr(failure));
    EXPECT_NE(report.find(Messages::getMessage("error_supp_none")), std::string::npos) << report;
}

// The notification address comes from the options object, built by the test.
std::string notifyAddress;

void buildWithNotifyAddress(Options& options)
{
    options.notifyEmail = notifyAddress;
}

class NotifyMail : public ::testing::Test {
protected:
    void SetUp() override
    {
        Messages::setLocale("en_US");
        savedPath_ = std::getenv("PATH") ? std::getenv("PATH") : "";
        boost::filesystem::create_directories(dir_.file("bin"));
        setenv("PATH", dir_.file("bin").c_str(), 1);
        Options::reset();
        Options::setBuilder(buildWithNotifyAddress);
    }
    void TearDown() override
    {
        Options::reset();
        Options::setBuilder(nullptr);
        setenv("PATH", savedPath_.c_str(), 1);
    }

    // A stand-in `mail` on PATH that ends with `status`.
    void mailCommandExits(int status)
    {
        dir_.write("bin/mail", "#!/bin/sh\ncat >/dev/null\nexit " + std::to_string(status) + "\n");
        chmod(dir_.file("bin/mail").c_str(), 0755);
    }

    test::TempDir dir_;
    std::string savedPath_;
};

TEST_F(NotifyMail, SaysAMessageWasSentOnlyWhenOneWas)
{
    const struct {
        const char* address;
        int mailStatus; // -1: no mail command at all
        bool sent;
    } cases[] = {
        {"admin@example.com", 0, true},
        {"-froot@example.com", 0, false},
        {"admin@example.com", 1, false},
        {"admin@example.com", -1, false},
    };
    for (const auto& c : cases) {
        boost::filesystem::remove(dir_.file("bin/mail"));
        if (c.mailStatus >= 0)
            mailCommandExits(c.mailStatus);
        notifyAddress = c.address;
        Options::reset();
        test::LogCapture log(1);
        test::StderrCapture quiet;
        sendNotifyEmail(false);
        const bool saysSent = log.text().find("A message was sent to " + notifyAddress + "\n") != std::string::npos;
        EXPECT_EQ(saysSent, c.sent) << c.address << " " << c.mailStatus << "\n" << log.text();
    }
}

} // namespace
