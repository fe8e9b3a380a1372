#include <future>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "common/error.h"
#include "common/error_kinds.h"
#include "common/messages.h"
#include "common/options.h"
#include "system/http_error.h"
#include "webui/installation_job.h"
#include "webui/job_wait.h"

namespace {

using test::waitUntil;

struct BodyCase {
    const char* name;
    std::function<void()> body;
    bool success;
    std::string failurePart; // in the failure text; empty: no failure
    bool securityModeLogged;
};

void PrintTo(const BodyCase& c, std::ostream* out) { *out << c.name; }

class InstallationJobOutcome : public ::testing::TestWithParam<BodyCase> {};

TEST_P(InstallationJobOutcome, EndsFinishedWithTheFlagsAndTheFailureText)
{
    test::QuietConsole quiet(3);
    const BodyCase& c = GetParam();
    int securityModeLogs = 0;
    std::unique_ptr<InstallationJob> job(new InstallationJob(c.body, [&] { ++securityModeLogs; }));
    ASSERT_TRUE(waitUntil([&] { return job->finished(); }));

    EXPECT_EQ(c.success, job->succeeded());
    if (c.failurePart.empty())
        EXPECT_EQ("", job->failureText());
    else
        EXPECT_NE(std::string::npos, job->failureText().find(c.failurePart)) << job->failureText();
    const std::string console = job->console().readConsoleStart();
    EXPECT_NE(std::string::npos, console.find("do_job() entry")) << console;
    EXPECT_FALSE(job->finalStatusAsked());
    job.reset();
    EXPECT_EQ(c.securityModeLogged ? 1 : 0, securityModeLogs);
}

const std::string missingFile = std::string(Options::defaultSourceLocation) + "missing.inf3";

INSTANTIATE_TEST_SUITE_P(
    Bodies, InstallationJobOutcome,
    ::testing::Values(
        BodyCase{"Succeeds", [] {}, true, "", false},
        BodyCase{"ThrowsError", [] { throw error(errkind::system) << "The disk is full."; }, false,
                 "The disk is full.", true},
        BodyCase{"ThrowsStandardException", [] { throw std::runtime_error("bad vector index"); }, false,
                 "Unexpected exception caught: bad vector index", false},
        BodyCase{"ThrowsSomethingElse", [] { throw 42; }, false, "Unexpected exception caught", false},
        // Only support can add a file the update server lacks.
        BodyCase{"UpdateServerLacksAFile",
                 [] {
                     http_error e(error::e_repository, error::r_none, error::s_stable, error::su_maybe, missingFile,
                                  404);
                     e << "Not found: " << missingFile;
                     throw e;
                 },
                 false, Messages::getMessage("error_supp_need"), true}),
    [](const ::testing::TestParamInfo<BodyCase>& info) { return std::string(info.param.name); });

TEST(InstallationJob, IsRunningWhileTheBodyBlocksAndItsEndWaitsForTheBody)
{
    test::QuietConsole quiet(0);
    std::promise<void> entered;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    bool bodyEnded = false; // written by the job's thread, read after the join

    std::unique_ptr<InstallationJob> job(new InstallationJob(
        [&] {
            entered.set_value();
            released.wait();
            bodyEnded = true;
        },
        {}));
    entered.get_future().wait();
    EXPECT_FALSE(job->finished());
    EXPECT_FALSE(job->succeeded());

    std::thread releaser([&] { release.set_value(); });
    job.reset(); // must join: otherwise the body could still be short of its end
    EXPECT_TRUE(bodyEnded);
    releaser.join();
}

TEST(InstallationJob, TheConsoleCaptureEndsWithTheJob)
{
    test::QuietConsole quiet(0);
    {
        InstallationJob job([] { LogRecord(0) << "Installing one package\n"; }, {});
        ASSERT_TRUE(waitUntil([&] { return job.finished(); }));
        EXPECT_EQ("Installing one package\n", job.console().readConsole());
        EXPECT_NE(nullptr, Log::capture);
    }
    EXPECT_EQ(nullptr, Log::capture);
}

TEST(InstallationJob, TheStartLineComesBeforeAnythingTheJobLogs)
{
    test::QuietConsole quiet(0);
    // The job's thread starts at once and logs at once; the start line must
    // still come first, in every round.
    for (int round = 0; round < 20; ++round) {
        InstallationJob job([] { LogRecord(0) << "Installing one package\n"; }, {}, "Installation started\n");
        ASSERT_TRUE(waitUntil([&] { return job.finished(); }));
        EXPECT_EQ("Installation started\nInstalling one package\n", job.console().readConsole()) << round;
    }
}

} // namespace
