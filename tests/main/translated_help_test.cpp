#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "common/messages.h"
#include "support/installer_run.h"

namespace {

const char* const languages[] = {"ja_JP", "nl_NL", "ru_RU", "zh_CN", "zh_TW", "pl_PL"};

// The program takes its catalogue from the system locale, which must exist:
// the locales are built for the run, into the directory that becomes /tmp.
TEST(TranslatedHelp, EachLanguagePrintsItsOwnHelp)
{
    if (!test::InstallerRun::available())
        GTEST_SKIP() << "needs a private mount namespace (root)";
    test::InstallerRun installer;
    for (const char* language : languages) {
        const std::string command = "mkdir -p " + installer.tmpFile("locales") + " && localedef -i " +
                                    std::string(language) + " -f UTF-8 " +
                                    installer.tmpFile(std::string("locales/") + language + ".UTF-8") +
                                    " >/dev/null 2>&1";
        // The locales package (scripts/install-deps) holds the definitions.
        ASSERT_EQ(0, std::system(command.c_str())) << "localedef cannot build " << language;
    }

    std::string previous;
    for (const char* language : languages) {
        const std::string locale = std::string(language) + ".UTF-8";
        Messages::setLocale(locale);
        const std::string expected =
            Messages::getMessage("usage10") + Messages::getMessage("usage20") + Messages::getMessage("usage30");
        const auto help = installer.run("--help", "LOCPATH=/tmp/locales LANG=" + locale);
        EXPECT_EQ(0, help.status) << language << "\n" << help.err;
        EXPECT_EQ(expected, help.out) << language;
        // A catalogue that fell back to English would pass the comparison only
        // if the table itself were English.
        Messages::setLocale("en_US");
        EXPECT_NE(Messages::getMessage("usage10"), help.out.substr(0, Messages::getMessage("usage10").size()))
            << language;
        EXPECT_NE(previous, help.out) << language;
        previous = help.out;
    }
    Messages::setLocale("en_US");
}

} // namespace
