#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include <boost/format.hpp>

#include "common/messages.h"
#include "support/log_capture.h"

namespace {

struct Language {
    const char* locale;
    void (*main)(msgcat::map_t&);
    void (*web)(msgcat::map_t&);
    void (*errors)(msgcat::map_t&);
};

const Language english = {"en_US.UTF-8", msgcat::load_en_US_main, msgcat::load_en_US_web, msgcat::load_en_US_errors};

const std::vector<Language>& translations()
{
    static const std::vector<Language> all = {
        {"de_DE.UTF-8", msgcat::load_de_DE_main, msgcat::load_de_DE_web, msgcat::load_de_DE_errors},
        {"es_ES.UTF-8", msgcat::load_es_ES_main, msgcat::load_es_ES_web, msgcat::load_es_ES_errors},
        {"fr_FR.UTF-8", msgcat::load_fr_FR_main, msgcat::load_fr_FR_web, msgcat::load_fr_FR_errors},
        {"it_IT.UTF-8", msgcat::load_it_IT_main, msgcat::load_it_IT_web, msgcat::load_it_IT_errors},
        {"ja_JP.UTF-8", msgcat::load_ja_JP_main, msgcat::load_ja_JP_web, msgcat::load_ja_JP_errors},
        {"nl_NL.UTF-8", msgcat::load_nl_NL_main, msgcat::load_nl_NL_web, msgcat::load_nl_NL_errors},
        {"ru_RU.UTF-8", msgcat::load_ru_RU_main, msgcat::load_ru_RU_web, msgcat::load_ru_RU_errors},
        {"zh_CN.UTF-8", msgcat::load_zh_CN_main, msgcat::load_zh_CN_web, msgcat::load_zh_CN_errors},
        {"zh_TW.UTF-8", msgcat::load_zh_TW_main, msgcat::load_zh_TW_web, msgcat::load_zh_TW_errors},
        {"pl_PL.UTF-8", msgcat::load_pl_PL_main, msgcat::load_pl_PL_web, msgcat::load_pl_PL_errors},
    };
    return all;
}

msgcat::map_t table(void (*load)(msgcat::map_t&))
{
    msgcat::map_t texts;
    load(texts);
    return texts;
}

const msgcat::map_t& englishTexts()
{
    static const msgcat::map_t texts = Messages::messages_rep("en_US").messages;
    return texts;
}

// Ids the program looks up that only the English table carries.
const char* const englishOnly[] = {"web_components_uninstall_not_supported", "err_comp_sel_opts_conflict",
                                   "err_comp_uninstall_not_supported"};

// What the Polish tables leave out on purpose.
const char* const polishGaps[] = {
    "components_install_also", "components_install_remove_them", "components_remove_also",
    "components_toggle_also", "components_unmark_also", "press_enter_to_exit", "web_add_remove_components",
    "web_add_remove_components_rem", "web_components_deps_remove_intro1", "web_components_deps_remove_intro2",
    "web_components_deps_remove_outtro", "web_components_dropdown_delete",
    "web_components_dropdown_do_not_install", "web_components_dropdown_leave_installed",
    "web_components_dropdown_to_install", "web_components_group_hint_selected", "web_components_to_be_installed",
    "web_components_to_be_removed", "err_comprem_required", "err_exec_execfail", "err_param_invalid"};

TEST(TranslatedCatalogueTest, LookupEdgeCases)
{
    struct Case {
        std::string locale;
        std::string id;
        std::string expected;
    };
    std::vector<Case> cases;
    for (const char* id : polishGaps)
        cases.push_back({"pl_PL.UTF-8", id, englishTexts().at(id)});
    cases.push_back({"pl_PL.UTF-8", "web_ac_cancel_confirm",
                     "Dodawanie komponentów nie zostało ukończone. Anulować pomimo to?"});
    // Set twice in the Polish errors table, to one text.
    cases.push_back({"pl_PL.UTF-8", "err_unpack_noports", "Plik archiwum portów %s nie zawiera katalogu 'ports'."});
    for (const Language& language : translations()) {
        for (const char* id : englishOnly)
            cases.push_back({language.locale, id, englishTexts().at(id)});
        // Present in the main and the errors table: the later area wins. The
        // unfinished tables carry it in neither and keep the English errors text.
        const msgcat::map_t errors = table(language.errors);
        const auto rcParam = errors.find("err_rc_param");
        cases.push_back({language.locale, "err_rc_param",
                         rcParam != errors.end() ? rcParam->second : table(english.errors).at("err_rc_param")});
        cases.push_back({language.locale, "web_components_deps_intro2", ""});
    }
    cases.push_back({"en_US.UTF-8", "err_rc_param", table(english.errors).at("err_rc_param")});
    cases.push_back({"zh_CN.UTF-8", "err_rc_param", "参数名必须以字母开始。"});

    for (const Case& c : cases) {
        test::LogCapture log(3);
        Messages::messages_rep catalogue(c.locale);
        EXPECT_EQ(c.expected, catalogue.getMessage(c.id.c_str())) << c.locale << " " << c.id;
        EXPECT_EQ("", log.text()) << c.locale << " " << c.id;
    }
}

// The catalogue's names are exact: a spelling the system's locale tools would
// accept still loads nothing over English.
TEST(TranslatedCatalogueTest, NearMissLocaleNamesGiveEnglish)
{
    for (const char* name : {"zh_CN.utf8", "ZH_CN.UTF-8", "zh_CN", "zh_cn.UTF-8", "pl_PL.UTF-8 ", "ja_JP.UTF8"}) {
        test::LogCapture log(1);
        Messages::messages_rep catalogue(name);
        EXPECT_EQ("en_US", catalogue.name) << name;
        EXPECT_TRUE(catalogue.messages == englishTexts()) << name;
        EXPECT_NE(std::string::npos, log.text().find("is not supported")) << name;
    }
}

TEST(TranslatedCatalogueTest, BuildingAgainGivesTheSameMap)
{
    for (const Language& language : translations()) {
        Messages::messages_rep first(language.locale);
        Messages::messages_rep second(language.locale);
        EXPECT_TRUE(first.messages == second.messages) << language.locale;
        EXPECT_EQ(first.messages.size(), englishTexts().size()) << language.locale << " has ids English lacks";
    }
}

TEST(TranslatedCatalogueTest, ChangingLanguageKeepsNothingOfTheFirst)
{
    test::LogCapture log(2);
    Messages::setLocale("zh_TW.UTF-8");
    ASSERT_EQ(Messages::getMessage("Quillmate"), "Brimcore 安裝程式");
    Messages::setLocale("ru_RU.UTF-8");
    const Messages::messages_rep russian("ru_RU.UTF-8");
    for (const auto& entry : englishTexts())
        EXPECT_EQ(russian.messages.at(entry.first), Messages::getMessage(entry.first.c_str())) << entry.first;
    Messages::setLocale("en_US");
}

// Every text with directives survives Boost.Format, checks on, with the
// arguments its English text takes, and shows each of them in order.
TEST(TranslatedCatalogueTest, EveryTranslationFormatsWithTheEnglishArguments)
{
    const std::regex directive("%(\\.2f|s)");
    for (const Language& language : translations()) {
        const Messages::messages_rep catalogue(language.locale);
        int formatted = 0;
        for (const auto& entry : englishTexts()) {
            std::vector<bool> numbers;
            for (std::sregex_iterator it(entry.second.begin(), entry.second.end(), directive), end; it != end; ++it)
                numbers.push_back(it->str() == "%.2f");
            if (numbers.empty())
                continue;
            const std::string& text = catalogue.messages.at(entry.first);
            std::vector<std::string> shown;
            std::string result;
            try {
                boost::format f(text);
                for (std::size_t i = 0; i < numbers.size(); ++i) {
                    if (numbers[i]) {
                        f % (1000.25 + static_cast<double>(i));
                        shown.push_back(std::to_string(1000 + i) + ".25");
                    } else {
                        f % ("<arg" + std::to_string(i) + ">");
                        shown.push_back("<arg" + std::to_string(i) + ">");
                    }
                }
                result = f.str();
            } catch (const boost::io::format_error& e) {
                ADD_FAILURE() << language.locale << " " << entry.first << ": " << e.what() << "\n" << text;
                continue;
            }
            std::string::size_type at = 0;
            for (const std::string& argument : shown) {
                at = result.find(argument, at);
                if (at == std::string::npos) {
                    ADD_FAILURE() << language.locale << " " << entry.first << " lost " << argument << ": " << result;
                    break;
                }
                at += argument.size();
            }
            ++formatted;
        }
        EXPECT_GT(formatted, 50) << language.locale;
    }
}

} // namespace
