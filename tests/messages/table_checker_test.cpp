#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

#include "support/temp_dir.h"

namespace {

struct CheckerRun {
    int status;
    std::string output;
};

CheckerRun runChecker(const std::string& root)
{
    CheckerRun run{-1, ""};
    FILE* f = popen((std::string(MSGCHECK) + " '" + root + "' 2>&1").c_str(), "r");
    if (!f)
        return run;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0)
        run.output.append(buf, n);
    int raw = pclose(f);
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return run;
}

// A copy of the real tables and their id lists, so each case breaks one row.
struct TableCopy {
    test::TempDir dir;

    TableCopy()
    {
        std::string cmd = std::string("cp -r '") + MESSAGE_TABLES + "/.' '" + dir.path() + "'";
        if (std::system(cmd.c_str()) != 0)
            throw std::runtime_error("cannot copy the tables");
    }

    std::string table(const std::string& locale, const std::string& area) const
    {
        return dir.path() + "/" + locale + "/" + area + ".txt";
    }

    // Replaces the row of id (or drops it when text is null); returns its line.
    int setRow(const std::string& locale, const std::string& area, const std::string& id, const char* text)
    {
        std::istringstream in(test::TempDir::readFile(table(locale, area)));
        std::string out, line;
        int lineNo = 0, found = 0;
        while (std::getline(in, line)) {
            ++lineNo;
            if (line.compare(0, id.size() + 1, id + "\t") == 0 && !found) {
                found = lineNo;
                if (text)
                    out += id + "\t" + text + "\n";
                continue;
            }
            out += line + "\n";
        }
        if (!found)
            throw std::runtime_error("no row " + id);
        dir.write(locale + "/" + area + ".txt", out);
        return found;
    }

    // Appends a row; returns its line.
    int addRow(const std::string& locale, const std::string& area, const std::string& id, const std::string& text)
    {
        std::string content = test::TempDir::readFile(table(locale, area));
        int lines = 0;
        for (char c : content)
            lines += c == '\n';
        dir.write(locale + "/" + area + ".txt", content + id + "\t" + text + "\n");
        return lines + 1;
    }
};

} // namespace

TEST(TableCheckerTest, RealTablesPass)
{
    CheckerRun run = runChecker(MESSAGE_TABLES);
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.output, "");
}

