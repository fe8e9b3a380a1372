#ifndef BRIM_TESTS_SUPPORT_BROWSER_CHECK_H
#define BRIM_TESTS_SUPPORT_BROWSER_CHECK_H

#include <cstdlib>
#include <string>

#include <boost/filesystem.hpp>
#include <unistd.h>

namespace test {

// Why Chromium cannot be driven here, with playwright-core expected in
// `playwrightCore`; empty when it can.
inline std::string missingBrowser(const std::string& playwrightCore)
{
    if (std::system("command -v node >/dev/null 2>&1") != 0)
        return "node is not installed";
    if (::access("/usr/bin/chromium", X_OK) != 0)
        return "/usr/bin/chromium is not installed";
    if (!boost::filesystem::exists(playwrightCore + "/package.json"))
        return "playwright-core is not installed in " + playwrightCore + " (scripts/test installs it with npm)";
    return std::string();
}

// A run without the browser tests is the operator's explicit choice
// (BRIM_SKIP_BROWSER_TESTS=1); otherwise a missing browser fails them, so that
// a green run always means the pages were tried.
inline bool browserTestsOptedOut()
{
    const char* skip = std::getenv("BRIM_SKIP_BROWSER_TESTS");
    return skip && std::string(skip) == "1";
}

inline std::string browserFailureText(const std::string& missing)
{
    return "the browser tests cannot run: " + missing +
           " (set BRIM_SKIP_BROWSER_TESTS=1 to run without them)";
}

} // namespace test

// Skips the test when the operator opted out, fails it otherwise, whenever the
// browser is missing.
#define BRIM_REQUIRE_BROWSER(playwrightCore)                                     \
    do {                                                                         \
        const std::string brimMissing = test::missingBrowser(playwrightCore);    \
        if (!brimMissing.empty()) {                                              \
            if (test::browserTestsOptedOut())                                    \
                GTEST_SKIP() << brimMissing << " (BRIM_SKIP_BROWSER_TESTS=1)";   \
            FAIL() << test::browserFailureText(brimMissing);                     \
        }                                                                        \
    } while (false)

#endif
