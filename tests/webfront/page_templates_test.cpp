#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "common/messages.h"
#include "support/log_capture.h"
#include "support/required_programs.h"
#include "support/temp_dir.h"
#include "webfront/page_templates.h"
#include "webfront/template_expander.h"

namespace {

struct Expanded {
    std::string output;
    std::string log;
};

Expanded expand(const webfront::Template& page, PageValues& values)
{
    Messages::setLocale("en_US");
    test::LogCapture log(3);
    HttpRequest request;
    webfront::sendHtmlChunk(request, page.text, page.length, values);
    return Expanded{request.output, log.text()};
}

// Each value a marker of its own name, so a name missing from the template shows.
PageValues markers(const std::vector<std::string>& names)
{
    PageValues values;
    for (const std::string& name : names)
        values[name] = "[[" + name + "]]";
    return values;
}

// What `xmllint --html` objects to in `html`; empty when it parses cleanly.
std::string htmlComplaints(const std::string& html)
{
    test::TempDir dir;
    const std::string path = dir.write("page.html", html);
    const std::string command = "xmllint --html --noout " + path + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return "cannot run xmllint";
    std::string text;
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        text.append(buffer, n);
    const int status = pclose(pipe);
    if (status != 0)
        text += "\nxmllint exit status " + std::to_string(status);
    return text;
}

void expectCleanExpansion(const Expanded& e, const std::vector<std::string>& names,
                          const std::vector<std::string>& messageIds)
{
    // Every name the template uses was given (no notice) and every tag is well-formed.
    EXPECT_EQ("", e.log);
    for (const std::string& name : names)
        EXPECT_NE(std::string::npos, e.output.find("[[" + name + "]]")) << name;
    EXPECT_EQ(std::string::npos, e.output.find("_(non_localized)"));
    for (const std::string& id : messageIds)
        EXPECT_NE(std::string::npos, e.output.find(Messages::getMessage(id.c_str()))) << id;
    EXPECT_NE(std::string::npos, e.output.find("href=\"/css/style.css?[[qm_version]]\""));
    EXPECT_NE(std::string::npos,
              e.output.find("<!--[if lte IE 7]><link rel=\"stylesheet\" type=\"text/css\" "
                            "href=\"/css/ie.css?[[qm_version]]\" /><![endif]-->"));
}

const std::vector<std::string> loginNames = {"qm_version", "language_selector", "current_login", "current_password",
                                             "csrf_token"};
const std::vector<std::string> loginIds = {"web_caption",     "web_intro1",   "web_intro2",    "web_language",
                                           "web_user_notice", "web_login",    "web_password",  "web_submit_user",
                                           "web_wait_note",   "web_copyright", "web_copyright_notice"};

const char* const selector = "<select name=\"login_locale\" onChange=\"submit()\">\n"
                             "        <option value=\"en_US\" selected=\"selected\">English</option>\n"
                             "        <option value=\"de_DE\">German</option>\n"
                             "    </select>";

PageValues sampleLoginValues()
{
    return PageValues{{"qm_version", "3.14.0"},
                      {"language_selector", selector},
                      {"current_login", "root"},
                      {"current_password", "&quot;secret&quot;"},
                      {"csrf_token", "abcdefghijklmnopqrstuvwx"}};
}

TEST(PageTemplateTest, LoginPageCarriesItsValuesTextsAndForm)
{
    PageValues values = markers(loginNames);
    const Expanded e = expand(webfront::loginTemplate(), values);
    expectCleanExpansion(e, loginNames, loginIds);
    const std::string& page = e.output;
    EXPECT_NE(std::string::npos, page.find("<form method=\"post\" action=\"\" onsubmit=\"return show_note();\">"));
    EXPECT_NE(std::string::npos, page.find("name=\"login\" value=\"[[current_login]]\""));
    EXPECT_NE(std::string::npos,
              page.find("<input type=\"password\" id=\"password\" name=\"password\" value=\"[[current_password]]\""));
    EXPECT_NE(std::string::npos,
              page.find("<input type=\"hidden\" name=\"csrf_token\" value=\"[[csrf_token]]\" />"));
    EXPECT_NE(std::string::npos, page.find("id=\"submitter\""));
    EXPECT_NE(std::string::npos, page.find("<div id=\"wait_note\" style=\"display: none;\">"));
    EXPECT_NE(std::string::npos, page.find("function show_note() {"));
    EXPECT_EQ(std::string::npos, page.find("msg-error"));
    EXPECT_EQ(std::string::npos, page.find(Messages::getMessage("web_bad_login")));
}

TEST(PageTemplateTest, FailedLoginShowsTheRefusalAboveTheFieldsAndKeepsNoPassword)
{
    std::vector<std::string> names = loginNames;
    names.erase(names.begin() + 3); // current_password
    PageValues values = markers(names);
    const Expanded e = expand(webfront::failedLoginTemplate(), values);
    expectCleanExpansion(e, names, loginIds);
    const std::string& page = e.output;
    const std::size_t box = page.find("<div class=\"msg-error\">" + Messages::getMessage("web_bad_login") + "</div>");
    ASSERT_NE(std::string::npos, box);
    EXPECT_LT(box, page.find("name=\"login\""));
    EXPECT_NE(std::string::npos, page.find("<input type=\"password\" id=\"password\" name=\"password\" />"));
    EXPECT_EQ(0u, values.count("current_password"));
    EXPECT_NE(std::string::npos, page.find("id=\"submitter\""));
    EXPECT_NE(std::string::npos, page.find("id=\"wait_note\""));
}

const std::vector<std::string> summaryNames = {
    "meta_refresh",          "qm_version",          "error_message",        "iu_operation_status",
    "iu_product_link",       "iu_operation_link_end", "ac_operation_status", "a_component_link",
    "web_add_remove_components", "ac_operation_link_end", "web_add_remove_components_rem", "uc_operation_status",
    "u_component_link",      "uc_operation_link_end", "web_products_summary", "products_summary"};
const std::vector<std::string> summaryIds = {
    "web_caption",           "web_short_intro",      "web_summary_page",   "web_preferences_page",
    "web_ins_upg_product",   "web_ins_upg_product_rem", "web_update_components", "web_update_components_rem",
    "web_quillmate_using",   "web_terms_conditions", "web_copyright",      "web_copyright_notice"};

TEST(PageTemplateTest, SummaryPageKeepsItsSectionsInOrder)
{
    PageValues values = markers(summaryNames);
    const Expanded e = expand(webfront::summaryTemplate(), values);
    expectCleanExpansion(e, summaryNames, summaryIds);
    const std::string& page = e.output;
    const std::vector<std::string> order = {"<head>",
                                            "[[meta_refresh]]",
                                            "<title>",
                                            "id=\"page\"",
                                            "id=\"header\"",
                                            "class=\"header-container\"",
                                            "class=\"selected\"",
                                            "href=\"preferences.html\"",
                                            "<h2>",
                                            "class=\"wrapper\"",
                                            "[[error_message]]",
                                            "class=\"actions\"",
                                            "install_upgrade_product[[iu_operation_status]]",
                                            "[[iu_product_link]]",
                                            "add_remove_components[[ac_operation_status]]",
                                            "[[a_component_link]][[web_add_remove_components]]",
                                            "update_components[[uc_operation_status]]",
                                            "<table class=\"product_summary\" cellspacing=\"0\">",
                                            "<caption>[[web_products_summary]]</caption>",
                                            "[[products_summary]]",
                                            "id=\"footer\""};
    std::size_t at = 0;
    for (const std::string& part : order) {
        const std::size_t found = page.find(part, at);
        ASSERT_NE(std::string::npos, found) << part << " missing or out of order";
        at = found + part.size();
    }
}

TEST(PageTemplateTest, ExpandedPagesParseAsHtml)
{
    BRIM_REQUIRE_PROGRAMS("xmllint");
    PageValues login = sampleLoginValues();
    EXPECT_EQ("", htmlComplaints(expand(webfront::loginTemplate(), login).output));
    PageValues failed = sampleLoginValues();
    failed.erase("current_password");
    EXPECT_EQ("", htmlComplaints(expand(webfront::failedLoginTemplate(), failed).output));

    PageValues summary{
        {"meta_refresh", "<meta http-equiv=\"refresh\" content=\"5\">"},
        {"qm_version", "3.14.0"},
        {"error_message", "\t<div class=\"msg-warning\">Read <a href=\"https://example.com/\" "
                          "target=\"_blank\">https://example.com/</a><br />\n</div>\n"},
        {"iu_operation_status", ""},
        {"iu_product_link", "<a href=\"iup.html\">"},
        {"iu_operation_link_end", "</a>"},
        {"ac_operation_status", " disabled"},
        {"a_component_link", ""},
        {"web_add_remove_components", "Add Components"},
        {"ac_operation_link_end", ""},
        {"web_add_remove_components_rem", "Add components"},
        {"uc_operation_status", " disabled"},
        {"u_component_link", ""},
        {"uc_operation_link_end", ""},
        {"web_products_summary", "Products"},
        {"products_summary",
         "<tr><th><div class=\"product disabled\" style=\"background-image: "
         "url('/get_disabled_product_icon?prod_id=p1');\">Panel <span class=\"status\">Not installed</span></div>"
         "</th><td><span class=\"note\">Upgrade available</span> <span>v. 10.2</span></td></tr>\n"}};
    EXPECT_EQ("", htmlComplaints(expand(webfront::summaryTemplate(), summary).output));

    // An empty summary (a failed request) is still a whole page.
    PageValues empty;
    empty["qm_version"] = "3.14.0";
    const Expanded bare = expand(webfront::summaryTemplate(), empty);
    EXPECT_EQ("", htmlComplaints(bare.output));
}

} // namespace