TEST(TableCheckerTest, RefusesEachBrokenRowWithFileLineAndRule)
{
    enum Change { Replace, Remove, Append };
    struct Case {
        const char* what;
        Change change;
        const char* locale;
        const char* area;
        const char* id;
        const char* text;
        const char* rule;
    };
    const Case cases[] = {
        {"missing directive", Replace, "ja_JP", "errors", "err_bad_regexp", "正規表現 '%s' をコンパイルできません", "directives"},
        {"swapped directives", Replace, "ru_RU", "main", "diskspace_page_dir_required", "%.2f: %s Mб.\\n", "directives"},
        {"stray percent", Replace, "nl_NL", "errors", "err_bad_regexp", "100% fout in '%s': %s", "directives"},
        {"percent in a partial table", Replace, "de_DE", "main", "Quillmate", "Brimcore Installer 100%", "directives"},
        {"lost #{total}", Replace, "ru_RU", "web", "web_components_group_hint_selected", "(выбрано #{selected})", "template-marks"},
        {"template mark elsewhere", Replace, "ja_JP", "web", "web_bad_login", "#{total} ログイン", "template-marks"},
        {"extra tag", Replace, "zh_CN", "web", "web_bad_login", "登录名或<b>密码</b>不正确。", "markup"},
        {"bare ampersand", Replace, "zh_TW", "web", "web_bad_login", "登入名稱 & 密碼不正確。", "markup"},
        {"markup in the page title", Replace, "ru_RU", "web", "web_caption", "<b>Brimcore</b> Installer", "markup"},
        {"apostrophe in a confirmation", Replace, "nl_NL", "web", "web_ac_cancel_confirm", "Niet klaar.\\\\nToch annuleren, 's?", "script-string"},
        {"real line break in a confirmation", Replace, "pl_PL", "web", "web_ac_cancel_confirm", "Nie zakończono.\\nAnulować?", "script-string"},
        {"backslash in a script label", Replace, "ja_JP", "web", "web_show_only_installed", "インストール済み\\\\のみ", "script-string"},
        {"invalid UTF-8", Replace, "zh_TW", "errors", "err_bad_regexp", "\xe7\x84 '%s': %s", "encoding"},
        {"overlong UTF-8", Replace, "ja_JP", "main", "Quillmate", "Brimcore \xc0\xaf", "encoding"},
        {"carriage return", Replace, "ru_RU", "main", "yesno_bottom", "Y) Да;  N) Нет\r", "encoding"},
        {"lost trailing line break", Replace, "zh_CN", "main", "diskspace_page_total_required", "总容量：%.2f Mb，可用 %.2f Mb。", "line-breaks"},
        {"changed menu letter", Replace, "ru_RU", "main", "yesno_bottom", "Д) Да;  N) Нет\\nВведите Д или N: ", "menu"},
        {"changed menu default", Replace, "zh_CN", "main", "hello_page_bottom", "N) 下一页；  Q) 取消安装\\n选择操作 [Q]: ", "menu"},
        {"translated answer words", Replace, "ru_RU", "main", "strong_yesno_bottom", "Введите \"Да\" или \"Нет\": \\n", "answer-words"},
        {"answer words swapped", Replace, "pl_PL", "main", "strong_yesno_bottom", "Wpisz No, aby odmówić, lub Yes, aby potwierdzić: \\n", "answer-words"},
        {"changed choice number", Replace, "pl_PL", "main", "source_select_source",
         "Określ lokalizację pakietów dystrybucyjnych produktu:\\n(1) Lokalne medium, (2) Oficjalny serwer aktualizacji Brimcore, (4) Inny serwer: ", "menu"},
        {"choice number in full-width parentheses", Replace, "zh_CN", "main", "source_select_source",
         "指定产品分法包位置:\\n（1）本地光盘，(2) Brimcore官方更新服务器、(3) 其他服务器: ", "menu"},
        {"lost trailing blank of a piece", Replace, "nl_NL", "main", "install_install_package", "Bezig met installatie van het pakket", "end-blanks"},
        {"lost leading blank of a piece", Replace, "pl_PL", "main", "releases_upgrade_request2", "zainstalowane.\\nCzy chcesz podnieść parametry?", "end-blanks"},
        {"lost blank before a link", Replace, "ru_RU", "web", "web_selfupgrade_autorefresh1", "Эта страница обновится.<br>При проблемах перейдите по", "end-blanks"},
        {"Russian link to another page", Replace, "ru_RU", "web", "web_releases_no_avail",
         "Выбранный источник не содержит продуктов<br> для вашей операционной системы (%s).<br><br>Вы можете проверить <a href=\"index.html\">другой источник</a>.<br>", "markup"},
        {"Russian extra tag", Replace, "ru_RU", "web", "web_releases_no_avail",
         "Выбранный источник <b>не содержит</b> продуктов<br> для вашей операционной системы (%s).<br><br>Вы можете проверить <a href=\"preferences.html\">другой источник</a>.<br>", "markup"},
        {"Russian line break as another tag", Replace, "ru_RU", "web", "web_releases_no_avail",
         "Выбранный источник не содержит продуктов<br/> для вашей операционной системы (%s).<br><br>Вы можете проверить <a href=\"preferences.html\">другой источник</a>.<br>", "markup"},
        {"prompt with its own colon", Replace, "pl_PL", "main", "source_enter_path", "Podaj ścieżkę:", "prompt"},
        {"prompt with a full-width colon", Replace, "zh_TW", "main", "proxy_enter_host", "輸入代理主機：", "prompt"},
        {"missing id", Remove, "pl_PL", "web", "web_login", nullptr, "ids"},
        {"id outside the list", Append, "de_DE", "main", "made_up_text", "Hallo", "ids"},
        {"Polish gap filled in", Append, "pl_PL", "web", "web_components_dropdown_delete", "Usuń", "ids"},
        {"English-only id translated", Append, "ja_JP", "errors", "err_comp_sel_opts_conflict", "競合", "ids"},
        {"id twice", Append, "zh_CN", "errors", "err_bad_regexp", "无法编译正则表达式 '%s': %s", "ids"},
        {"Polish repeat with another text", Append, "pl_PL", "errors", "err_unpack_noports", "Inny tekst", "ids"},
        {"English id missing", Remove, "en_US", "errors", "err_comp_uninstall_not_supported", nullptr, "ids"},
        {"English id in no list", Append, "en_US", "errors", "err_made_up", "Made up.", "ids"},
        {"row equal to English", Replace, "nl_NL", "web", "web_bad_login", "Incorrect login name or password.", "same-as-english"},
        {"listed row translated", Replace, "ru_RU", "main", "Quillmate", "Установщик Brimcore", "same-as-english"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TableCopy copy;
        int line = 1;
        if (c.change == Replace)
            line = copy.setRow(c.locale, c.area, c.id, c.text);
        else if (c.change == Remove)
            copy.setRow(c.locale, c.area, c.id, nullptr);
        else
            line = copy.addRow(c.locale, c.area, c.id, c.text);

        CheckerRun run = runChecker(copy.dir.path());
        EXPECT_EQ(run.status, 1);
        std::string where = copy.table(c.locale, c.area) + ":" + std::to_string(line) + ": " + c.rule + ": ";
        EXPECT_NE(run.output.find(where), std::string::npos) << "expected " << where << " in\n" << run.output;
    }
}
