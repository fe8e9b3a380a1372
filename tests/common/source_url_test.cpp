#include <gtest/gtest.h>

#include <string>
#include <unistd.h>

#include <boost/filesystem.hpp>

#include "common/source_url.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

namespace {

// Runs the test from inside a private directory holding "mirror/" and
// "mirror/products.inf3", so relative and absolute local cases are real.
class SourceUrlTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        saved_ = boost::filesystem::current_path().string();
        boost::filesystem::create_directory(dir_.file("mirror"));
        dir_.write("mirror/products.inf3", "<vendors/>");
        ASSERT_EQ(chdir(dir_.path().c_str()), 0);
        // The temporary directory may be reached through a symbolic link.
        cwd_ = boost::filesystem::current_path().string();
    }
    void TearDown() override { EXPECT_EQ(chdir(saved_.c_str()), 0); }

    test::TempDir dir_;
    std::string saved_;
    std::string cwd_;
};

TEST_F(SourceUrlTest, FixesEveryKindOfLocation)
{
    const std::string root = dir_.path();
    struct Case {
        std::string given;
        std::string fixed;
    } cases[] = {
        {"", ""},
        {"file://", ""},
        {"http://", ""},
        {"ftp://", ""},
        {"mirrorhost", "http://mirrorhost/"},
        {"ftp://mirrorhost", "ftp://mirrorhost/"},
        {"http://mirrorhost/dist", "http://mirrorhost/dist/"},
        {"http://mirrorhost/dist/", "http://mirrorhost/dist/"},
        {"http://mirrorhost/dist/products.inf3", "http://mirrorhost/dist/products.inf3"},
        {"mirrorhost/dist/products.inf3", "http://mirrorhost/dist/products.inf3"},
        {"https://mirrorhost/dist", "https://mirrorhost/dist/"},
        {"HTTP://mirrorhost", "HTTP://mirrorhost/"},
        {"file://" + root + "/mirror", root + "/mirror/"},
        {root + "/mirror", root + "/mirror/"},
        {root + "/mirror/", root + "/mirror/"},
        {root + "/mirror/products.inf3", root + "/mirror/products.inf3"},
        {root + "/none", root + "/none"},
        {"/srv/none/", "/srv/none/"},
        {"mirror", cwd_ + "/mirror/"},
        {"./mirror", cwd_ + "/./mirror/"},
        {"mirror/products.inf3", cwd_ + "/mirror/products.inf3"},
        {"file://mirror", cwd_ + "/mirror/"},
        {"file://nothing-here", "nothing-here"},
        {"C:\\dist", "C:\\dist"},
        {"C:dist", "http://C:dist/"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SourceUrl(c.given).text(), c.fixed) << "given " << c.given;
        SourceUrl assigned(std::string("http://before/"));
        assigned = c.given;
        EXPECT_EQ(assigned.text(), c.fixed) << "assigned " << c.given;
    }
}

TEST_F(SourceUrlTest, RelativePathUnderTheRootGetsNoSecondSlash)
{
    ASSERT_EQ(chdir("/"), 0);
    EXPECT_EQ(SourceUrl(std::string("tmp")).text(), "/tmp/");
    EXPECT_EQ(SourceUrl(std::string("file://tmp")).text(), "/tmp/");
}

TEST_F(SourceUrlTest, LogsTheGivenAndTheFixedText)
{
    test::LogCapture log(2);
    SourceUrl empty((std::string()));
    // The log shows an empty piece as "~empty".
    EXPECT_EQ(log.text(), "SourceUrl: original source url is ~empty\n");

    log.clear();
    SourceUrl host(std::string("mirrorhost"));
    EXPECT_EQ(log.text(), "SourceUrl: original source url is mirrorhost\nSourceUrl: fixed url is http://mirrorhost/\n");
}

TEST_F(SourceUrlTest, LogsWhichRuleClassifiedTheLocationInDebugMode)
{
    struct Case {
        const char* given;
        const char* rule;
    } cases[] = {
        {"file:///x", "DEBUG: SourceUrl: process as local source, 'file://' proto specified.\n"},
        {"ftp://x", "DEBUG: SourceUrl: process as network source, 'http://' or 'ftp://' proto specified.\n"},
        {"/x", "DEBUG: SourceUrl: process as local, '/' at begin is unix path.\n"},
        {"C:\\x", "DEBUG: SourceUrl: process as local, <drive> letter and ':\\' at begin, seems windows path.\n"},
        {"mirror", "DEBUG: SourceUrl: process as local because 'url' exist in filesystem.\n"},
        {"x", "DEBUG: SourceUrl: process as network with hope on success.\n"},
    };
    for (const Case& c : cases) {
        test::LogCapture log(3);
        SourceUrl url((std::string(c.given)));
        EXPECT_NE(log.text().find(c.rule), std::string::npos) << c.given << "\n" << log.text();
    }
}

TEST(SourceUrl, ReadsAsItsText)
{
    const SourceUrl url(std::string("http://mirrorhost/dist"));
    EXPECT_TRUE(url == "http://mirrorhost/dist/");
    EXPECT_TRUE(std::string("http://mirrorhost/dist/") == url);
    EXPECT_TRUE(url != "http://mirrorhost/dist");
    EXPECT_EQ(url + "products.inf3", "http://mirrorhost/dist/products.inf3");
    EXPECT_EQ("at " + url, "at http://mirrorhost/dist/");
    std::ostringstream out;
    out << url;
    EXPECT_EQ(out.str(), "http://mirrorhost/dist/");
    const std::string& text = url;
    EXPECT_EQ(text, "http://mirrorhost/dist/");
}

TEST(SourceUrl, SplitsIntoDirectoryAndFileName)
{
    struct Case {
        const char* location;
        bool absolute;
        const char* dir;
        const char* file;
    } cases[] = {
        {"http://mirrorhost/dist/products.inf3", false, "http://mirrorhost/dist/", "products.inf3"},
        {"/srv/mirror/products.inf3", true, "/srv/mirror/", "products.inf3"},
        {"/srv/mirror/", true, "/srv/mirror/", ""},
        {"mirror", false, "/", "mirror"},
        {"/", true, "/", ""},
        {"", false, "/", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(isAbsolutePath(c.location), c.absolute) << c.location;
        EXPECT_EQ(getUrlDir(c.location), c.dir) << c.location;
        EXPECT_EQ(getUrlFileName(c.location), c.file) << c.location;
    }
}

} // namespace
