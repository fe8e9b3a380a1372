// The component pages in headless Chromium over fake answers: the tree
// script's choices and the request the form posts.

#include <map>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "browser_fixture.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

std::string component(const std::string& id, const std::string& action, bool installed, bool marked = false,
                      bool uninstall = true)
{
    return "<component id=\"" + id + "\" description=\"" + id + " text\" action=\"" + action +
           "\" installed=\"" + (installed ? "true" : "false") + "\" markedForInstall=\"" +
           (marked ? "true" : "false") + "\" markedForRemove=\"false\" uninstall_support=\"" +
           (uninstall ? "true" : "false") + "\"/>";
}

std::string componentsAnswer(const std::string& products)
{
    return test::answerText("ok", "<products>" + products + "</products>");
}

// A product without uninstall support: check boxes, installed components
// hidden; a group inside a group; a radio group whose choice is installed.
const std::string suite =
    "<product id=\"suite\" name=\"Suite\" action=\"install\" uninstall_support=\"false\"><components>" +
    component("core", "up2date", true, false, false) +
    "<group name=\"extras\" description=\"Extras\">" + component("mail", "install", false, true) +
    "<group name=\"tools\" description=\"Tools\">" + component("dns", "install", false) +
    component("ftp", "install", false) + "</group></group>" +
    "<alternative_components name=\"db\" description=\"Database\" selected=\"true\">" +
    component("mysql", "up2date", true) + component("pgsql", "install", false) +
    "</alternative_components></components></product>";

class ComponentsBrowserTest : public test::BrowserTest {
protected:
    void currentPage(const std::string& id)
    {
        answer("get_current_page", test::answerText("ok", "<page id=\"" + id + "\"/>"));
    }

    // The component_selection requests the server was sent.
    std::string selections()
    {
        std::string found;
        const std::string record = dir_.read("requests.log");
        for (std::size_t at = record.find("component_selection"); at != std::string::npos;
             at = record.find("component_selection", at + 1)) {
            const std::size_t start = record.rfind("<request>", at);
            found += record.substr(start, record.find("</request>", at) + 10 - start) + "\n";
        }
        return found;
    }
};

TEST_F(ComponentsBrowserTest, CheckingAGroupChecksEverythingBelowIt)
{
    currentPage("components");
    answer("get_components_list", componentsAnswer(suite));
    std::map<std::string, std::string> seen = play("components_group_check");
    EXPECT_EQ("suite", seen["product_list"]);
    const std::string all = ",suite_components=core mail dns ftp mysql pgsql";
    EXPECT_EQ("suite_core=leave,suite_mail=install,suite_dns=leave,suite_ftp=leave,suite_mysql=leave,"
              "suite_pgsql=leave" + all,
              seen["initial"]);
    EXPECT_EQ("suite_core=leave,suite_mail=install,suite_dns=install,suite_ftp=install,suite_mysql=leave,"
              "suite_pgsql=leave" + all,
              seen["extras_checked"]);
    EXPECT_EQ("true", seen["tools_box"]);
    EXPECT_EQ("(3 of 3 selected)", seen["extras_hint"]);
    EXPECT_EQ("suite_core=leave,suite_mail=leave,suite_dns=leave,suite_ftp=leave,suite_mysql=leave,"
              "suite_pgsql=leave" + all,
              seen["extras_unchecked"]);
    EXPECT_EQ("false", seen["tools_after_one"]);
    EXPECT_EQ("true", seen["tools_after_both"]);
    EXPECT_EQ("(2 of 2 selected)", seen["tools_hint"]);
    EXPECT_EQ("(to be installed)", seen["dns_hint"]);
    EXPECT_EQ("", seen["script_errors"]);
}

TEST_F(ComponentsBrowserTest, RadioGroupsSwapTheirChoice)
{
    currentPage("components");
    answer("get_components_list",
           componentsAnswer("<product id=\"panel\" name=\"Panel\" uninstall_support=\"true\"><components>"
                            "<alternative_components name=\"php\" description=\"PHP\" selected=\"true\">" +
                            component("php5", "up2date", true) + component("php7", "install", false) +
                            "</alternative_components>"
                            "<alternative_components name=\"web\" description=\"Web server\" selected=\"true\">" +
                            component("apache", "up2date", true, false, false) + component("nginx", "install", false) +
                            "</alternative_components></components></product>"));
    std::map<std::string, std::string> seen = play("components_radio_groups");
    const std::string all = ",panel_components=php5 php7 apache nginx";
    EXPECT_EQ("panel_php5=leave,panel_php7=leave,panel_apache=leave,panel_nginx=leave" + all, seen["initial"]);
    // An alternative that cannot be removed stays.
    EXPECT_EQ("panel_php5=remove,panel_php7=install,panel_apache=leave,panel_nginx=install" + all, seen["chosen"]);
    // The new choice is not installed and will be: its group's menu offers not to.
    EXPECT_EQ("installed", seen["php_mark"]);
    EXPECT_EQ("", seen["script_errors"]);
}

