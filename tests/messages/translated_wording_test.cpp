#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <string>
#include <vector>

#include <boost/format.hpp>

#include "common/messages.h"

// Faults of wording that the table checker cannot see: a value put where the
// sentence names the other one, a term the language's vocabulary does not use.
namespace {

msgcat::map_t table(void (*load)(msgcat::map_t&))
{
    msgcat::map_t texts;
    load(texts);
    return texts;
}

std::string formatted(const std::string& text, const std::vector<std::string>& args)
{
    boost::format f(text);
    for (const std::string& arg : args)
        f % arg;
    return f.str();
}

} // namespace

// Each value lands next to the words that name it, in the order the caller passes them.
TEST(TranslatedWordingTest, ValuesStandWhereTheSentenceNamesThem)
{
    struct Case {
        const char* locale;
        const char* id;
        std::vector<std::string> args;
        const char* expected;
    };
    const Case cases[] = {
        {"zh_TW.UTF-8", "err_misheaders", {"products.inf3", "headers.db"},
         "產品設定檔(products.inf3)中列出的某個程式包未在程式包標頭檔案(headers.db)中找到。"},
        {"zh_CN.UTF-8", "err_misheaders", {"products.inf3", "headers.db"},
         "产品配置文件(products.inf3)中列出的某个程序包未在程序包头文件(headers.db)中找到。"},
        {"ru_RU.UTF-8", "err_misheaders", {"products.inf3", "headers.db"},
         "Пакет, указанный в конфигурационном файле продукта (products.inf3), не найден в файле заголовков "
         "пакетов (headers.db)."},
    };
    for (const Case& c : cases) {
        Messages::messages_rep catalogue(c.locale);
        EXPECT_EQ(c.expected, formatted(catalogue.getMessage(c.id), c.args)) << c.locale << " " << c.id;
    }
}

// The new build is what was released while the installer worked, not
// something the installer released.
TEST(TranslatedWordingTest, NewBuildNoticeNamesWhoReleasedIt)
{
    EXPECT_EQ("注意：在 Brimcore 安装程序安装程序包期间，发布了新的产品内部版本。\n您要安装它吗？",
              Messages::messages_rep("zh_CN.UTF-8").getMessage("install_again"));
    EXPECT_EQ("注意：在 Brimcore 安裝程式安裝程式包期間，發佈了新的產品內部版本。\n您想要安裝它嗎？",
              Messages::messages_rep("zh_TW.UTF-8").getMessage("install_again"));
}

// Traditional Chinese calls a ports snapshot 截圖 in the web label alone; a
// console text says 快照.
TEST(TranslatedWordingTest, TraditionalChineseSnapshotTerms)
{
    for (auto load : {msgcat::load_zh_TW_main, msgcat::load_zh_TW_errors})
        for (const auto& row : table(load))
            EXPECT_EQ(std::string::npos, row.second.find("截圖")) << row.first << ": " << row.second;
    const std::string console = table(msgcat::load_zh_TW_main).at("ports_dont_touch");
    EXPECT_NE(std::string::npos, console.find("連接埠快照")) << console;
    EXPECT_EQ("使用連接埠截圖", table(msgcat::load_zh_TW_web).at("web_ports_snapshot"));
}

