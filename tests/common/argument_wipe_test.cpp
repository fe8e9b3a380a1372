#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/argument_wipe.h"

namespace {

// The words after the wipe, from a writable copy laid out as the kernel lays
// out argv: one block, each word ended by a NUL.
std::vector<std::string> wiped(const std::vector<std::string>& words)
{
    std::string block;
    for (const std::string& word : words)
        block += word + '\0';
    std::vector<char*> argv;
    for (std::string::size_type at = 0; at < block.size(); at += std::string(&block[at]).size() + 1)
        argv.push_back(&block[at]);
    argv.push_back(nullptr);
    wipeCommandLineSecrets(static_cast<int>(words.size()), argv.data());
    std::vector<std::string> out;
    for (std::string::size_type at = 0; at < block.size(); at += std::string(&block[at]).size() + 1)
        out.push_back(&block[at]);
    return out;
}

TEST(ArgumentWipe, SecretsAreOverwrittenInPlaceAndNothingElse)
{
    struct Case {
        std::vector<std::string> words;
        std::vector<std::string> after;
    } const cases[] = {
        {{"p", "--proxy-password", "s3cret", "--debug"}, {"p", "--proxy-password", "******", "--debug"}},
        {{"p", "--proxy-password=s3cret"}, {"p", "--proxy-password=******"}},
        {{"p", "--proxy-p", "s3cret"}, {"p", "--proxy-p", "******"}},
        {{"p", "--Proxy-Password=s3cret"}, {"p", "--Proxy-Password=******"}},
        {{"p", "--proxy-password="}, {"p", "--proxy-password="}},
        {{"p", "--set-option", "admin_pw=s3cret"}, {"p", "--set-option", "admin_pw=******"}},
        {{"p", "--set-o= key = s3"}, {"p", "--set-o= key =***"}},
        {{"p", "--set-option", "\"key\"=s3"}, {"p", "--set-option", "********"}},
        {{"p", "--source", "http://admin:s3cret@host/dist/"}, {"p", "--source", "http://admin:******@host/dist/"}},
        {{"p", "--source=https://u:p@ss@h/x"}, {"p", "--source=https://u:****@h/x"}},
        {{"p", "--check-updates", "ftp://a:b@h/ and http://c:dd@g/"},
         {"p", "--check-updates", "ftp://a:********************@g/"}},
        {{"p", "--source", "joe2:NoSch3me@h:8765/"}, {"p", "--source", "joe2:********@h:8765/"}},
        {{"p", "--source", "http://a:One1@h/", "--source=b:Two2@[::1]/"},
         {"p", "--source", "http://a:****@h/", "--source=b:****@[::1]/"}},
        {{"p", "--source", "http://joe:s3#Hq7c@h/"}, {"p", "--source", "http://joe:*******@h/"}},
        {{"p", "--source", "http://joe:s3 Bl7@h/"}, {"p", "--source", "http://joe:******@h/"}},
        {{"p", "--proxy-password", "http://u:pw@h"}, {"p", "--proxy-password", "*************"}},
        {{"p", "--", "--proxy-password", "x", "ftp://u:s3@h"}, {"p", "--", "--proxy-password", "x", "ftp://u:**@h"}},
        {{"p", "--proxy-user", "me", "--proxy-port", "3128", "--debug"},
         {"p", "--proxy-user", "me", "--proxy-port", "3128", "--debug"}},
        {{"p", "--proxy-password"}, {"p", "--proxy-password"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(wiped(c.words), c.after) << c.words.back();
}

} // namespace
