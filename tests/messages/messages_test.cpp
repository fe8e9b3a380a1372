#include <gtest/gtest.h>

#include <cstdio>
#include <regex>
#include <set>

#include "common/messages.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

namespace {

// Locales built for the tests alone, found through LOCPATH. A ctest run builds
// them once, before these tests (build_test_locales.sh); a program started by
// hand builds its own.
class LocaleDir {
public:
    LocaleDir()
    {
        if (complete(TEST_LOCALES)) {
            path = TEST_LOCALES;
            return;
        }
        path = own_.path();
        for (const char* name : {"de_DE", "fr_FR"}) {
            std::string cmd = std::string("localedef -i ") + name + " -f UTF-8 " + own_.file(name) + ".UTF-8";
            available = available && std::system((cmd + " >/dev/null 2>&1").c_str()) == 0;
        }
        // The same locale under a spelling the catalogue does not accept.
        available = available && std::system(("cp -r " + own_.file("de_DE.UTF-8") + " " + own_.file("de_DE.utf8")).c_str()) == 0;
    }
    std::string path;
    bool available = true;

private:
    static bool complete(const std::string& dir)
    {
        for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8"})
            if (!boost::filesystem::is_directory(dir + "/" + name))
                return false;
        return true;
    }
    test::TempDir own_;
};

struct ProbeResult {
    std::string out;
    std::string log;
};

ProbeResult probe(const std::string& env, const std::string& ids)
{
    test::TempDir tmp;
    const char* lsan = getenv("LSAN_OPTIONS");
    std::string cmd = "env -i " + (lsan ? "LSAN_OPTIONS=" + std::string(lsan) + " " : std::string()) + env +
                      " " MESSAGE_PROBE " " + ids + " 2>" + tmp.file("log");
    ProbeResult result;
    FILE* f = popen(cmd.c_str(), "r");
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0)
        result.out.append(buf, n);
    pclose(f);
    result.log = tmp.read("log");
    return result;
}

const LocaleDir& locales()
{
    static LocaleDir dir;
    return dir;
}

TEST(MessagesEnvironmentTest, LocaleChoiceFromTheEnvironment)
{
    // The locales package (scripts/install-deps) holds the definitions.
    ASSERT_TRUE(locales().available) << "localedef cannot build the test locales";
    const std::string locpath = "LOCPATH=" + locales().path;
    const std::string unsupported = "Warning: Locale  is not supported, used en_US.";
    const struct {
        std::string env;
        std::string locale;
        std::string logged; // a line the log must hold
    } cases[] = {
        {locpath + " LANG=de_DE.UTF-8", "de_DE.UTF-8", "Environment locale name is 'de_DE.UTF-8'"},
        {locpath + " LANG=de_DE.UTF-8 LC_ALL=C", "C", "Environment locale name is 'C'"},
        {locpath + " LC_ALL=POSIX", "C", "Environment locale name is 'C'"},
        {locpath + " LANG=de_DE.utf8", "en_US", "Warning: Locale de_DE.utf8 is not supported, used en_US."},
        {locpath + " LANG=de_DE.UTF-8 LC_MESSAGES=fr_FR.UTF-8", "en_US", "LC_MESSAGES=fr_FR.UTF-8;"},
        {locpath + " LANG=xx_XX.UTF-8", "en_US", "Can't create locale object, check your locale settings.\n"
                                                 "Quillmate will use en_US locale.\n" + unsupported},
        {"", "C", "Environment locale name is 'C'"},
    };
    for (const auto& c : cases) {
        ProbeResult r = probe(c.env, "Quillmate");
        EXPECT_EQ(r.out.substr(0, r.out.find('\n')), c.locale) << c.env;
        EXPECT_NE(r.log.find(c.logged), std::string::npos) << c.env << "\n" << r.log;
    }
}

TEST(MessagesEnvironmentTest, GermanEnvironmentGivesGermanTexts)
{
    // The locales package (scripts/install-deps) holds the definitions.
    ASSERT_TRUE(locales().available) << "localedef cannot build the test locales";
    ProbeResult german = probe("LOCPATH=" + locales().path + " LANG=de_DE.UTF-8", "user_canceled");
    ProbeResult english = probe("LANG=C", "user_canceled");
    EXPECT_EQ(english.out, "C\nInterrupted by user\n");
    EXPECT_NE(german.out, "de_DE.UTF-8\nInterrupted by user\n");
    EXPECT_EQ(german.out.substr(0, 12), "de_DE.UTF-8\n");
}

TEST(MessagesEnvironmentTest, UnsupportedNameListsTheSupportedLocales)
{
    ProbeResult r = probe("LC_ALL=C.UTF-8", "Quillmate");
    EXPECT_EQ(r.out.substr(0, r.out.find('\n')), "en_US");
    EXPECT_NE(r.log.find("Supported non-english locales are: en_US.UTF-8 de_DE.UTF-8 es_ES.UTF-8 fr_FR.UTF-8 "
                         "it_IT.UTF-8 ja_JP.UTF-8 nl_NL.UTF-8 ru_RU.UTF-8 zh_CN.UTF-8 zh_TW.UTF-8 pl_PL.UTF-8 \n"),
              std::string::npos)
        << r.log;
}

