#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "system/secret_free_environment.h"

namespace {

struct EnvironmentCase {
    const char* entry;
    const char* kept; // nullptr: left out
};

class SecretFreeEnvironmentTest : public ::testing::TestWithParam<EnvironmentCase> {};

TEST_P(SecretFreeEnvironmentTest, KeepsWhatCarriesNoSecret)
{
    const char* const environment[] = {"BEFORE=1", GetParam().entry, "AFTER=2", nullptr};
    std::vector<std::string> expected = {"BEFORE=1"};
    if (GetParam().kept)
        expected.push_back(GetParam().kept);
    expected.push_back("AFTER=2");
    EXPECT_EQ(expected, secretFreeEnvironment(environment));
}

INSTANTIATE_TEST_SUITE_P(
    Entries, SecretFreeEnvironmentTest,
    ::testing::Values(EnvironmentCase{"WEB_SECRET=s3cr3t", nullptr},
                      EnvironmentCase{"QM_WEB_UI_SESSION_ID=abc", nullptr},
                      EnvironmentCase{"QUILLMATE_STATUS_COOKIE=c", nullptr},
                      EnvironmentCase{"HTTP_PROXY_AUTH=user:pw", nullptr},
                      EnvironmentCase{"HTTP_AUTH=basic:*:gu:pw", nullptr},
                      EnvironmentCase{"FTP_LOGIN=gu", nullptr},
                      EnvironmentCase{"FTP_PASSWORD=pw", nullptr},
                      // Only the exact names: a longer name is someone else's.
                      EnvironmentCase{"WEB_SECRET_HINT=x", "WEB_SECRET_HINT=x"},
                      EnvironmentCase{"HTTP_PROXY=proxy:3128", "HTTP_PROXY=proxy:3128"},
                      EnvironmentCase{"http_proxy=http://u%40x:p%3A@proxy:3128", "http_proxy=http://proxy:3128"},
                      EnvironmentCase{"HTTPS_PROXY=http://u:p@proxy:3128/", "HTTPS_PROXY=http://proxy:3128/"},
                      EnvironmentCase{"ftp_proxy=u:p@proxy:21", "ftp_proxy=proxy:21"},
                      EnvironmentCase{"ALL_PROXY=socks5://proxy:1080/a@b", "ALL_PROXY=socks5://proxy:1080/a@b"},
                      EnvironmentCase{"PATH=/usr/bin:/bin", "PATH=/usr/bin:/bin"},
                      EnvironmentCase{"http_proxy", "http_proxy"}));

TEST(SecretFreeEnvironment, NullEnvironmentIsEmpty)
{
    EXPECT_TRUE(secretFreeEnvironment(nullptr).empty());
}

} // namespace
