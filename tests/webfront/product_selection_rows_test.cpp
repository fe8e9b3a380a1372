#include "webfront/product_selection_rows.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <tinyxml.h>

#include "common/messages.h"

namespace {

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

class ProductSelectionRowsTest : public ::testing::Test {
protected:
    void SetUp() override { Messages::setLocale("en_US"); }

    // The values made from the answer's elements under its root.
    PageValues valuesOf(const std::string& inner, const std::string& status = "ok")
    {
        document.Clear();
        document.Parse(("<quillmate status=\"" + status + "\">" + inner + "</quillmate>").c_str());
        EXPECT_FALSE(document.Error()) << document.ErrorDesc();
        PageValues values;
        webfront::setProductSelectionValues(document.RootElement()->FirstChildElement(), status, values, messages);
        return values;
    }

    TiXmlDocument document;
    std::vector<std::string> messages;
};

const char* const hostileProduct =
    "<product id=\"ma'il&quot;&lt;/script&gt;\" name=\"&lt;img src=x onerror=&quot;window.__xss=1&quot;&gt;\" "
    "selected=\"true\"><releases>"
    "<release id=\"r'1\" version=\"1.0\" name=\"&lt;i&gt;One\" display_tag=\"old&amp;\">"
    "<installation_types><type name=\"Admin's\" description=\"&lt;b&gt;all&lt;/b&gt;\"/></installation_types>"
    "</release></releases></product>";

TEST_F(ProductSelectionRowsTest, NewProductRowIsEscapedWhereverTheValuesLand)
{
    const PageValues values = valuesOf("<products>" + std::string(hostileProduct) + "</products>");
    EXPECT_EQ(
        "<tr id=\"row_ma&#39;il&quot;&lt;/script&gt;\">\n"
        "  <td class=\"select\"><input type=\"checkbox\" class=\"chbox\" value=\"ma&#39;il&quot;&lt;/script&gt;\" "
        "id=\"checker_ma&#39;il&quot;&lt;/script&gt;\" checked=\"checked\" "
        "onclick=\"prodSelect(&quot;ma\\u0027il\\u0022\\u003c/script\\u003e&quot;)\" /></td>\n"
        "  <td class=\"product\" style=\"background-image: "
        "url('/get_disabled_product_icon?prod_id=ma%27il%22%3C%2Fscript%3E');\">\n"
        "    <h3>&lt;img src=x onerror=&quot;window.__xss=1&quot;&gt;</h3>\n"
        "    <table cellspacing=\"0\">\n"
        "        <tr><th>Install version:</th><td colspan=\"2\"><select name=\"rel_ma&#39;il&quot;&lt;/script&gt;\" "
        "id=\"rels_ma&#39;il&quot;&lt;/script&gt;\" disabled=\"disabled\" "
        "onchange=\"setInstallationTypes(&quot;ma\\u0027il\\u0022\\u003c/script\\u003e&quot;)\">\n"
        "<option value=\"r&#39;1\" selected=\"selected\">&lt;i&gt;One (old&amp;)</option>\n"
        "</select></td></tr>\n"
        "        <tr><th>Installation type:</th><td><select name=\"itypes_ma&#39;il&quot;&lt;/script&gt;\" "
        "id=\"itypes_ma&#39;il&quot;&lt;/script&gt;\" disabled=\"disabled\" "
        "onchange=\"setITypeDesc(&quot;ma\\u0027il\\u0022\\u003c/script\\u003e&quot;)\"></select></td>"
        "<td class=\"preview\"><label><input type=\"checkbox\" class=\"chbox\" "
        "name=\"preview_ma&#39;il&quot;&lt;/script&gt;\" id=\"preview_ma&#39;il&quot;&lt;/script&gt;\" "
        "value=\"true\" disabled=\"disabled\" /> Preview components selection</label></td></tr>\n"
        "        <tr class=\"type-description\"><th>&nbsp;</th><td colspan=\"2\" "
        "id=\"ma&#39;il&quot;&lt;/script&gt;_itypes_desc\">Install the most used components</td></tr>\n"
        "    </table>\n"
        "  </td>\n"
        "</tr>\n",
        values.at("products_list"));
    const std::string id = "\"ma\\u0027il\\u0022\\u003c/script\\u003e\"";
    EXPECT_EQ("  if (document.getElementById(\"checker_\" + " + id + ").checked) {\n"
              "    submitDisabled = false;\n"
              "    if (selectedProducts != \"\") selectedProducts += \" \";\n"
              "    selectedProducts += " + id + ";\n"
              "  }\n",
              values.at("recheck_submit_code"));
    EXPECT_EQ("  prodSelect(" + id + ");\n  setInstallationTypes(" + id + ");\n", values.at("recheck_calls"));
    EXPECT_EQ("    case \"r\\u00271\":\n"
              "      instTypes.options[instTypes.options.length] = new Option(\"Admin\\u0027s\", \"Admin\\u0027s\");\n"
              "      break;\n",
              values.at("install_type_choose"));
    EXPECT_EQ("Select the products you want to install or upgrade:", values.at("select_products_caption"));
    EXPECT_TRUE(messages.empty());
}

TEST_F(ProductSelectionRowsTest, InstalledProductRowOffersTheUpgrade)
{
    const PageValues values = valuesOf(
        "<products><product id=\"panel\" name=\"Panel\" current_version=\"1.0&lt;b&gt;\"><releases>"
        "<release id=\"p1\" version=\"1.0\"/><release id=\"p2\" version=\"2.0\">"
        "<installation_types><type name=\"typical\" description=\"d\"/></installation_types></release>"
        "</releases></product></products>");
    EXPECT_EQ("<tr id=\"row_panel\">\n"
              "  <td class=\"select\"><input type=\"checkbox\" class=\"chbox\" value=\"panel\" id=\"checker_panel\" "
              "onclick=\"prodSelect(&quot;panel&quot;)\" /></td>\n"
              "  <td class=\"product\" style=\"background-image: url('/get_enabled_product_icon?prod_id=panel');\">\n"
              "    <h3>Panel</h3>\n"
              "    <table cellspacing=\"0\">\n"
              "        <tr><th>Installed version:</th><td colspan=\"2\">1.0&lt;b&gt;</td></tr>\n"
              "        <tr><th>Upgrade to:</th><td><select name=\"rel_panel\" id=\"rels_panel\" "
              "disabled=\"disabled\">\n"
              "<option value=\"p2\" selected=\"selected\">2.0</option>\n"
              "</select></td><td></td></tr>\n"
              "    </table>\n"
              "  </td>\n"
              "</tr>\n",
              values.at("products_list"));
    EXPECT_EQ("  prodSelect(\"panel\");\n", values.at("recheck_calls"));
    EXPECT_EQ(0u, values.count("install_type_choose"));
}

TEST_F(ProductSelectionRowsTest, NoRowLeavesANote)
{
    const struct {
        const char* name;
        const char* inner;
        const char* note;
    } cases[] = {
        {"no products", "", "There are no suitable product versions"},
        {"empty products", "<products/>", "There are no suitable product versions"},
        {"products lacking id or name",
         "<products><product name='A'><releases><release id='a' version='1.0'/></releases></product>"
         "<product id='b'><releases><release id='b' version='1.0'/></releases></product></products>",
         "You already have the latest product versions\n installed. Installation will not continue."},
        {"all up to date",
         "<products><product id='a' name='A' current_version='2.0'><releases>"
         "<release id='a1' version='1.0'/><release id='a2' version='2.0'/></releases></product></products>",
         "You already have the latest product versions\n installed. Installation will not continue."},
        {"no releases element", "<products><product id='a' name='A'/></products>",
         "You already have the latest product versions\n installed. Installation will not continue."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        messages.clear();
        PageValues values = valuesOf(c.inner);
        EXPECT_EQ(std::vector<std::string>{c.note}, messages);
        EXPECT_EQ("", values["products_list"]);
        EXPECT_EQ("", values["select_products_caption"]);
        EXPECT_EQ("", values["recheck_submit_code"]);
    }
}

// Up to date but cut short on its way to the installed release: the page
// offers that release to finish the run instead of saying there is nothing
// to install.
TEST_F(ProductSelectionRowsTest, TheReleaseAnInterruptedRunWasInstallingIsOffered)
{
    const PageValues values =
        valuesOf("<products><product id='a' name='A' current_version='2.0'>"
                 "<interrupted_run release_id='a2' last_step='post-action'/><releases>"
                 "<release id='a1' version='1.0'/><release id='a2' version='2.0'/></releases></product></products>");
    EXPECT_TRUE(contains(values.at("products_list"), "<option value=\"a2\"")) << values.at("products_list");
    EXPECT_FALSE(contains(values.at("products_list"), "<option value=\"a1\""));
    ASSERT_EQ(1u, messages.size());
    EXPECT_TRUE(contains(messages[0], "Ask for the same release again")) << messages[0];
}

TEST_F(ProductSelectionRowsTest, FeedbackBlockOnlyWhenAskedWithProducts)
{
    const std::string product = "<product id='a' name='A'><releases><release id='a1' version='1.0'/></releases>"
                                "</product>";
    const struct {
        const char* name;
        std::string inner;
        bool shown;
    } cases[] = {
        {"asked", "<products customer_feedback_required='true'>" + product + "</products>", true},
        {"asked, product without row",
         "<products customer_feedback_required='true'><product id='a' name='A'/></products>", true},
        {"asked, no product", "<products customer_feedback_required='true'/>", false},
        {"not asked", "<products customer_feedback_required='false'>" + product + "</products>", false},
        {"second products element ignored", "<products/><products customer_feedback_required='true'>" + product +
                                                "</products>", false},
    };
    for (const auto& c : cases) {
        PageValues values = valuesOf(c.inner);
        EXPECT_EQ(c.shown, !values["customer_feedback_block"].empty()) << c.name;
    }
    PageValues values = valuesOf(cases[0].inner);
    EXPECT_EQ("<label for=\"customer_feedback_enabled\">\n"
              "  <div class=\"customer_feedback_block\">\n"
              "    <input type=\"hidden\" name=\"customer_feedback_required\" value=\"1\" />\n"
              "    <input type=\"checkbox\" id=\"customer_feedback_enabled\" name=\"customer_feedback_enabled\" "
              "value=\"1\" checked=\"checked\" /> I would like to help Brimcore make even better products by "
              "sending information about installation, upgrade, and other problems.\n"
              "  </div>\n"
              "</label><br/>\n",
              values["customer_feedback_block"]);
}

const char* const bestWith =
    "<bestwith_info>"
    "<product id='a' description='Panel &lt;b&gt;' version='2.0'>"
    "<bestwith id='b' description='Mail' version='3.1' instead_of='3.0&quot;'/>"
    "<bestwith id='c' description='Second' version='9' instead_of='8'/></product>"
    "<product id='d' description='No version'><bestwith description='x' version='1' instead_of='0'/></product>"
    "<product id='e' description='Lacking' version='1'><bestwith description='x' version='1'/></product>"
    "</bestwith_info>";

TEST_F(ProductSelectionRowsTest, BestWithNoticeOnWarningOnly)
{
    const std::string products = "<products><product id='a' name='A'><releases><release id='a1' version='1.0'/>"
                                 "</releases></product></products>";
    PageValues values = valuesOf(bestWith + products, "warning");
    EXPECT_EQ("<div class=\"msg-warning\">\n"
              "  <p>The product versions you selected do not work well together. We recommend that you select the "
              "product versions as follows:</p>\n"
              "  <ul>\n"
              "    <li>Panel &lt;b&gt; v.2.0 works better with Mail v.3.1.<br />You have selected: Mail v.3.0&quot;"
              "</li>\n"
              "  </ul>\n"
              "  Select other product versions, or click Continue to proceed with the selected product versions.\n"
              "</div>\n",
              values["bestwith_notice"]);
    // The rows of the same answer stay.
    EXPECT_TRUE(contains(values["products_list"], "id=\"row_a\""));

    EXPECT_EQ("", valuesOf(bestWith + products, "ok")["bestwith_notice"]);
}

} // namespace
