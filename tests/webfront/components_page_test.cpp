#include "webfront/components_page.h"

#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <tinyxml.h>

#include "common/error.h"
#include "common/messages.h"
#include "logged_in_gate.h"
#include "webfront/component_selection_request.h"
#include "webfront/components_page_modes.h"
#include "webfront/dependencies_notice.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using webfront::ComponentsPageMode;

const std::string declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>\n";

struct ModeCase {
    ComponentsPageMode mode;
    const char* command;
    const char* intro;
    const char* back;
    const char* headerClass;
    const char* cancel;
    const char* confirm;
    const char* legend;
    const char* legendUpdates; // null: not set
    const char* caption;
    const char* updateMode;
};

const ModeCase modeCases[] = {
    {ComponentsPageMode::select, "get_components_list", "web_short_or_intro", "inline", "install_upgrade_product",
     "web_cancel_installation", "web_iup_cancel_confirm", "yes", "yes", "web_components_intro", "false"},
    {ComponentsPageMode::update, "get_components_for_update", "web_update_components_intro", "none",
     "update_components", "web_cancel_updating", "web_uc_cancel_confirm", "no", nullptr, "web_components_update",
     "true"},
    {ComponentsPageMode::add, "get_components_for_update", "web_add_components_intro", "none",
     "add_remove_components", "web_cancel_modifying", "web_ac_cancel_confirm", "yes", nullptr, "web_components_add",
     "false"},
};

TEST(ComponentsPageModes, ValuesAndRequestOfEachMode)
{
    Messages::setLocale("en_US");
    for (const ModeCase& c : modeCases) {
        SCOPED_TRACE(c.command + std::string(" ") + c.headerClass);
        EXPECT_EQ(declaration + "<request>  <command value=\"" + c.command + "\" /></request>",
                  webfront::componentsRequest(c.mode));
        PageValues values;
        webfront::setComponentsModeValues(values, c.mode);
        PageValues expected = {
            {"select_components_intro", Messages::getMessage(c.intro)},
            {"back_button_visibility", c.back},
            {"header_class", c.headerClass},
            {"web_cancel_something", Messages::getMessage(c.cancel)},
            {"cancel_confirm", Messages::getMessage(c.confirm)},
            {"show_legend", c.legend},
            {"var_updateComponentsMode", c.updateMode},
        };
        if (c.legendUpdates)
            expected["show_legend_updates"] = c.legendUpdates;
        EXPECT_EQ(expected, values);
        EXPECT_EQ(Messages::getMessage(c.caption), webfront::componentsCaption(c.mode));
    }
}

struct NoticeCase {
    const char* name;
    const char* xml;
    const char* notice;
};

const NoticeCase noticeCases[] = {
    {"installs only", "<dependencies_info><component description=\"Mail\" type=\"install\"/>"
                      "<component description=\"DNS\" type=\"install\"/></dependencies_info>",
     "<div class=\"msg-warning\">\n<p>The components you selected require the following components:<br /></p>\n"
     "<p><b>Mail, DNS</b></p>\nClick \"Continue\" to install all the required components.</div>\n"},
    {"removals only", "<dependencies_info><component description=\"Web\" type=\"remove\"/></dependencies_info>",
     "<div class=\"msg-warning\">\n<p>The following components depend on the components you are removing and will "
     "be removed as well:<br /></p>\n<p><b>Web</b></p>\nTo remove them all, click Continue.</div>\n"},
    {"hostile descriptions escaped; empty, odd types and other elements skipped",
     "<dependencies_info><component description=\"&lt;img src=x onerror=&quot;x()&quot;&gt;'s\" type=\"install\"/>"
     "<component type=\"install\"/><component description=\"Up\" type=\"upgrade\"/>"
     "<dependency description=\"No\" type=\"remove\"/><component description=\"Old &amp; gone\" type=\"remove\"/>"
     "</dependencies_info>",
     "<div class=\"msg-warning\">\n<p>The components you selected require the following components:<br /></p>\n"
     "<p><b>&lt;img src=x onerror=&quot;x()&quot;&gt;&#39;s</b></p>\nClick \"Continue\" to install all the "
     "required components.<p>The following components depend on the components you are removing and will be "
     "removed as well:<br /></p>\n<p><b>Old &amp; gone</b></p>\nTo remove them all, click Continue.</div>\n"},
    {"nothing listed gives an empty box", "<dependencies_info/>", "<div class=\"msg-warning\">\n</div>\n"},
};

