#include <gtest/gtest.h>

#include <string>

#include <boost/format.hpp>

#include "common/messages.h"

namespace {

std::string english(const char* id)
{
    Messages::messages_rep catalogue("en_US");
    return catalogue.getMessage(id);
}

// Formats with Boost.Format's own checks on, so a damaged directive throws
// instead of falling back to the joined arguments.
template <class... Args>
std::string strictFormat(const std::string& text, const Args&... args)
{
    boost::format f(text);
    msgfmt::feed(f, args...);
    return f.str();
}

} // namespace

// The Polish tables lack some ids on purpose: those show English, the rest Polish.
TEST(PolishCatalogueTest, MissingIdsShowEnglishOthersPolish)
{
    Messages::messages_rep polish("pl_PL.UTF-8");
    ASSERT_EQ(polish.name, "pl_PL.UTF-8");
    for (const char* id : {"press_enter_to_exit", "components_install_also", "components_toggle_also",
                           "err_param_invalid", "err_comprem_required", "err_exec_execfail",
                           "web_components_dropdown_delete", "web_components_group_hint_selected",
                           "web_add_remove_components", "err_comp_uninstall_not_supported",
                           "web_components_uninstall_not_supported"})
        EXPECT_EQ(polish.getMessage(id), english(id)) << id;

    for (const char* id : {"web_ac_cancel_confirm", "Quillmate", "hello_page_bottom", "err_fileread1"})
        EXPECT_NE(polish.getMessage(id), english(id)) << id;
    EXPECT_EQ(polish.getMessage("web_ac_cancel_confirm"),
              "Dodawanie komponentów nie zostało ukończone. Anulować pomimo to?");
    EXPECT_EQ(polish.getMessage("Quillmate"), "Instalator Brimcore");
}

// err_rc_param stands in the main and the errors table; the errors text is the one in force.
TEST(PolishCatalogueTest, RcParamShowsTheErrorsText)
{
    Messages::messages_rep polish("pl_PL.UTF-8");
    EXPECT_EQ(polish.getMessage("err_rc_param"), "Nieznany parametr w pliku rc: ");
}

TEST(PolishCatalogueTest, DirectivesTakeTheEnglishArgumentsInOrder)
{
    Messages::messages_rep polish("pl_PL.UTF-8");
    EXPECT_EQ(strictFormat(polish.getMessage("components_page_num_selected"), 3, 10),
              "3 z 10 wybranych komponentów");
    EXPECT_EQ(strictFormat(polish.getMessage("diskspace_page_total_required"), 512.5, 100.0),
              "Wymagania w sumie: 512.50 Mb, dostępne 100.00 Mb.\n");
    EXPECT_EQ(strictFormat(polish.getMessage("web_releases_no_avail"), "Debian 12"),
              "Brak dostępnych produktów dla twojego systemu operacyjnego<br>( Debian 12 )<br> z wybranego "
              "źródła.<br><br>Możesz spróbować <a href=\"preferences.html\">użyć innego źródła</a>.<br>");
}

// Texts are kept as UTF-8 bytes: diacritics make a text longer in bytes than in characters.
TEST(PolishCatalogueTest, TextsAreUtf8Bytes)
{
    Messages::messages_rep polish("pl_PL.UTF-8");
    EXPECT_EQ(polish.getMessage("progress_stage_download"), "Pobieranie pakietów");
    EXPECT_EQ(polish.getMessage("progress_stage_download").size(), 20u);
}

// The help page is the three usage texts back to back; the console lays out the
// options page from a number followed directly by options_page_body1.
TEST(PolishCatalogueTest, JoinedTextsMeetCleanly)
{
    Messages::messages_rep polish("pl_PL.UTF-8");
    const std::string help = polish.getMessage("usage10") + polish.getMessage("usage20") + polish.getMessage("usage30");
    EXPECT_EQ(help.rfind("Użycie: brimcore_installer [OPCJE]\n\n", 0), 0u);
    EXPECT_NE(help.find("ze starym jądrem.\n\n    --install-system-only"), std::string::npos);
    EXPECT_EQ(polish.getMessage("options_page_body1").front(), ' ');
    EXPECT_EQ(polish.getMessage("options_page_body1").back(), '\n');
}