TEST(MessagesTest, SetLocaleNormalisesTheName)
{
    const struct {
        const char* asked;
        const char* locale;
    } cases[] = {{"de_DE", "de_DE.UTF-8"}, {"de-DE", "de_DE.UTF-8"}, {"fr_FR.UTF-8", "fr_FR.UTF-8"},
                 {"en_US", "en_US.UTF-8"}, {"xx", "en_US"},             {"ja_JP.utf8", "en_US"},
                 {"", "en_US"},           {"C", "en_US"}};
    for (const auto& c : cases) {
        test::LogCapture log(2);
        Messages::setLocale(c.asked);
        EXPECT_EQ(Messages::getLocale(), c.locale) << c.asked;
    }
    test::LogCapture log(2);
    Messages::setLocale("de-DE");
    EXPECT_NE(log.text().find("Messages::setLocale: try to create object for locale: de-DE.UTF-8\n"),
              std::string::npos);
    Messages::setLocale("en_US");
}

TEST(MessagesTest, UnknownIdIsWarnedOncePerCatalogue)
{
    Messages::setLocale("en_US");
    test::LogCapture log(1);
    EXPECT_EQ(Messages::getMessage("no_such_id"), "no_such_id_(non_localized)");
    EXPECT_EQ(Messages::getMessage("no_such_id"), "no_such_id_(non_localized)");
    EXPECT_EQ(log.text(), "Warning: unlocalized key no_such_id\n");

    Messages::setLocale("en_US");
    log.clear();
    EXPECT_EQ(Messages::getMessage("no_such_id"), "no_such_id_(non_localized)");
    EXPECT_EQ(log.text(), "Warning: unlocalized key no_such_id\n");
}

TEST(MessagesTest, TranslationFallsBackToEnglishPerId)
{
    Messages::setLocale("en_US");
    const std::string english = Messages::getMessage("err_exec_pipefail");
    Messages::setLocale("de_DE");
    EXPECT_EQ(Messages::getMessage("err_exec_pipefail"), english);
    EXPECT_NE(Messages::getMessage("user_canceled"), "Interrupted by user");
    Messages::setLocale("es_ES");
    EXPECT_NE(Messages::getMessage("user_canceled"), "Interrupted by user");
    Messages::setLocale("en_US");
    EXPECT_EQ(Messages::getMessage("user_canceled"), "Interrupted by user");
}

TEST(MessagesTest, FormattingFillsDirectivesInOrder)
{
    Messages::setLocale("en_US");
    EXPECT_EQ(formatMessage("err_bad_regexp", "a(", "unbalanced"),
              "Unable to compile the regular expression 'a(': unbalanced");
    // A text whose directives do not fit still shows every argument.
    test::LogCapture log(1);
    EXPECT_EQ(formatMessage("no_such_format_id", "x", 3), "no_such_format_id_(non_localized) [x, 3]");
}

// Every translated text carries the directives of its English text, in order,
// and every text survives formatting with as many arguments as it has directives.
TEST(MessagesTest, TranslationsKeepTheEnglishDirectives)
{
    const std::regex directive("%(\\.2f|s)|%");
    auto directives = [&](const std::string& text) {
        std::string found;
        for (std::sregex_iterator it(text.begin(), text.end(), directive), end; it != end; ++it)
            found += it->str() + " ";
        return found;
    };
    msgcat::map_t english;
    msgcat::load_en_US_main(english);
    msgcat::load_en_US_web(english);
    msgcat::load_en_US_errors(english);
    for (const auto& entry : english) {
        boost::format f(entry.second);
        EXPECT_NO_THROW({
            for (int i = 0; i < f.expected_args(); ++i)
                f % "x";
            (void)f.str();
        }) << entry.first;
    }

    const std::vector<void (*)(msgcat::map_t&)> tables = {
        msgcat::load_de_DE_main, msgcat::load_de_DE_web, msgcat::load_de_DE_errors, msgcat::load_es_ES_main,
        msgcat::load_es_ES_web,  msgcat::load_es_ES_errors, msgcat::load_fr_FR_main, msgcat::load_fr_FR_web,
        msgcat::load_fr_FR_errors, msgcat::load_it_IT_main, msgcat::load_it_IT_web, msgcat::load_it_IT_errors,
        msgcat::load_ja_JP_main, msgcat::load_ja_JP_web, msgcat::load_ja_JP_errors, msgcat::load_nl_NL_main,
        msgcat::load_nl_NL_web,  msgcat::load_nl_NL_errors, msgcat::load_ru_RU_main, msgcat::load_ru_RU_web,
        msgcat::load_ru_RU_errors, msgcat::load_zh_CN_main, msgcat::load_zh_CN_web, msgcat::load_zh_CN_errors,
        msgcat::load_zh_TW_main, msgcat::load_zh_TW_web, msgcat::load_zh_TW_errors, msgcat::load_pl_PL_main,
        msgcat::load_pl_PL_web,  msgcat::load_pl_PL_errors};
    for (auto load : tables) {
        msgcat::map_t translated;
        load(translated);
        for (const auto& entry : translated) {
            ASSERT_TRUE(english.count(entry.first)) << entry.first << " has no English text";
            EXPECT_EQ(directives(entry.second), directives(english[entry.first])) << entry.first;
        }
    }
}

} // namespace
