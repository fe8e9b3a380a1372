#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "common/messages.h"
#include "support/log_capture.h"

namespace {

typedef std::vector<std::pair<std::string, std::string> > LanguageList;

TEST(LanguageListTest, ElevenLanguagesInDisplayOrder)
{
    const LanguageList expected = {{"en_US", "English"}, {"de_DE", "German"},     {"es_ES", "Spanish"},
                                   {"fr_FR", "French"},  {"it_IT", "Italian"},    {"ja_JP", "Japanese"},
                                   {"nl_NL", "Dutch"},   {"ru_RU", "Russian"},    {"zh_CN", "Chinese"},
                                   {"zh_TW", "Chinese TW"}, {"pl_PL", "Polish"}};
    EXPECT_EQ(expected, Messages::getLanguageList());
    EXPECT_EQ(expected, Messages::getLanguageList());
}

// Each code must select its own catalogue; one the catalogue does not know
// would fall back to English under the name "en_US".
TEST(LanguageListTest, EveryCodeSelectsItsCatalogue)
{
    test::LogCapture log(2);
    for (const auto& language : Messages::getLanguageList()) {
        Messages::setLocale(language.first);
        EXPECT_EQ(language.first + ".UTF-8", Messages::getLocale());
    }
    EXPECT_EQ(std::string::npos, log.text().find("is not supported"));
    Messages::setLocale("en_US");
}

} // namespace
