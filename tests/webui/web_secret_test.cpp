#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/error.h"
#include "webui/web_secret.h"

namespace {

// Hands out `bytes` in turn, then zeros.
weblaunch::RandomBytes scripted(const std::vector<unsigned char>& bytes)
{
    auto next = std::make_shared<std::size_t>(0);
    return [bytes, next](unsigned char* buffer, std::size_t length) {
        for (std::size_t i = 0; i < length; ++i)
            buffer[i] = *next < bytes.size() ? bytes[(*next)++] : 0;
    };
}

TEST(WebSecret, LettersComeFromBytesBelowTheFairLimit)
{
    // 234 = 9 * 26 is the first byte that would favour a..v; it and all above
    // are drawn again, so they leave no letter.
    std::vector<unsigned char> bytes = {0, 25, 26, 233, 234, 255, 240, 51, 1};
    const std::string secret = weblaunch::secretLetters(scripted(bytes));
    EXPECT_EQ("azazzb" + std::string(14, 'a'), secret);
}

TEST(WebSecret, RejectedBytesAcrossSeveralDraws)
{
    // Whole draws of unusable bytes only delay the secret.
    std::vector<unsigned char> bytes(100, 250);
    bytes.push_back(2);
    const std::string secret = weblaunch::secretLetters(scripted(bytes));
    EXPECT_EQ("c" + std::string(19, 'a'), secret);
}

TEST(WebSecret, FailingSourcePassesItsError)
{
    const weblaunch::RandomBytes failing = [](unsigned char*, std::size_t) {
        throw error() << "no random bytes";
    };
    EXPECT_THROW(weblaunch::secretLetters(failing), error);
}

TEST(WebSecret, EnvironmentGetsAFreshSecretEachTime)
{
    ::setenv("WEB_SECRET", "old-value-that-is-longer-than-twenty", 1);
    std::set<std::string> seen;
    for (int i = 0; i < 5; ++i) {
        weblaunch::makeWebSecret();
        const char* value = std::getenv("WEB_SECRET");
        ASSERT_NE(nullptr, value);
        const std::string secret = value;
        EXPECT_EQ(20u, secret.size()) << secret;
        EXPECT_EQ(std::string::npos, secret.find_first_not_of("abcdefghijklmnopqrstuvwxyz")) << secret;
        seen.insert(secret);
    }
    // Within one second, unlike secrets seeded from the clock.
    EXPECT_EQ(5u, seen.size());
    ::unsetenv("WEB_SECRET");
}

} // namespace
