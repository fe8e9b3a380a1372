#include <gtest/gtest.h>

#include <string>

#include "common/messages.h"

namespace {

// The help entry of `option`: from its name to the blank line after it.
std::string helpEntry(const std::string& option)
{
    const std::string help =
        Messages::getMessage("usage10") + Messages::getMessage("usage20") + Messages::getMessage("usage30");
    const std::string::size_type start = help.find("    " + option + " ");
    if (start == std::string::npos)
        return "";
    return help.substr(start, help.find("\n\n", start) - start);
}

// --no-daemon only keeps an installation with XML output in the foreground; the
// status server is started by every batch run whatever it says.
TEST(Usage, NoDaemonSaysWhatItDoes)
{
    Messages::setLocale("en_US");
    const std::string entry = helpEntry("--no-daemon");
    EXPECT_NE(entry.find("foreground"), std::string::npos) << entry;
    EXPECT_EQ(entry.find("status service"), std::string::npos) << entry;
}

} // namespace