TEST(DependenciesNotice, Table)
{
    Messages::setLocale("en_US");
    for (const NoticeCase& c : noticeCases) {
        SCOPED_TRACE(c.name);
        TiXmlDocument document;
        document.Parse(c.xml);
        PageValues values;
        webfront::makeDependenciesNotice(*document.RootElement(), values);
        EXPECT_EQ(c.notice, values["dependencies_notice"]);
    }
}

struct FormCase {
    const char* name;
    std::string body;
    std::string products; // the request's "products" element
};

const FormCase formCases[] = {
    {"no products", "csrf_token=t&product_list=", "<products />"},
    {"missing product list", "csrf_token=t", "<products />"},
    {"products in list order; empty and missing states left out, leave sent",
     "product_list=panel+mail&mail_components=relay%20web&panel_components=core+ui+extra&panel_core=install"
     "&panel_ui=&panel_extra=leave&mail_relay=remove&mail_web=install&panel_radio=core",
     "<products><product id=\"panel\"><components><component id=\"core\" state=\"install\" />"
     "<component id=\"extra\" state=\"leave\" /></components></product><product id=\"mail\"><components>"
     "<component id=\"relay\" state=\"remove\" /><component id=\"web\" state=\"install\" /></components>"
     "</product></products>"},
    {"a product without components field",
     "product_list=p", "<products><product id=\"p\"><components /></product></products>"},
    {"a state of 64 characters is cut to 63",
     "product_list=p&p_components=c&p_c=" + std::string(64, 'x'),
     "<products><product id=\"p\"><components><component id=\"c\" state=\"" + std::string(63, 'x') +
         "\" /></components></product></products>"},
    {"ids as the browser encodes them",
     "product_list=a%26b+c%2B%2B&a%26b_components=x%22y&a%26b_x%22y=install&c%2B%2B_components=d%3Ce"
     "&c%2B%2B_d%3Ce=remove",
     "<products><product id=\"a&amp;b\"><components><component id='x&quot;y' state=\"install\" /></components>"
     "</product><product id=\"c++\"><components><component id=\"d&lt;e\" state=\"remove\" /></components>"
     "</product></products>"},
    {"quoted words group", "product_list=%22p%22&p_components=%27c%27+d&p_c=install&p_d=install",
     "<products><product id=\"p\"><components><component id=\"c\" state=\"install\" />"
     "<component id=\"d\" state=\"install\" /></components></product></products>"},
};

TEST(ComponentSelectionRequest, FromForms)
{
    for (const FormCase& c : formCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(declaration + "<request><command value=\"component_selection\" />" + c.products + "</request>\n",
                  webfront::componentSelectionRequest(c.body));
    }
}

TEST(ComponentSelectionRequest, LongFieldsAreCut)
{
    // Ids of five bytes with their blank: 1023 bytes keep 204 of them and
    // the first three bytes of the next; a components field keeps 2045.
    std::string list;
    std::string components;
    for (int i = 0; i < 500; ++i) {
        list += "p" + std::to_string(100 + i) + "+";
        components += "c" + std::to_string(100 + i) + "+";
    }
    const std::string request =
        webfront::componentSelectionRequest("product_list=" + list + "&p100_components=" + components);
    EXPECT_THAT(request, HasSubstr("<product id=\"p303\">"));
    EXPECT_THAT(request, HasSubstr("<product id=\"p30\">"));
    EXPECT_THAT(request, Not(HasSubstr("p304")));
    EXPECT_EQ(request.find("<products><product id=\"p100\"><components /></product>"), request.find("<products>"));

    const std::string states = "product_list=p&p_components=" + components + "&p_c508=install&p_c509=install";
    const std::string one = webfront::componentSelectionRequest(states);
    EXPECT_THAT(one, HasSubstr("<component id=\"c508\" state=\"install\" />"));
    EXPECT_THAT(one, Not(HasSubstr("c509")));
}

TEST(ComponentSelectionRequest, TextGluedToAClosingQuoteIsRefused)
{
    EXPECT_THROW(webfront::componentSelectionRequest("product_list=%22p%22q"), error);
}

