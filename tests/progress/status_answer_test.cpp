#include <gtest/gtest.h>

#include <cstdlib>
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
        {"", test::parseErrorAnswer},
        {"not xml at all", test::parseErrorAnswer},
        {"<open>", test::parseErrorAnswer},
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
        {"<q/>", test::missingCookieAnswer},
        {"<!-- no root element -->", test::missingCookieAnswer},
        {"<q><x cookie=\"s3cret\"/></q>", test::missingCookieAnswer},
        {"<q cookie=\"S3cret\"/>", test::wrongCookieAnswer},
        {"<q cookie=\"s3cre\"/>", test::wrongCookieAnswer},
        {"<q cookie=\"s3cret \"/>", test::wrongCookieAnswer},
        {"<q cookie=\"\"/>", test::wrongCookieAnswer},
        {"<q cookie=\"s3cret\">", test::parseErrorAnswer},
    };
    for (const RequestCase& c : cases)
        EXPECT_EQ(StatusServer::answer(c.request), c.answer) << c.request;
}

TEST_F(StatusAnswerTest, RemotePeerAlwaysNeedsTheCookie)
{
    EXPECT_EQ(StatusServer::answer("<q/>", false), test::missingCookieAnswer);
    EXPECT_EQ(StatusServer::answer("<q cookie=\"\"/>", false), test::wrongCookieAnswer);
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

TEST_F(StatusAnswerTest, ProgressAnswerIsWellFormedWhateverTheRecordHolds)
{
    Progress().stage(3, 2);
    Progress().step("download", "File downloading a\x01" "b\xff.rpm");
    Progress().fail("Disk \x1b[31mfull &#x7;");
    const std::string answer = StatusServer::answer("<q/>");
    test::TempDir dir;
    const std::string file = dir.write("answer.xml", answer);
    EXPECT_EQ(std::system(("xmllint --noout " + file).c_str()), 0) << answer;
    EXPECT_NE(answer.find("title=\"File downloading ab\xEF\xBF\xBD.rpm\""), std::string::npos) << answer;
    EXPECT_NE(answer.find("<error>Disk [31mfull &amp;#x7;</error>"), std::string::npos) << answer;
}

TEST_F(StatusAnswerTest, ErrorAnswersNeverEndTheServer)
{
    Progress().finish();
    Progress::setCookie("s3cret");
    EXPECT_EQ(StatusServer::answer("<q/>"), test::missingCookieAnswer);
    EXPECT_EQ(StatusServer::answer("<q cookie=\"x\"/>"), test::wrongCookieAnswer);
    EXPECT_EQ(StatusServer::answer("<q"), test::parseErrorAnswer);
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
