#include <gtest/gtest.h>

#include <string>

#include "common/options.h"
#include "progress/progress.h"
#include "progress/progress_record.h"
#include "progress/status_server.h"
#include "progress/status_test_env.h"

namespace {

const std::string freshProgress = "<progress><stage stage=\"0\" stage_n=\"0\" id=\"\" title=\"\" />"
                                  "<step step=\"0\" step_n=\"0\" id=\"\" title=\"\" /></progress>";

class StatusAnswerTest : public ::testing::Test {
protected:
    test::StatusTestEnv env;
};

struct RequestCase {
    const char* request;
    std::string answer;
};

TEST_F(StatusAnswerTest, WithoutCookieAnyWellFormedRequestGetsTheProgress)
{
    const RequestCase cases[] = {
        {"<status/>", freshProgress},
        {"<?xml version=\"1.0\"?><anything cookie=\"whatever\" other=\"1\"><x/></anything>", freshProgress},
        {"<!-- only a comment -->", freshProgress},
        {"", StatusServer::parseErrorAnswer},
        {"not xml at all", StatusServer::parseErrorAnswer},
        {"<open>", StatusServer::parseErrorAnswer},
    };
    for (const RequestCase& c : cases)
        EXPECT_EQ(StatusServer::answer(c.request), c.answer) << c.request;
    EXPECT_EQ(StatusServer::stopRequested, 0);
}

TEST_F(StatusAnswerTest, CookieMustMatchExactly)
{
    Progress::setCookie("s3cret");
    const RequestCase cases[] = {
        {"<q cookie=\"s3cret\"/>", freshProgress},
        {"<other a=\"b\" cookie=\"s3cret\"></other>", freshProgress},
        {"<q/>", StatusServer::missingCookieAnswer},
        {"<!-- no root element -->", StatusServer::missingCookieAnswer},
        {"<q><x cookie=\"s3cret\"/></q>", StatusServer::missingCookieAnswer},
        {"<q cookie=\"S3cret\"/>", StatusServer::wrongCookieAnswer},
        {"<q cookie=\"s3cre\"/>", StatusServer::wrongCookieAnswer},
        {"<q cookie=\"s3cret \"/>", StatusServer::wrongCookieAnswer},
        {"<q cookie=\"\"/>", StatusServer::wrongCookieAnswer},
        {"<q cookie=\"s3cret\">", StatusServer::parseErrorAnswer},
    };
    for (const RequestCase& c : cases)
        EXPECT_EQ(StatusServer::answer(c.request), c.answer) << c.request;
}

TEST_F(StatusAnswerTest, RemotePeerAlwaysNeedsTheCookie)
{
    EXPECT_EQ(StatusServer::answer("<q/>", false), StatusServer::missingCookieAnswer);
    EXPECT_EQ(StatusServer::answer("<q cookie=\"\"/>", false), StatusServer::wrongCookieAnswer);
    Progress::setCookie("s3cret");
    EXPECT_EQ(StatusServer::answer("<q cookie=\"s3cret\"/>", false), freshProgress);
}

TEST_F(StatusAnswerTest, ProgressElementOfARunningAndAFailedRun)
{
    Progress().stage(3, 2);
    Progress().step("download", "File downloading \"a&b\".rpm");
    EXPECT_EQ(StatusServer::answer("<q/>"),
              "<progress><stage stage=\"3\" stage_n=\"4\" id=\"download\" title=\"Downloading packages\" />"
              "<step step=\"1\" step_n=\"2\" id=\"download\" title='File downloading &quot;a&amp;b&quot;.rpm' /></progress>");
    EXPECT_EQ(StatusServer::stopRequested, 0);

    Progress().fail("Disk <full>");
    EXPECT_EQ(StatusServer::answer("<q/>"),
              "<progress finished=\"true\" failed=\"true\"><error>Disk &lt;full&gt;</error>"
              "<stage stage=\"3\" stage_n=\"4\" id=\"download\" title=\"Downloading packages\" />"
              "<step step=\"1\" step_n=\"2\" id=\"download\" title='File downloading &quot;a&amp;b&quot;.rpm' /></progress>");
    EXPECT_EQ(StatusServer::stopRequested, 1) << "a finished run ends the server after this answer";
}

TEST_F(StatusAnswerTest, ErrorAnswersNeverEndTheServer)
{
    Progress().finish();
    Progress::setCookie("s3cret");
    EXPECT_EQ(StatusServer::answer("<q/>"), StatusServer::missingCookieAnswer);
    EXPECT_EQ(StatusServer::answer("<q cookie=\"x\"/>"), StatusServer::wrongCookieAnswer);
    EXPECT_EQ(StatusServer::answer("<q"), StatusServer::parseErrorAnswer);
    EXPECT_EQ(StatusServer::stopRequested, 0);
    EXPECT_NE(StatusServer::answer("<q cookie=\"s3cret\"/>").find("<progress finished=\"true\">"), std::string::npos);
    EXPECT_EQ(StatusServer::stopRequested, 1);
}

TEST_F(StatusAnswerTest, ListensWidelyOnlyWithACookie)
{
    StatusServer::bindAddress.clear();
    EXPECT_EQ(StatusServer::listenAddress(), "127.0.0.1");
    Options::instance().statusCookie = "s3cret";
    EXPECT_EQ(StatusServer::listenAddress(), "0.0.0.0");
    StatusServer::bindAddress = "127.0.0.2";
    EXPECT_EQ(StatusServer::listenAddress(), "127.0.0.2");
}

} // namespace
