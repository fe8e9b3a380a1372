#include <chrono>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <vector>

#include <boost/filesystem.hpp>
#include <gtest/gtest.h>

#include "catalogue/catalogue_fixture.h"
#include "common/fileops.h"
#include "common/messages.h"
#include "common/options.h"
#include "components/tree_fixture.h"
#include "reporters/to_install_reporter.h"
#include "run/error_report.h"
#include "run/feedback.h"
#include "run/report_sender_bytes.h"
#include "support/file_size_limit.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"
#include "system/program_with_input.h"

namespace {

// Feedback flags and the sender in a temporary directory; the report buffer
// and the switches are left as found.
class ErrorReportTest : public ::testing::Test {
protected:
    ErrorReportTest() : savedFlags(Feedback::flagDirectory()), savedSender(ErrorReport::senderPath())
    {
        Messages::init();
        Feedback::flagDirectory() = dir.file("flags");
        ErrorReport::senderPath() = dir.file("admin/bin/send-error-report");
        errorreport::takeBuffer();
    }
    ~ErrorReportTest() override
    {
        Feedback::flagDirectory() = savedFlags;
        ErrorReport::senderPath() = savedSender;
        Feedback::setProductAllowsReports(false);
        Options::setArguments(0, nullptr);
        errorreport::takeBuffer();
    }

    void allowReports()
    {
        Feedback::setProductAllowsReports(true);
        Feedback::setEnabled(true);
    }

    std::string sender() const { return ErrorReport::senderPath(); }

    // Names in the sender's directory: a temporary must never stay behind.
    std::vector<std::string> senderDirectory() const
    {
        std::vector<std::string> names;
        for (const auto& entry : boost::filesystem::directory_iterator(dir.file("admin/bin")))
            names.push_back(entry.path().filename().string());
        return names;
    }

    // Puts a stand-in over the installed sender that records its argument and
    // its standard input into `recorded`.
    std::string installRecordingSender()
    {
        ErrorReport::installReportSender();
        const std::string recorded = dir.file("recorded");
        dir.write("admin/bin/send-error-report",
                  "#!/bin/sh\n[ \"$1\" = install ] || exit 3\ncat > '" + recorded + ".part' && mv '" + recorded +
                      ".part' '" + recorded + "'\n");
        ::chmod(sender().c_str(), 0700);
        return recorded;
    }