// Polish says "podnoszenie parametrów" for upgrading; "aktualizacja" is an update.
// Texts that speak of both (the help pages) are left to the eye.
TEST(TranslatedWordingTest, PolishUpgradeIsNotAnUpdate)
{
    // "upgrade" as a word of its own: not portupgrade, an option name or the
    // attribute upgrade_allowed_from.
    const std::regex upgrade("(^|[^A-Za-z_-])[Uu]pgrad(e|ed|ing)(?![A-Za-z_])");
    const std::regex update("[Uu]pdat");
    const struct {
        void (*english)(msgcat::map_t&);
        void (*polish)(msgcat::map_t&);
    } areas[] = {{msgcat::load_en_US_main, msgcat::load_pl_PL_main},
                 {msgcat::load_en_US_web, msgcat::load_pl_PL_web},
                 {msgcat::load_en_US_errors, msgcat::load_pl_PL_errors}};
    int upgrades = 0;
    for (const auto& area : areas) {
        const msgcat::map_t english = table(area.english);
        for (const auto& row : table(area.polish)) {
            const auto e = english.find(row.first);
            if (e == english.end() || !std::regex_search(e->second, upgrade) || std::regex_search(e->second, update))
                continue;
            ++upgrades;
            EXPECT_EQ(std::string::npos, row.second.find("aktualiz")) << row.first << ": " << row.second;
            EXPECT_EQ(std::string::npos, row.second.find("Aktualiz")) << row.first << ": " << row.second;
        }
    }
    EXPECT_GT(upgrades, 10);

    Messages::messages_rep polish("pl_PL.UTF-8");
    for (const char* id : {"error_sys_broken", "web_products_installed_success"}) {
        std::string text = polish.getMessage(id);
        std::replace(text.begin(), text.end(), '\n', ' ');
        EXPECT_NE(std::string::npos, text.find("podnoszenie parametrów")) << id << ": " << text;
    }
}

// The operator types the command as it stands, whatever the language, and
// learns which packages wait for it.
TEST(TranslatedWordingTest, InterruptedDpkgTextKeepsTheCommandVerbatim)
{
    for (auto load : {msgcat::load_en_US_errors, msgcat::load_ja_JP_errors, msgcat::load_nl_NL_errors,
                      msgcat::load_ru_RU_errors, msgcat::load_zh_CN_errors, msgcat::load_zh_TW_errors,
                      msgcat::load_pl_PL_errors}) {
        const std::string text = table(load).at("err_dpkg_interrupted");
        EXPECT_NE(std::string::npos, text.find("'dpkg --configure -a'")) << text;
        const std::string shown = formatted(text, {"plumwick-core, plumwick-web"});
        EXPECT_NE(std::string::npos, shown.find("plumwick-core, plumwick-web")) << shown;
    }
}

// The texts of an interrupted run name a release and the package tool's objects
// with the terms the rest of each table uses.
TEST(TranslatedWordingTest, InterruptedRunTextsUseTheTablesTerms)
{
    struct Case {
        void (*load)(msgcat::map_t&);
        const char* idPrefix;
        const char* term;  // some row of the prefix says this
        const char* stray; // and none says this outside the term (a bare 版本 where 发行版本 belongs)
    };
    const Case cases[] = {
        {msgcat::load_zh_CN_main, "interrupted_step_packages", "程序包", "软件包"},
        {msgcat::load_zh_TW_main, "interrupted_step_packages", "程式包", "套件"},
        {msgcat::load_zh_CN_main, "interrupted_run_", "发行版本", "版本"},
        {msgcat::load_zh_CN_main, "unfinished_run_", "发行版本", "版本"},
        {msgcat::load_zh_TW_main, "interrupted_run_", "發行版本", "版本"},
        {msgcat::load_zh_TW_main, "unfinished_run_", "發行版本", "版本"},
        {msgcat::load_pl_PL_main, "interrupted_run_", "wersję publikacji", "wydani"},
        {msgcat::load_pl_PL_main, "unfinished_run_", "wersji publikacji", "wydani"},
        {msgcat::load_ru_RU_errors, "err_zypper_repo_not_added", "репозиторий", "хранилище"},
    };
    for (const Case& c : cases) {
        const std::string prefix = c.idPrefix, term = c.term;
        bool termSeen = false;
        for (const auto& row : table(c.load)) {
            if (row.first.compare(0, prefix.size(), prefix) != 0)
                continue;
            std::string rest = row.second;
            for (std::size_t at; (at = rest.find(term)) != std::string::npos;) {
                rest.erase(at, term.size());
                termSeen = true;
            }
            EXPECT_EQ(std::string::npos, rest.find(c.stray)) << row.first << ": " << row.second;
        }
        EXPECT_TRUE(termSeen) << prefix << " never says " << term;
    }
}
