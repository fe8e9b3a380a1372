#include <gtest/gtest.h>

#include <pwd.h>
#include <unistd.h>

#include "common/home_dir.h"
#include "support/log_capture.h"

namespace {

TEST(FileopsHomeDir, IsThePasswordEntryAndLookedUpOnce)
{
    const struct passwd* own = getpwuid(geteuid());
    ASSERT_NE(own, nullptr);
    const std::string expected = own->pw_dir;

    test::LogCapture log(3);
    EXPECT_EQ(get_home_dir(), expected);
    const std::string first = log.text();
    // Another test of this program may have filled the cache already.
    if (!first.empty()) {
        EXPECT_EQ(first.find("DEBUG: get_home_dir: myUID=" + std::to_string(geteuid()) + "\n"), 0u) << first;
        EXPECT_NE(first.find("DEBUG: get_home_dir: passwdLine not NULL, get value " + expected + "\n"),
                  std::string::npos);
        EXPECT_NE(first.find("DEBUG: get_home_dir: return " + expected + "\n"), std::string::npos);
    }
    EXPECT_EQ(get_home_dir(), expected);
    EXPECT_EQ(log.text(), first) << "the second call must use the cache";
}

} // namespace
