#include "common/upward_hook.h"

#include <gtest/gtest.h>

#include <string>

TEST(UpwardHookTest, FallbackUntilInstalledAndAfterReset)
{
    UpwardHook<std::string(const std::string&)> hook([](const std::string& text) { return "low:" + text; });
    EXPECT_FALSE(hook.isInstalled());
    EXPECT_EQ("low:a", hook("a"));

    hook.install([](const std::string& text) { return "high:" + text; });
    EXPECT_TRUE(hook.isInstalled());
    EXPECT_EQ("high:a", hook("a"));

    hook.install(nullptr);
    EXPECT_FALSE(hook.isInstalled());
    EXPECT_EQ("low:a", hook("a"));
}

TEST(UpwardHookTest, ExceptionsOfTheInstalledFunctionReachTheCaller)
{
    UpwardHook<void(int)> hook([](int) {});
    hook.install([](int value) { throw value; });
    EXPECT_THROW(hook(7), int);
}