// The page through a logged-in gate of its own, over the fake backend.
class ComponentsPageTest : public ::testing::Test {
protected:
    void SetUp() override { Messages::setLocale("en_US"); }

    HttpRequest get(const std::string& path, ComponentsPageMode mode)
    {
        HttpRequest r = site.request(site.sessionId, path);
        webfront::showComponentsPage(r, mode, site.gate);
        EXPECT_TRUE(r.outputEnded);
        return r;
    }

    HttpRequest post(const std::string& form)
    {
        HttpRequest r = site.request(site.sessionId, "/select_components.html", "POST",
                                     "csrf_token=" + site.token + "&" + form);
        webfront::showComponentsPage(r, ComponentsPageMode::select, site.gate);
        EXPECT_TRUE(r.outputEnded);
        return r;
    }

    test::LoggedInGate site;
};

const std::string tree = "<products><product id=\"demo\" name=\"Demo &amp; Co\" uninstall_support=\"true\"><components>"
                         "<component id=\"web\" description=\"Web &lt;b&gt;\" action=\"install\" installed=\"false\" "
                         "markedForInstall=\"true\"/></components></product></products>";

const char* const literal = "var products = {\n\"demo\": {\n name: \"Demo&nbsp;&amp;&nbsp;Co\",\n uninstall: true,\n"
                            " components: [\n    { type: 'component', id: \"web\", name: \"Web&nbsp;&lt;b&gt;\", "
                            "action: \"install\", installed: false, required: false, uninstallSupport: false, "
                            "markedForInstall: true, markedForRemove: false, fromEarlierRun: false} ]\n}\n};";

TEST_F(ComponentsPageTest, EachModeAsksItsCommandAndRendersTheTree)
{
    site.backend.answers["get_components_list"] = test::answerText("ok", tree);
    site.backend.answers["get_components_for_update"] = test::answerText("ok", tree);
    const struct {
        const char* path;
        ComponentsPageMode mode;
        const char* command;
        const char* updateMode;
        bool legend;
        bool updatesLegend;
        const char* back;
    } pages[] = {
        {"/select_components.html", ComponentsPageMode::select, "get_components_list", "false", true, true, "inline"},
        {"/update_components.html", ComponentsPageMode::update, "get_components_for_update", "true", false, false,
         "none"},
        {"/add_components.html", ComponentsPageMode::add, "get_components_for_update", "false", true, false, "none"},
    };
    for (const auto& page : pages) {
        SCOPED_TRACE(page.path);
        site.backend.commands.clear();
        const std::string html = get(page.path, page.mode).output;
        EXPECT_EQ(std::vector<std::string>{page.command}, site.backend.commands);
        EXPECT_THAT(html, HasSubstr("HTTP/1.1 200 OK\r\nContent-Type: text/html\r\n"));
        EXPECT_THAT(html, HasSubstr(literal));
        EXPECT_THAT(html, HasSubstr(std::string("var updateComponentsMode = ") + page.updateMode + ";"));
        EXPECT_EQ(page.legend, html.find("<p class=\"legend\">") != std::string::npos);
        EXPECT_EQ(page.updatesLegend, html.find("updates available") != std::string::npos);
        EXPECT_THAT(html, HasSubstr(std::string("style=\"display: ") + page.back + ";\""));
        EXPECT_THAT(html, HasSubstr("<input type=\"submit\" id=\"continue_button\" value=\"Continue\"  />"));
        EXPECT_THAT(html, HasSubstr("<input type=\"hidden\" name=\"csrf_token\" value=\"" + site.token + "\" />"));
        EXPECT_THAT(html, HasSubstr("<input type=\"hidden\" id=\"product_list\" name=\"product_list\" value=\"\" />"));
        EXPECT_THAT(html, HasSubstr("<form id=\"cancel-form\" method=\"post\" action=\"clear.html\">"));
        EXPECT_THAT(html, Not(HasSubstr("msg-")));
    }
}

TEST_F(ComponentsPageTest, NoProductsGiveAnEmptyObject)
{
    site.backend.answers["get_components_list"] = test::answerText("ok");
    EXPECT_THAT(get("/select_components.html", ComponentsPageMode::select).output,
                HasSubstr("var products = {\n};"));
}