    static bool waitFor(const std::string& path)
    {
        for (int i = 0; i < 200 && !fileops::exists(path); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        return fileops::exists(path);
    }

    test::TempDir dir;
    test::LogCapture log{2};
    std::string savedFlags;
    std::string savedSender;
};

TEST_F(ErrorReportTest, SenderIsWrittenWholeOnceAtItsPath)
{
    EXPECT_EQ(ErrorReport::installReportSender(), sender());
    EXPECT_EQ(dir.read("admin/bin/send-error-report"),
              std::string(reinterpret_cast<const char*>(reportSender), reportSenderSize));
    struct stat st;
    ASSERT_EQ(::stat(sender().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0700u);
    EXPECT_EQ(senderDirectory(), std::vector<std::string>{"send-error-report"});

    // Once per process: what stands there now is not replaced.
    dir.write("admin/bin/send-error-report", "changed");
    EXPECT_EQ(ErrorReport::installReportSender(), sender());
    EXPECT_EQ(dir.read("admin/bin/send-error-report"), "changed");
}

TEST_F(ErrorReportTest, FailedSenderWriteLeavesNothingToRun)
{
    {
        test::FileSizeLimit full(1024);
        EXPECT_THROW(ErrorReport::installReportSender(), error);
        EXPECT_NO_THROW(ErrorReport::installUtility());
    }
    EXPECT_EQ(senderDirectory(), std::vector<std::string>{});
    EXPECT_NE(log.text().find("Error occured while trying to install error report utility: "), std::string::npos)
        << log.text();

    // A report meanwhile starts nothing and is logged.
    allowReports();
    TeeLog(-1) << "failed step";
    {
        test::FileSizeLimit full(1024);
        ErrorReport::send("headline");
    }
    EXPECT_EQ(senderDirectory(), std::vector<std::string>{});
    EXPECT_NE(log.text().find("Error occured while trying to analyse error report: "), std::string::npos);
    EXPECT_EQ(errorreport::bufferText(), "");

    // The next attempt writes it.
    ErrorReport::installReportSender();
    EXPECT_EQ(fileops::file_size(sender()), reportSenderSize);
}

TEST_F(ErrorReportTest, NothingIsSentWithoutConsentOrText)
{
    struct Case {
        const char* name;
        bool product;
        bool enabled;
        const char* buffered;
    };
    const std::vector<Case> cases = {
        {"product forbids", false, true, "failed step"},
        {"operator refused", true, false, "failed step"},
        {"nothing buffered", true, true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Feedback::setProductAllowsReports(c.product);
        Feedback::setEnabled(c.enabled);
        TeeLog(-1) << c.buffered;
        ErrorReport::send("headline");
        EXPECT_FALSE(fileops::exists(dir.file("admin"))) << "the sender was installed";
        EXPECT_EQ(errorreport::bufferText(), "");
    }
}

TEST_F(ErrorReportTest, SenderReceivesTheReportOnItsInput)
{
    char program[] = "brimcore_installer";
    char batch[] = "--install-everything";
    char proxyOption[] = "--proxy-password";
    char proxyPassword[] = "pr0xy-s3cret";
    char source[] = "--source";
    char url[] = "http://user:url-s3cret@mirror.example/";
    char* argv[] = {program, batch, proxyOption, proxyPassword, source, url, nullptr};
    Options::setArguments(6, argv);
    makeVersionBanner("3.14.0", "2012-09-10 16:45", 313616);
    ErrorReport::setSourceUrl("");
    test::EmptyCatalogue catalogue;
    test::Tree tree;
    tree.add("mail", QmCompNode::NOT_INSTALLED).request = QmCompNode::REQ_INSTALL;
    ErrorReport::setInstallSummary(catalogue, tree.manager);
    std::ostringstream summary;
    ToInstallReporter(&catalogue, &tree.manager).put(summary);
    ASSERT_NE(summary.str().find("mail"), std::string::npos);

    allowReports();
    const std::string recorded = installRecordingSender();
    TeeLog report(-1);
    report << "ERROR: " << std::endl << "the package tool failed" << std::endl;
    ErrorReport::send("Installation failed.");
    EXPECT_EQ(errorreport::bufferText(), "");

    ASSERT_TRUE(waitFor(recorded)) << log.text();
    const std::string commandLine = ErrorReport::commandLine();
    EXPECT_EQ(dir.read("recorded"), "Installation failed.\n"
                                    "Quillmate 3.14.0 (built on 2012-09-10 16:45 svn rev. 313616)\n"
                                    "Command line: " + commandLine + "\n"
                                    "Source URL:   \n" +
                                        summary.str() + "\n"
                                        "ERROR: \nthe package tool failed\n");
    EXPECT_EQ(dir.read("recorded").find("s3cret"), std::string::npos);
    EXPECT_EQ(commandLine.rfind("brimcore_installer --install-everything --proxy-password ", 0), 0u) << commandLine;
    EXPECT_NE(commandLine.find("mirror.example/ "), std::string::npos) << commandLine;
}

TEST_F(ErrorReportTest, SourceLocationHasItsLineWithoutItsPassword)
{
    ErrorReport::setSourceUrl("http://reader:s3cret@updates.example/");
    allowReports();
    const std::string recorded = installRecordingSender();
    TeeLog(-1) << "x";
    ErrorReport::send("failed");
    ASSERT_TRUE(waitFor(recorded)) << log.text();
    EXPECT_NE(dir.read("recorded").find("\nSource URL:   http://reader:***@updates.example/\n"), std::string::npos)
        << dir.read("recorded");
    EXPECT_EQ(dir.read("recorded").find("s3cret"), std::string::npos);
    ErrorReport::setSourceUrl("");
}

TEST_F(ErrorReportTest, CarriedSenderTakesTheReportAndExitsZero)
{
    ErrorReport::installReportSender();
    const std::string large(256 * 1024, 'r');
    int status = runProgramWithInput({sender(), "install"}, large);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    status = runProgramWithInput({sender()}, "");
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_NE(WEXITSTATUS(status), 0);
}

} // namespace
