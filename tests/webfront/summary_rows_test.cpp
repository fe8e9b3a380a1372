#include "webfront/summary_rows.h"

#include <string>

#include <gtest/gtest.h>
#include <tinyxml.h>

#include "common/messages.h"

namespace {

using webfront::SummaryRows;

const char* const enabledIcon = "<tr><th><div class=\"product\" style=\"background-image: "
                                "url('/get_enabled_product_icon?prod_id=";
const char* const disabledIcon = "<tr><th><div class=\"product disabled\" style=\"background-image: "
                                 "url('/get_disabled_product_icon?prod_id=";
const char* const latest = "<span class=\"note\">Latest available version:</span>";
const char* const updates = "<span class=\"note\">Updates are available</span>";

SummaryRows rowsOf(const std::string& products)
{
    TiXmlDocument answer;
    answer.Parse(("<quillmate status=\"ok\"><products>" + products + "</products></quillmate>").c_str());
    EXPECT_FALSE(answer.Error()) << answer.ErrorDesc();
    return webfront::summaryRows(answer.RootElement()->FirstChildElement());
}

class SummaryRowsTest : public ::testing::Test {
protected:
    void SetUp() override { Messages::setLocale("en_US"); }
};

struct RowCase {
    const char* name;
    const char* products; // the "products" element's content, as the backend prints it
    const char* rows;     // expected rows
    unsigned actions;
};

const RowCase rowCases[] = {
    {"not installed, no releases", "<product id=\"p\" name=\"Panel\"/>",
     "%Dp');\">Panel <span class=\"status\">Not installed</span></div></th><td></td></tr>\n", 1},
    {"highest upgrade wins, compared as versions",
     "<product id=\"p\" name=\"Panel\" current_version=\"10.0\"><releases>"
     "<release id=\"r1\" action=\"upgrade\" version=\"10.1\"/>"
     "<release id=\"r3\" action=\"upgrade\" version=\"10.10\"/>"
     "<release id=\"r2\" action=\"upgrade\" version=\"10.2\"/>"
     "<release id=\"r0\" action=\"up2date\" version=\"10.0\"/></releases></product>",
     "%Ep');\">Panel <span>v. 10.0</span></div></th><td>%L <span>v. 10.10</span></td></tr>\n", 1},
    {"update of the current version: only the component note",
     "<product id=\"p\" name=\"Panel\" current_version=\"10.0\"><releases>"
     "<release id=\"r0\" action=\"update\" version=\"10.0\"/></releases></product>",
     "%Ep');\">Panel <span>v. 10.0</span></div></th><td>%U</td></tr>\n", 2},
    {"update of another version: shown as a version",
     "<product id=\"p\" name=\"Panel\" current_version=\"10.0\"><releases>"
     "<release id=\"r1\" action=\"update\" version=\"10.0.1\"/></releases></product>",
     "%Ep');\">Panel <span>v. 10.0</span></div></th><td>%L <span>v. 10.0.1</span></td></tr>\n", 2},
    {"upgrade, update and component updates together",
     "<product id=\"p\" name=\"Panel\" current_version=\"10.0\"><releases>"
     "<release id=\"r0\" action=\"update\" version=\"10.0\"/>"
     "<release id=\"r1\" action=\"update\" version=\"10.0.2\" details_url=\"https://example.test/10.0.2\"/>"
     "<release id=\"r2\" action=\"upgrade\" version=\"11.0\" details_url=\"http://example.test/11?a=1&amp;b=2\"/>"
     "</releases></product>",
     "%Ep');\">Panel <span>v. 10.0</span></div></th><td>%L"
     " <span>v. 11.0 <a href=\"http://example.test/11?a=1&amp;b=2\" target=\"_blank\">Details</a></span><br />"
     " <span>v. 10.0.2 <a href=\"https://example.test/10.0.2\" target=\"_blank\">Details</a></span>"
     "<br />%U</td></tr>\n",
     3},
    {"installed release lacking components", "<product id=\"p\" name=\"Panel\" current_version=\"10.0\"><releases>"
     "<release id=\"r0\" action=\"up2date\" version=\"10.0\" num_of_not_installed_components=\"3\"/>"
     "<release id=\"r9\" action=\"up2date\" version=\"9.0\" uninstall_support=\"true\"/></releases></product>",
     "%Ep');\">Panel <span>v. 10.0</span></div></th><td></td></tr>\n", 4},
    {"installed release that can remove", "<product id=\"p\" name=\"Panel\" current_version=\"10.0\"><releases>"
     "<release id=\"r0\" action=\"update\" version=\"10.0\" num_of_not_installed_components=\"0\" "
     "uninstall_support=\"true\"/></releases></product>",
     "%Ep');\">Panel <span>v. 10.0</span></div></th><td>%U</td></tr>\n", 2 | 8},
    {"uninstall support other than true", "<product id=\"p\" name=\"Panel\" current_version=\"10.0\"><releases>"
     "<release id=\"r0\" action=\"up2date\" version=\"10.0\" uninstall_support=\"yes\"/></releases></product>",
     "%Ep');\">Panel <span>v. 10.0</span></div></th><td></td></tr>\n", 0},
    {"product without name: no row, releases unread",
     "<product id=\"p\"><releases><release id=\"r\" action=\"upgrade\" version=\"2\"/></releases></product>", "", 0},
    {"release without version: no row, earlier bits stay",
     "<product id=\"p\" name=\"Panel\" current_version=\"1\"><releases>"
     "<release id=\"r2\" action=\"upgrade\" version=\"2\"/>"
     "<release id=\"r3\" action=\"update\"/>"
     "<release id=\"r4\" action=\"update\" version=\"4\"/></releases></product>",
     "", 1},
    {"versions empty or unreadable count as missing",
     "<product id=\"a\" name=\"A\" current_version=\"1\"><releases>"
     "<release id=\"r\" action=\"update\" version=\"\"/></releases></product>"
     "<product id=\"b\" name=\"B\" current_version=\"1\"><releases>"
     "<release id=\"r\" action=\"update\" version=\"-1\"/></releases></product>"
     "<product id=\"c\" name=\"C\" current_version=\"\"/>"
     "<product id=\"d\" name=\"D\" current_version=\"-1\"><releases>"
     "<release id=\"r\" action=\"upgrade\" version=\"2\"/></releases></product>",
     "", 0},
    {"release without id or action",
     "<product id=\"a\" name=\"A\"><releases><release action=\"upgrade\" version=\"2\"/></releases></product>"
     "<product id=\"b\" name=\"B\"><releases><release id=\"r\" version=\"2\"/>"
     "</releases></product><product id=\"c\" name=\"C\"/>",
     "%Dc');\">C <span class=\"status\">Not installed</span></div></th><td></td></tr>\n", 1},
    {"other actions and other children are skipped",
     "<product id=\"p\" name=\"Panel\" current_version=\"1\"><note/><releases><other/>"
     "<release id=\"r\" action=\"remove\" version=\"3\"/></releases></product>",
     "%Ep');\">Panel <span>v. 1</span></div></th><td></td></tr>\n", 0},
    {"product site of a product not installed, the last one",
     "<product id=\"p\" name=\"Panel\"><product_site src=\"http://old.test/\"/>"
     "<product_site src=\"https://example.test/panel\"/></product>",
     "%Dp');\">Panel <span class=\"status\">Not installed</span></div></th>"
     "<td><a href=\"https://example.test/panel\" target=\"_blank\">Product details</a></td></tr>\n",
     1},
    {"product site of an installed product is not shown",
     "<product id=\"p\" name=\"Panel\" current_version=\"1\"><product_site src=\"https://example.test/\"/></product>",
     "%Ep');\">Panel <span>v. 1</span></div></th><td></td></tr>\n", 0},
    {"script addresses are not linked",
     "<product id=\"p\" name=\"Panel\"><product_site src=\"javascript:alert(1)\"/><releases>"
     "<release id=\"r\" action=\"upgrade\" version=\"2\" details_url=\" JavaScript:alert(2)\"/></releases></product>",
     "%Dp');\">Panel <span class=\"status\">Not installed</span></div></th>"
     "<td>%L <span>v. 2 Details</span>Product details</td></tr>\n",
     1},
    {"markup in names, ids and versions is escaped",
     "<product id=\"a'b&quot;c&lt;d\" name=\"&lt;b&gt;x&lt;/b&gt;\" current_version=\"1&lt;i&gt;\"><releases>"
     "<release id=\"r\" action=\"upgrade\" version=\"2&lt;/td&gt;\"/></releases></product>",
     "%Ea%27b%22c%3Cd');\">&lt;b&gt;x&lt;/b&gt; <span>v. 1&lt;i&gt;</span></div></th>"
     "<td>%L <span>v. 2&lt;/td&gt;</span></td></tr>\n",
     1},
};

// Expands the shorthands: %E and %D open a row with the enabled or disabled
// icon, %L and %U are the two notes.
std::string expanded(std::string text)
{
    const struct {
        const char* key;
        const char* value;
    } keys[] = {{"%E", enabledIcon}, {"%D", disabledIcon}, {"%L", latest}, {"%U", updates}};
    for (const auto& k : keys)
        for (std::size_t at = text.find(k.key); at != std::string::npos; at = text.find(k.key, at))
            text.replace(at, 2, k.value);
    return text;
}

TEST_F(SummaryRowsTest, RowsAndActionsFromTheAnswer)
{
    for (const RowCase& c : rowCases) {
        SCOPED_TRACE(c.name);
        const SummaryRows rows = rowsOf(c.products);
        EXPECT_EQ(expanded(c.rows), rows.html);
        EXPECT_EQ(c.actions, rows.actions);
        EXPECT_EQ(rows.html.empty() ? 0u : 1u, rows.count);
    }
}

TEST_F(SummaryRowsTest, ProductsAreFoundAmongTheFollowingSiblings)
{
    TiXmlDocument answer;
    answer.Parse("<quillmate status=\"ok\"><customer_feedback/><products><product id=\"a\" name=\"A\"/>"
                 "<other/><product id=\"b\" name=\"B\"/></products><products><product id=\"c\" name=\"C\"/>"
                 "</products></quillmate>");
    const SummaryRows rows = webfront::summaryRows(answer.RootElement()->FirstChildElement());
    EXPECT_EQ(2u, rows.count);
    EXPECT_NE(std::string::npos, rows.html.find(">A <span"));
    EXPECT_NE(std::string::npos, rows.html.find(">B <span"));
    EXPECT_EQ(std::string::npos, rows.html.find(">C <span"));
}

TEST_F(SummaryRowsTest, NoProductsElementGivesNoRows)
{
    TiXmlDocument answer;
    answer.Parse("<quillmate status=\"ok\"><other/></quillmate>");
    EXPECT_EQ(0u, webfront::summaryRows(answer.RootElement()->FirstChildElement()).count);
    EXPECT_EQ(0u, webfront::summaryRows(nullptr).count);
}

struct ValuesCase {
    unsigned actions;
    std::size_t rows;
    PageValues expected;
};

TEST_F(SummaryRowsTest, ValuesFollowTheActionBits)
{
    const std::string add = "Add Components", addRem = "Install additional components of the installed products";
    const std::string addRemove = "Add/Remove Components",
                      addRemoveRem = "Install new components or remove the installed ones";
    const ValuesCase cases[] = {
        {0, 0,
         {{"iu_operation_status", " disabled"},
          {"ac_operation_status", " disabled"},
          {"uc_operation_status", " disabled"},
          {"web_add_remove_components", add},
          {"web_add_remove_components_rem", addRem},
          {"products_summary", "rows"}}},
        {1 | 2, 1,
         {{"iu_product_link", "<a href=\"iup.html\">"},
          {"iu_operation_link_end", "</a>"},
          {"ac_operation_status", " disabled"},
          {"u_component_link", "<a href=\"update_components.html\">"},
          {"uc_operation_link_end", "</a>"},
          {"web_add_remove_components", add},
          {"web_add_remove_components_rem", addRem},
          {"web_products_summary", "Products summary:"},
          {"products_summary", "rows"}}},
        {4, 1,
         {{"iu_operation_status", " disabled"},
          {"a_component_link", "<a href=\"add_components.html\">"},
          {"ac_operation_link_end", "</a>"},
          {"uc_operation_status", " disabled"},
          {"web_add_remove_components", add},
          {"web_add_remove_components_rem", addRem},
          {"web_products_summary", "Products summary:"},
          {"products_summary", "rows"}}},
        {8, 1,
         {{"iu_operation_status", " disabled"},
          {"a_component_link", "<a href=\"add_components.html\">"},
          {"ac_operation_link_end", "</a>"},
          {"uc_operation_status", " disabled"},
          {"web_add_remove_components", addRemove},
          {"web_add_remove_components_rem", addRemoveRem},
          {"web_products_summary", "Products summary:"},
          {"products_summary", "rows"}}},
    };
    for (const ValuesCase& c : cases) {
        SCOPED_TRACE(c.actions);
        SummaryRows rows;
        rows.actions = c.actions;
        rows.count = c.rows;
        rows.html = "rows";
        PageValues values;
        webfront::setSummaryValues(values, rows);
        EXPECT_EQ(c.expected, values);
    }
}

} // namespace