TEST_F(ComponentsPageTest, AFailedRequestShowsOnlyTheErrorBoxAndNoTree)
{
    site.backend.answers["get_components_list"] =
        "<quillmate status=\"error\" error_message=\"releases &lt;not&gt; selected yet\"/>";
    const std::string html = get("/select_components.html", ComponentsPageMode::select).output;
    EXPECT_THAT(html, HasSubstr("<div class=\"msg-error\">releases &lt;not&gt; selected yet\n\t</div>"));
    EXPECT_THAT(html, HasSubstr("value=\"Continue\" disabled />"));
    EXPECT_THAT(html, HasSubstr("var products = {\n};"));
    EXPECT_THAT(html, HasSubstr("<p></p>"));
}

TEST_F(ComponentsPageTest, AcceptedSelectionGoesToTheNextPage)
{
    site.backend.answers["component_selection"] = test::answerText("ok");
    site.backend.answers["get_current_page"] = test::answerText("ok", "<page id=\"params\"/>");
    const HttpRequest r = post("product_list=demo&demo_components=web&demo_web=install");
    EXPECT_EQ("HTTP/1.1 303 See Other\r\nLocation: /cp.html\r\n\r\n", r.output);
    ASSERT_EQ((std::vector<std::string>{"component_selection", "get_current_page"}), site.backend.commands);
    EXPECT_EQ(webfront::componentSelectionRequest("product_list=demo&demo_components=web&demo_web=install"),
              site.backend.requests[0]);
}

TEST_F(ComponentsPageTest, WidenedSelectionShowsTheTreeAgainWithTheNotice)
{
    site.backend.answers["component_selection"] = test::answerText(
        "warning", "<warning>Check the mail settings</warning>" + tree +
                       "<dependencies_info><component id=\"mail\" description=\"Mail &lt;relay&gt;\" "
                       "type=\"install\"/></dependencies_info>");
    const std::string html = post("product_list=demo&demo_components=web&demo_web=install").output;
    EXPECT_EQ(std::vector<std::string>{"component_selection"}, site.backend.commands);
    EXPECT_THAT(html, HasSubstr("HTTP/1.1 200 OK"));
    EXPECT_THAT(html, HasSubstr(literal));
    EXPECT_THAT(html, HasSubstr("<p><b>Mail &lt;relay&gt;</b></p>"));
    EXPECT_THAT(html, HasSubstr("<div class=\"msg-warning\">Check the mail settings"));
    EXPECT_THAT(html, HasSubstr("value=\"Continue\"  />"));
}

TEST_F(ComponentsPageTest, WarningWithoutDependenciesHasNoNotice)
{
    site.backend.answers["component_selection"] = test::answerText("warning", tree);
    const std::string html = post("product_list=demo").output;
    EXPECT_THAT(html, HasSubstr(literal));
    EXPECT_THAT(html, Not(HasSubstr("msg-warning")));
}

TEST_F(ComponentsPageTest, RefusedSelectionShowsTheErrorBox)
{
    site.backend.answers["component_selection"] =
        test::answerText("error\" error_message=\"background installation task in progress");
    const std::string html = post("product_list=demo").output;
    EXPECT_THAT(html, HasSubstr("<div class=\"msg-error\">background installation task in progress"));
    EXPECT_THAT(html, HasSubstr("value=\"Continue\" disabled />"));
    EXPECT_THAT(html, HasSubstr("var products = {\n};"));
}

TEST_F(ComponentsPageTest, PageNoLongerCurrentRedirects)
{
    site.backend.answers["get_components_for_update"] = test::answerText("bad_page");
    EXPECT_EQ("HTTP/1.1 303 See Other\r\nLocation: /install_progress.html\r\n\r\n",
              get("/update_components.html", ComponentsPageMode::update).output);
}

TEST_F(ComponentsPageTest, WithoutLoginNothingIsAsked)
{
    HttpRequest r = site.request("", "/add_components.html");
    webfront::showComponentsPage(r, ComponentsPageMode::add, site.gate);
    EXPECT_EQ("HTTP/1.1 200 OK\r\n\r\nlogin page", r.output);
    EXPECT_TRUE(site.backend.commands.empty());
}

} // namespace