TEST_F(ComponentsBrowserTest, UpdatePageShowsOnlyWhatHasUpdates)
{
    currentPage("update_components");
    answer("get_components_for_update",
           componentsAnswer("<product id=\"suite\" name=\"Suite\" uninstall_support=\"true\"><components>" +
                            component("core", "up2date", true) + component("mail", "upgrade", true) +
                            "<group name=\"extras\" description=\"Extras\">" + component("dns", "up2date", true) +
                            "</group></components></product>"
                            "<product id=\"other\" name=\"Other\" uninstall_support=\"false\"><components>"
                            "<group name=\"all\" description=\"All\">" +
                            component("x", "up2date", true) + "</group>" + component("y", "up2date", true) +
                            "</components></product>"));
    std::map<std::string, std::string> seen = play("components_update_page");
    EXPECT_EQ("2", seen["boxes"]);
    EXPECT_EQ("1", seen["items"]);
    EXPECT_EQ("mail text", seen["names"]);
    EXPECT_EQ("suite_mail=leave,suite_components=mail,other_components=", seen["fields"]);
    EXPECT_EQ("suite other", seen["product_list"]);
    EXPECT_EQ("0", seen["legend"]);
    EXPECT_EQ("false", seen["back_visible"]);
    EXPECT_EQ("", seen["script_errors"]);
}

TEST_F(ComponentsBrowserTest, UnchangedFormPostsEveryState)
{
    currentPage("components");
    answer("get_components_list", componentsAnswer(suite));
    answer("component_selection", test::answerText("ok"));
    std::map<std::string, std::string> seen = play("components_submit_unchanged");
    EXPECT_EQ("/select_components.html", seen["after"]);
    EXPECT_EQ("<request><command value=\"component_selection\" /><products><product id=\"suite\"><components>"
              "<component id=\"core\" state=\"leave\" /><component id=\"mail\" state=\"install\" />"
              "<component id=\"dns\" state=\"leave\" /><component id=\"ftp\" state=\"leave\" />"
              "<component id=\"mysql\" state=\"leave\" /><component id=\"pgsql\" state=\"leave\" />"
              "</components></product></products></request>\n",
              selections());
    EXPECT_EQ("", seen["script_errors"]);
}

TEST_F(ComponentsBrowserTest, HostileTextsStayText)
{
    currentPage("components");
    const std::string markup = "&lt;img src=x onerror=&quot;window.__xss=1&quot;&gt;";
    const std::string hostile =
        componentsAnswer("<product id=\"p&quot;1'\" name=\"" + markup + "&lt;/script&gt;\" "
                         "uninstall_support=\"false\"><components><group name=\"g'&lt;/script&gt;\" "
                         "description=\"it's " + markup + "\"><component id=\"c&amp;d&lt;e&gt; f\" "
                         "description=\"" + markup + " \\ &quot;\" action=\"install\" installed=\"false\" "
                         "markedForInstall=\"true\"/></group></components></product>");
    answer("get_components_for_update", hostile);
    // The page the form leads back to shows them again, for the screenshot.
    answer("get_components_list", hostile);
    answer("component_selection", test::answerText("ok"));
    std::map<std::string, std::string> seen = play("components_hostile_texts");
    EXPECT_EQ("undefined", seen["xss_type"]);
    EXPECT_EQ("0", seen["injected_images"]);
    EXPECT_EQ("<img src=x onerror=\"window.__xss=1\"></script>", seen["heading"]);
    EXPECT_EQ("it's <img src=x onerror=\"window.__xss=1\">,<img src=x onerror=\"window.__xss=1\"> \\\\ \"",
              seen["names"]);
    EXPECT_EQ("p\"1'", seen["product_list"]);
    // An id with a blank posts back as it came (the tree literal shows blanks
    // as &nbsp;), quoted in the list of ids.
    EXPECT_EQ("p\"1'_c&d<e> f=install,p\"1'_components=\"c&d<e> f\"", seen["fields"]);
    EXPECT_EQ("undefined", seen["xss_after"]);
    EXPECT_EQ("<request><command value=\"component_selection\" /><products><product id='p&quot;1&apos;'>"
              "<components><component id=\"c&amp;d&lt;e&gt; f\" state=\"install\" /></components></product>"
              "</products></request>\n",
              selections());
    EXPECT_EQ("", seen["script_errors"]);
}

TEST_F(ComponentsBrowserTest, CancelPostsTheClearFormOnlyOnceConfirmed)
{
    currentPage("components");
    answer("get_components_list", componentsAnswer(suite));
    answer("clear", test::answerText("ok"));
    answer("get_releases_list", test::answerText("ok", "<products/>"));
    std::map<std::string, std::string> seen = play("components_cancel_confirmed");
    EXPECT_EQ("Product installation was not finished.\\nCancel anyway?", seen["confirm_text"]);
    EXPECT_EQ("/select_components.html", seen["after_refusal"]);
    EXPECT_EQ("/summary.html", seen["after_confirmation"]);
    const std::string record = dir_.read("requests.log");
    ASSERT_NE(std::string::npos, record.find("value=\"clear\""));
    EXPECT_EQ(record.find("value=\"clear\""), record.rfind("value=\"clear\""));
    EXPECT_EQ("", seen["script_errors"]);
}

