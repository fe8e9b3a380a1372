#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "configurators/zypper_login_path.h"

namespace {

// "?credentials=" came with zypper 1.0; SuSE 11.0's zypper 0.11 and a zypper
// whose version cannot be read get the repository file written by the run.
TEST(ZypperLoginPathTest, ZypperOneAndLaterTakeTheCredentialsFileOlderOrUnknownTheOwnFile)
{
    using P = ZypperLoginPath;
    const struct {
        std::vector<std::string> output;  // of "zypper --version"
        const char* version;
        P path;
    } cases[] = {
        {{"zypper 1.14.42"}, "1.14.42", P::credentialsFile},
        {{"zypper 1.0.0"}, "1.0.0", P::credentialsFile},
        {{"zypper 1.0"}, "1.0", P::credentialsFile},
        {{"zypper 10.1"}, "10.1", P::credentialsFile},
        {{"zypper 0.11.11"}, "0.11.11", P::ownRepoFile},
        {{"zypper 0.11.6"}, "0.11.6", P::ownRepoFile},
        {{"zypper 0.99.99"}, "0.99.99", P::ownRepoFile},
        {{"Warning: something", "zypper 1.6.3"}, "1.6.3", P::credentialsFile},
        {{}, "", P::ownRepoFile},
        {{"zypper"}, "", P::ownRepoFile},
        {{"zypper version unknown"}, "", P::ownRepoFile},
        {{"rug 1.0"}, "", P::ownRepoFile},
        {{"zypper 1.14.42 extra"}, "", P::ownRepoFile},
    };
    for (const auto& c : cases) {
        const std::string version = zypperVersionFrom(c.output);
        EXPECT_EQ(version, c.version) << (c.output.empty() ? "" : c.output.back());
        EXPECT_EQ(zypperLoginPath(version) == P::credentialsFile, c.path == P::credentialsFile) << version;
    }
}

} // namespace
