#include <string>

#include <gtest/gtest.h>

#include "common/process_helpers.h"
#include "configurators/apt_fixture.h"
#include "configurators/apt_proxy.h"
#include "support/failure.h"
#include "support/log_capture.h"

namespace {

using test::AptTest;

TEST(AptProxy, ValueWithAndWithoutCredentials)
{
    struct Case {
        const char* host;
        int port;
        const char* user;
        const char* password;
        const char* value;
    } const cases[] = {
        {"proxy.example.com", 3128, "", "ignored", "http://proxy.example.com:3128"},
        {"proxy.example.com", 8080, "joe", "s3cret", "http://joe:s3cret@proxy.example.com:8080"},
        {"10.0.0.1", 3128, "dom\\joe", "p@ss:w/rd %x", "http://dom%5Cjoe:p%40ss%3Aw%2Frd%20%25x@10.0.0.1:3128"},
        {"p", 1, "a-b.c_d~e", "", "http://a-b.c_d~e:@p:1"},
        {"p", 1, "\xc3\xa9", "x", "http://%C3%A9:x@p:1"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(aptProxyValue(c.host, c.port, c.user, c.password), c.value) << c.user << " " << c.password;
}

TEST_F(AptTest, TheProxyReachesAptButNeverTheLog)
{
    addBuild({"", "dists/stable main", "prod"});
    test::LogCapture log(4);
    DebianAPTConfigurator& c = make();
    c.proxyHost = "proxy.example.com";
    c.proxyPort = 3128;
    c.proxyUser = "joe";
    c.proxyPassword = "p@ss:word";
    ASSERT_EQ(test::failureOf([&] { c.doConfigureSystem(); }), "no failure");
    EXPECT_EQ(getEnv("http_proxy"), "http://joe:p%40ss%3Aword@proxy.example.com:3128");
    EXPECT_NE(stand.calls().find("apt-get [update] http_proxy=http://joe:p%40ss%3Aword@proxy.example.com:3128\n"),
              std::string::npos)
        << stand.calls();
    EXPECT_NE(log.text().find("proxy.example.com"), std::string::npos);
    for (const char* secret : {"p@ss:word", "p%40ss%3Aword", "joe"})
        EXPECT_EQ(log.text().find(secret), std::string::npos) << secret;
}

TEST_F(AptTest, NoProxyHostSetsNothing)
{
    unsetEnv("http_proxy");
    DebianAPTConfigurator& c = make();
    c.proxyUser = "joe";
    c.setHttpProxy();
    EXPECT_EQ(getEnv("http_proxy"), "");
}

} // namespace
