// The translated texts that pages place inside script strings, in headless
// Chromium: a stray quote or backslash in one of them breaks the page's script
// or its cancel button, which only a browser shows.

#include <map>
#include <string>

#include <boost/algorithm/string/replace.hpp>
#include <gtest/gtest.h>

#include "browser_fixture.h"
#include "common/messages.h"
#include "support/log_capture.h"

namespace {

// As the scenario script prints a value.
std::string reported(const std::string& text)
{
    std::string out;
    for (char c : text)
        out += c == '\\' ? std::string("\\\\") : c == '\n' ? std::string("\\n") : std::string(1, c);
    return out;
}

// What a confirmation box shows: the script string turns the escape into a
// break, so the question stands on a second line there and nowhere else.
std::string dialogText(const std::string& text)
{
    return boost::replace_all_copy(text, "\\n", "\n");
}

const std::string components =
    "<product id=\"suite\" name=\"Suite\" action=\"install\" uninstall_support=\"true\"><components>"
    "<component id=\"core\" description=\"Core\" action=\"up2date\" installed=\"true\" markedForInstall=\"false\" "
    "markedForRemove=\"false\" uninstall_support=\"true\"/>"
    "<group name=\"extras\" description=\"Extras\">"
    "<component id=\"mail\" description=\"Mail\" action=\"install\" installed=\"false\" markedForInstall=\"true\" "
    "markedForRemove=\"false\" uninstall_support=\"true\"/>"
    "<component id=\"dns\" description=\"DNS\" action=\"upgrade\" installed=\"true\" markedForInstall=\"false\" "
    "markedForRemove=\"false\" uninstall_support=\"true\"/>"
    "</group></components></product>";

class CatalogueBrowserTest : public test::BrowserTest, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override
    {
        test::BrowserTest::SetUp();
        if (IsSkipped())
            return;
        answer("get_current_page", test::answerText("ok", "<page id=\"components\"/>"));
        answer("set_locale", test::answerText("ok"));
        answer("get_components_list", test::answerText("ok", "<products>" + components + "</products>"));
        answer("get_components_for_update", test::answerText("ok", "<products>" + components + "</products>"));
        answer("get_components_settings",
               test::answerText("ok", "<products><product id=\"suite\" name=\"Suite\"><components>"
                                      "<component id=\"core\" description=\"Core\"><settings>"
                                      "<setting id=\"port\" type=\"integer\" value=\"8443\"><name>Port</name>"
                                      "</setting></settings></component></components></product></products>"));
    }

    void TearDown() override
    {
        test::LogCapture quiet(2);
        Messages::setLocale("en_US");
    }
};

TEST_P(CatalogueBrowserTest, ConfirmationsAndLabelsReachTheBrowserWhole)
{
    const std::string code = GetParam();
    std::map<std::string, std::string> seen = play("catalogue_texts_" + code);

    test::LogCapture quiet(2);
    Messages::setLocale(code);
    const struct {
        const char* name;
        const char* id;
    } confirmations[] = {{"iup", "web_iup_cancel_confirm"},
                         {"uc", "web_uc_cancel_confirm"},
                         {"ac", "web_ac_cancel_confirm"},
                         {"install", "web_install_cancel_confirm"}};
    for (const auto& c : confirmations) {
        const std::string text = Messages::getMessage(c.id);
        ASSERT_FALSE(text.empty()) << c.id;
        EXPECT_EQ("confirm:" + reported(dialogText(text)), seen[std::string("confirm_") + c.name]) << c.id;
    }
    EXPECT_EQ("/select_components.html", seen["path_after_iup"]);
    EXPECT_EQ("/cp.html", seen["path_after_install"]);

    const struct {
        const char* key;
        const char* id;
    } labels[] = {{"showOnlyInstalled", "web_show_only_installed"},
                  {"toBeInstalled", "web_components_to_be_installed"},
                  {"toBeRemoved", "web_components_to_be_removed"},
                  {"toInstall", "web_components_dropdown_to_install"},
                  {"remove", "web_components_dropdown_delete"},
                  {"leaveInstalled", "web_components_dropdown_leave_installed"},
                  {"doNotInstall", "web_components_dropdown_do_not_install"}};
    for (const auto& l : labels)
        EXPECT_EQ(reported(Messages::getMessage(l.id)), seen[std::string("label_") + l.key]) << l.id;
    std::string hint = Messages::getMessage("web_components_group_hint_selected");
    boost::replace_all(hint, "#{selected}", "2");
    boost::replace_all(hint, "#{total}", "5");
    EXPECT_EQ(reported(hint), seen["group_hint"]);
    EXPECT_EQ("", seen["script_errors"]);
}

INSTANTIATE_TEST_SUITE_P(Languages, CatalogueBrowserTest,
                         ::testing::Values("ja_JP", "nl_NL", "ru_RU", "zh_CN", "zh_TW", "pl_PL"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

} // namespace
