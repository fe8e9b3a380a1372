#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <vector>

#include <boost/filesystem.hpp>

#include "common/messages.h"
#include "support/log_capture.h"
#include "support/stderr_capture.h"
#include "support/temp_dir.h"
#include "system/mail_command.h"

namespace {

// A stand-in `mail` first on PATH: records each argument into a file of its own,
// the argument count and the standard input, and exits with $MAIL_STAND_IN_STATUS.
class MailStandIn {
public:
    MailStandIn() : savedPath_(std::getenv("PATH") ? std::getenv("PATH") : "")
    {
        boost::filesystem::create_directories(dir_.file("bin"));
        dir_.write("bin/mail",
                   "#!/bin/sh\n"
                   "out='" + dir_.path() + "'\n"
                   "echo $# > \"$out/argc\"\n"
                   "i=0\n"
                   "for a in \"$@\"; do i=$((i+1)); printf '%s' \"$a\" > \"$out/arg$i\"; done\n"
                   "cat > \"$out/stdin\"\n"
                   "exit ${MAIL_STAND_IN_STATUS:-0}\n");
        chmod(dir_.file("bin/mail").c_str(), 0755);
        setenv("PATH", (dir_.file("bin") + ":" + savedPath_).c_str(), 1);
    }
    ~MailStandIn()
    {
        setenv("PATH", savedPath_.c_str(), 1);
        unsetenv("MAIL_STAND_IN_STATUS");
    }

    bool ran() const { return boost::filesystem::exists(dir_.file("argc")); }
    std::vector<std::string> args() const
    {
        std::vector<std::string> result;
        const int count = std::atoi(dir_.read("argc").c_str());
        for (int i = 1; i <= count; ++i)
            result.push_back(dir_.read("arg" + std::to_string(i)));
        return result;
    }
    std::string input() const { return dir_.read("stdin"); }
    const test::TempDir& dir() const { return dir_; }

private:
    test::TempDir dir_;
    std::string savedPath_;
};

TEST(MailCommand, SubjectAndAddressArriveLiterallyAsSingleArguments)
{
    struct Case {
        std::string address;
        std::string subject;
        std::string body;
    };
    const std::vector<Case> cases = {
        {"admin@example.com", "Installation finished", "line one\nline two\n"},
        {"admin@example.com", "it's done; \"quoted\" $(touch pwned) `touch pwned`", "body"},
        {"a b@example.com; touch pwned", "subject", "$(touch pwned)\n"},
        {"$(touch pwned)@example.com", "'", ""},
        {"`touch pwned`", "a\nb", "no newline at the end"},
    };
    for (const Case& c : cases) {
        MailStandIn mail;
        test::LogCapture log(1);
        EXPECT_TRUE(sendMail(c.address, c.subject, c.body));

        ASSERT_TRUE(mail.ran()) << c.address;
        EXPECT_EQ(mail.args(), std::vector<std::string>({"-s", c.subject, c.address}));
        EXPECT_EQ(mail.input(), c.body);
        EXPECT_EQ(log.text(), "");
        EXPECT_FALSE(boost::filesystem::exists("pwned"));
        EXPECT_FALSE(boost::filesystem::exists(mail.dir().file("pwned")));
    }
}

TEST(MailCommand, LargeBodyArrivesWhole)
{
    MailStandIn mail;
    std::string body;
    for (int i = 0; body.size() < 300000; ++i)
        body += "transcript line " + std::to_string(i) + "\n";
    sendMail("root@localhost", "Report", body);
    EXPECT_EQ(mail.input(), body);
}

TEST(MailCommand, AddressThatLooksLikeAnOptionIsRefused)
{
    const std::string refused = Messages::getMessage("err_send_mail_address");
    for (const std::string address : {"-s", "--help", "-froot@example.com"}) {
        MailStandIn mail;
        test::LogCapture log(1);
        EXPECT_FALSE(sendMail(address, "Subject", "body"));
        EXPECT_FALSE(mail.ran()) << address;
        EXPECT_EQ(log.text(), refused + address + "\n");
    }
}

TEST(MailCommand, FailingOrMissingMailCommandOnlyWarns)
{
    const std::string failed = Messages::getMessage("err_send_mail") + "\n";
    {
        MailStandIn mail;
        setenv("MAIL_STAND_IN_STATUS", "1", 1);
        test::LogCapture log(1);
        EXPECT_FALSE(sendMail("root@localhost", "Subject", ""));
        EXPECT_TRUE(mail.ran());
        EXPECT_EQ(mail.input(), "");
        EXPECT_EQ(log.text(), failed);
    }
    {
        test::TempDir empty;
        const std::string savedPath = std::getenv("PATH");
        setenv("PATH", empty.path().c_str(), 1);
        test::LogCapture log(1);
        test::StderrCapture err;
        EXPECT_FALSE(sendMail("root@localhost", "Subject", "body"));
        err.restore();
        setenv("PATH", savedPath.c_str(), 1);
        EXPECT_EQ(log.text(), failed);
        EXPECT_EQ(err.text(), "mail: No such file or directory\n");
    }
}

TEST(MailCommand, MailThatIgnoresItsInputCostsNothing)
{
    MailStandIn mail;
    mail.dir().write("bin/mail", "#!/bin/sh\nexit 0\n");
    test::LogCapture log(1);
    sendMail("root@localhost", "Subject", std::string(1 << 20, 'x'));
    EXPECT_EQ(log.text(), "");
}

} // namespace