// The drop-down menus of a product that allows uninstalling, from the
// keyboard: Tab reaches each one shown, Enter or Space opens it, the arrows
// move among its items, Enter or Space chooses one, Escape closes it.
TEST_F(ComponentsBrowserTest, DropDownMenusWorkFromTheKeyboard)
{
    currentPage("add_components");
    answer("get_components_for_update",
           componentsAnswer("<product id=\"suite\" name=\"Suite\" uninstall_support=\"true\"><components>" +
                            component("core", "up2date", true) + component("mail", "install", false) +
                            "<group name=\"extras\" description=\"Extras\">" + component("dns", "up2date", true) +
                            component("ftp", "install", false) + "</group></components></product>"));
    std::map<std::string, std::string> seen = play("components_keyboard_menus");
    EXPECT_EQ("box:core text,box:mail text,box:Extras", seen["tab_stops"]);
    EXPECT_EQ("1", seen["open_after_enter"]);
    EXPECT_EQ("item:Remove", seen["core_item"]);
    EXPECT_EQ("0 box:core text", seen["after_choice"]);
    EXPECT_EQ("remove", seen["core_state"]);
    EXPECT_EQ("1", seen["open_after_space"]);
    EXPECT_EQ("item:Leave installed", seen["core_item_now"]);
    EXPECT_EQ("0 box:core text remove", seen["after_escape"]);
    EXPECT_EQ("0 expander:Extras", seen["after_tab_away"]);
    EXPECT_EQ("item:Remove,item:Install,item:Remove,item:Install", seen["group_items"]);
    EXPECT_EQ("0 suite_core=remove,suite_mail=leave,suite_dns=install,suite_ftp=install,"
              "suite_components=core mail dns ftp",
              seen["group_chosen"]);
    EXPECT_EQ("box:core text,box:mail text,box:Extras,box:dns text,box:ftp text", seen["tab_stops_unfolded"]);
    EXPECT_EQ("1", seen["open_after_click"]);
    EXPECT_EQ("0", seen["after_mouse_leave"]);
    EXPECT_EQ("", seen["script_errors"]);
}

// A component tree whose requests partly come from an earlier run's record.
std::string recorded(const std::string& id, const std::string& action, bool installed, const std::string& request,
                     bool fromRecord)
{
    return "<component id=\"" + id + "\" description=\"" + id + " text\" action=\"" + action + "\" installed=\"" +
           (installed ? "true" : "false") + "\" markedForInstall=\"" + (request == "install" ? "true" : "false") +
           "\" markedForRemove=\"" + (request == "remove" ? "true" : "false") + "\" uninstall_support=\"true\"" +
           (fromRecord ? " from_earlier_run=\"true\"" : "") + "/>";
}

TEST_F(ComponentsBrowserTest, ChangesLeftByAnEarlierRunAreMarkedAsSuch)
{
    currentPage("components");
    answer("get_components_for_update",
           componentsAnswer("<product id=\"panel\" name=\"Panel\" uninstall_support=\"true\"><components>" +
                            recorded("core", "up2date", true, "remove", false) +
                            recorded("web", "up2date", true, "remove", true) +
                            recorded("mail", "install", false, "install", true) +
                            recorded("docs", "upgrade", true, "install", true) + "</components></product>"));
    std::map<std::string, std::string> seen = play("components_earlier_run");
    EXPECT_EQ("panel_core=remove,panel_web=remove,panel_mail=install,panel_docs=install,"
              "panel_components=core web mail docs",
              seen["fields"]);
    EXPECT_EQ("(to be removed) [component-state to-be-deleted]", seen["core_hint"]);
    EXPECT_EQ("(to be removed: left by the earlier run) [component-state to-be-deleted from-earlier-run]",
              seen["web_hint"]);
    EXPECT_EQ("(to be installed: left by the earlier run) [component-state to-be-installed from-earlier-run]",
              seen["mail_hint"]);
    EXPECT_EQ("(to be updated: left by the earlier run) [component-state to-be-installed from-earlier-run]",
              seen["docs_hint"]);
    EXPECT_EQ(" [component-state] hidden leave", seen["web_left"]);
    EXPECT_EQ("", seen["script_errors"]);
}

TEST_F(ComponentsBrowserTest, AnInstalledComponentLeftByAnEarlierRunIsNotHidden)
{
    currentPage("components");
    answer("get_components_list",
           componentsAnswer("<product id=\"suite\" name=\"Suite\" uninstall_support=\"false\"><components>" +
                            recorded("core", "up2date", true, "leave", false) +
                            recorded("web", "upgrade", true, "install", true) +
                            recorded("mail", "install", false, "leave", false) + "</components></product>"));
    std::map<std::string, std::string> seen = play("components_earlier_run_hidable");
    EXPECT_EQ(" [component-state] hidden", seen["core_hint"]);
    EXPECT_EQ("(to be updated: left by the earlier run) [component-state to-be-installed from-earlier-run]",
              seen["web_hint"]);
    EXPECT_EQ("web text,mail text", seen["visible"]);
    EXPECT_EQ("", seen["script_errors"]);
}

} // namespace
