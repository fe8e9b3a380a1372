#include "webfront/setting_fields.h"

#include <string>

#include <gtest/gtest.h>
#include <tinyxml.h>

#include "sources/shell_words.h"
#include "webfront/script_literals.h"

namespace {

PageValues rendered(const std::string& productXml)
{
    TiXmlDocument document;
    document.Parse(productXml.c_str());
    EXPECT_FALSE(document.Error()) << productXml;
    PageValues values;
    if (const TiXmlElement* product = document.RootElement())
        webfront::renderProductSettings(*product, values);
    return values;
}

std::string inComponent(const std::string& settings)
{
    return "<product id=\"p\" name=\"P\"><components><component id=\"c\" description=\"C\"><settings>" + settings +
           "</settings></component></components></product>";
}

std::string labelBlock(const std::string& label, const std::string& control)
{
    return "        <div class=\"label\">\n          <span class=\"field-name\">" + label +
           "</span>\n          <span class=\"field-value\">" + control + "</span>\n        </div>\n";
}

std::string component(const std::string& fields)
{
    return "      <h3>P</h3>\n      <fieldset>\n        <legend>C</legend>\n" + fields + "      </fieldset>\n";
}

std::string idList(const std::string& ids)
{
    return "        <input type=\"hidden\" name=\"p_parameters\" value=\"" + ids + "\" />\n";
}

struct FieldCase {
    const char* what;
    std::string settings;
    std::string html; // of the component's fieldset
    std::string ids;
};

TEST(SettingFieldsTest, OneControlPerSettingType)
{
    const FieldCase cases[] = {
        {"string", "<setting id=\"port\" type=\"string\" value=\"8080\"><name>Port</name></setting>",
         labelBlock("Port",
                    "<input class=\"input-text\" type=\"text\" name=\"p_port\" id=\"p_port\" value=\"8080\" />"),
         "port "},
        {"email without value or name",
         "<setting id=\"mail\" type=\"email\"/>",
         labelBlock("mail", "<input class=\"input-text\" type=\"text\" name=\"p_mail\" id=\"p_mail\" value=\"\" />"),
         "mail "},
        {"password never shows its value",
         "<setting id=\"pw\" type=\"password\" value=\"s3cret\"><name>Password</name></setting>",
         labelBlock("Password",
                    "<input class=\"input-text\" type=\"password\" name=\"p_pw\" id=\"p_pw\" value=\"\" />"),
         "pw "},
        {"static text shown, not listed",
         "<setting id=\"note\" type=\"static-text\" value=\"Read me\"><name>Note</name><error>x</error></setting>",
         labelBlock("Note", "<span class=\"param\">Read me</span>"), ""},
        {"hidden row", "<setting id=\"h\" type=\"hidden\" value=\"v\"/>",
         "        <input type=\"hidden\" name=\"p_h\" value=\"v\" />\n", "h "},
        {"hidden parameter: neither shown nor listed",
         "<setting id=\"h\" type=\"__type_hidden__tei9Rae9__\" value=\"v\"/>", "", ""},
        {"unknown type listed without a control", "<setting id=\"odd\" type=\"String\" value=\"v\"/>", "", "odd "},
        {"no type, no id", "<setting id=\"a\" value=\"v\"/><setting type=\"string\"/>", "", ""},
        {"boolean ticked only by exact true",
         "<setting id=\"a\" type=\"boolean\" value=\"true\"/><setting id=\"b\" type=\"boolean\" value=\"True\"/>",
         labelBlock("a",
                    "<input class=\"chbox\" type=\"checkbox\" name=\"p_a\" id=\"p_a\"  value=\"true\" checked=\"\" />"
                    "<input type=\"hidden\" name=\"p_a\" value=\"false\" />") +
             labelBlock("b", "<input class=\"chbox\" type=\"checkbox\" name=\"p_b\" id=\"p_b\"  value=\"true\" />"
                             "<input type=\"hidden\" name=\"p_b\" value=\"false\" />"),
         "a b "},
        {"refused value marked",
         "<setting id=\"mail\" type=\"email\" value=\"x@\"><name>Mail</name><error>Not an address</error></setting>",
         "        <div class=\"label form-error\">\n          <span class=\"field-name\">Mail</span>\n"
         "          <span class=\"field-value\"><input class=\"input-text\" type=\"text\" name=\"p_mail\" "
         "id=\"p_mail\" value=\"x@\" /></span>\n        </div>\n"
         "        <div class=\"form-error-description\">Not an address</div>\n",
         "mail "},
        {"nested groups add no markup",
         "<group><description>G</description><group><setting id=\"a\" type=\"string\" value=\"1\"/></group>"
         "</group><setting id=\"b\" type=\"string\" value=\"2\"/>",
         labelBlock("a", "<input class=\"input-text\" type=\"text\" name=\"p_a\" id=\"p_a\" value=\"1\" />") +
             labelBlock("b", "<input class=\"input-text\" type=\"text\" name=\"p_b\" id=\"p_b\" value=\"2\" />"),
         "a b "},
    };
    for (const FieldCase& c : cases) {
        SCOPED_TRACE(c.what);
        PageValues values = rendered(inComponent(c.settings));
        EXPECT_EQ(component(c.html), values["components_settings"]);
        EXPECT_EQ(idList(c.ids), values["parameter_lists"]);
        EXPECT_EQ("", values["checking_code"]);
        EXPECT_EQ("", values["initial_recheck_code"]);
    }
}

TEST(SettingFieldsTest, EveryTextTypeGetsATextInput)
{
    for (const char* type : {"string", "integer", "float", "email", "domain-name", "host-name", "path", "url"}) {
        PageValues values = rendered(inComponent(std::string("<setting id=\"s\" type=\"") + type + "\" value=\"v\"/>"));
        EXPECT_NE(std::string::npos, values["components_settings"].find("type=\"text\" name=\"p_s\"")) << type;
    }
}

struct ProductCase {
    const char* what;
    std::string product;
    std::string html;
    std::string productList;
    std::string ids;
};

TEST(SettingFieldsTest, ProductsAndComponents)
{
    const ProductCase cases[] = {
        {"no settings, no components", "<product id=\"p\" name=\"P\"/>", "      <h3>P</h3>\n", "p ", idList("")},
        {"no name", "<product id=\"p\"><settings><setting id=\"a\" type=\"string\"/></settings></product>", "", "",
         ""},
        {"no id", "<product name=\"P\"/>", "", "", ""},
        {"shared settings, then components; one without settings, one without description",
         "<product id=\"p\" name=\"P\"><components><component id=\"bare\" description=\"Bare\"/>"
         "<component id=\"web\" description=\"\"><settings><setting id=\"b\" type=\"string\"/></settings>"
         "</component></components><settings><setting id=\"a\" type=\"string\"/></settings></product>",
         "      <h3>P</h3>\n      <fieldset class=\"no-legend\">\n" +
             labelBlock("a", "<input class=\"input-text\" type=\"text\" name=\"p_a\" id=\"p_a\" value=\"\" />") +
             "      </fieldset>\n      <fieldset>\n        <legend>web</legend>\n" +
             labelBlock("b", "<input class=\"input-text\" type=\"text\" name=\"p_b\" id=\"p_b\" value=\"\" />") +
             "      </fieldset>\n",
         "p ", idList("a b ")},
    };
    for (const ProductCase& c : cases) {
        SCOPED_TRACE(c.what);
        PageValues values = rendered(c.product);
        EXPECT_EQ(c.html, values["components_settings"]);
        EXPECT_EQ(c.productList, values["product_list"]);
        EXPECT_EQ(c.ids, values["parameter_lists"]);
    }
}

TEST(SettingFieldsTest, BooleanDisablesItsDependentsAndANestedBooleansOwn)
{
    PageValues values = rendered(inComponent(
        "<setting id=\"tls\" type=\"boolean\" value=\"false\"><name>TLS</name><settings>"
        "<setting id=\"cert\" type=\"path\" value=\"/c\"/>"
        "<group><setting id=\"strict\" type=\"boolean\"><settings><setting id=\"pin\" type=\"string\"/></settings>"
        "</setting></group>"
        "</settings></setting>"));
    EXPECT_EQ(idList("tls cert strict pin "), values["parameter_lists"]);
    EXPECT_EQ("function handleClick_p_tls(ctl)\n{\n\tif (!ctl) return;\n"
              "\tvar dstatus = ctl.disabled || !ctl.checked;\n\n"
              "\tsetFieldDisabled(\"p_cert\", dstatus);\n"
              "\tsetFieldDisabled(\"p_strict\", dstatus);\n"
              "\thandleClick_p_strict(document.getElementById(\"p_strict\"));\n}\n"
              "function handleClick_p_strict(ctl)\n{\n\tif (!ctl) return;\n"
              "\tvar dstatus = ctl.disabled || !ctl.checked;\n\n"
              "\tsetFieldDisabled(\"p_pin\", dstatus);\n}\n",
              values["checking_code"]);
    EXPECT_EQ("\thandleClick_p_tls(document.getElementById(\"p_tls\"));\n"
              "\thandleClick_p_strict(document.getElementById(\"p_strict\"));\n",
              values["initial_recheck_code"]);
    const std::string& html = values["components_settings"];
    EXPECT_NE(std::string::npos,
              html.find(labelBlock("TLS", "<input class=\"chbox\" type=\"checkbox\" name=\"p_tls\" id=\"p_tls\"  "
                                          "value=\"true\" onclick=\"handleClick_p_tls(this)\" />"
                                          "<input type=\"hidden\" name=\"p_tls\" value=\"false\" />")))
        << html;
    // The dependents follow the box directly, in order.
    EXPECT_LT(html.find("name=\"p_tls\""), html.find("name=\"p_cert\""));
    EXPECT_LT(html.find("name=\"p_strict\""), html.find("name=\"p_pin\""));
}

TEST(SettingFieldsTest, EnumShowsTheBlockOfItsChoice)
{
    PageValues values = rendered(inComponent(
        "<setting id=\"mode\" type=\"enum\" value=\"b\" default=\"a\"><name>Mode</name>"
        "<choice id=\"a\"><name>Alpha</name></choice>"
        "<choice id=\"b\"><name>Beta</name><name>-two</name><settings>"
        "<setting id=\"level\" type=\"enum\"><choice id=\"x\"><name>X</name></choice></setting>"
        "</settings></choice></setting>"));
    EXPECT_EQ(component("        <div class=\"label\">\n          <span class=\"field-name\">Mode</span>\n"
                        "          <span class=\"field-value\">\n"
                        "            <select  name=\"p_mode\" id=\"p_mode\" onchange=\"handleClick_p_mode()\">\n"
                        "              <option value=\"a\">Alpha</option>\n"
                        "              <option value=\"b\" selected=\"true\">Beta-two</option>\n"
                        "            </select>\n          </span>\n        </div>\n"
                        "        <div style=\"display: none\" id=\"p_mode_b\">\n"
                        "        <div class=\"label\">\n          <span class=\"field-name\">level</span>\n"
                        "          <span class=\"field-value\">\n"
                        "            <select  name=\"p_level\" id=\"p_level\" onchange=\"handleClick_p_level()\">\n"
                        "              <option value=\"x\">X</option>\n"
                        "            </select>\n          </span>\n        </div>\n"
                        "        </div>\n"),
              values["components_settings"]);
    EXPECT_EQ(idList("mode level "), values["parameter_lists"]);
    // The inner list's function, holding nothing, comes before the outer one.
    EXPECT_EQ("function handleClick_p_level()\n{\n}\n"
              "function handleClick_p_mode()\n{\n"
              "\tvar ctlval = fieldValue(\"p_mode\");\n"
              "\tsetBlockShown(\"p_mode_b\", ctlval === \"b\");\n}\n",
              values["checking_code"]);
    EXPECT_EQ("\thandleClick_p_mode();\n\thandleClick_p_level();\n", values["initial_recheck_code"]);
}

TEST(SettingFieldsTest, EnumWithAChoiceWithoutIdIsOnlyListed)
{
    PageValues values = rendered(inComponent("<setting id=\"mode\" type=\"enum\"><choice id=\"a\"/><choice><name>B"
                                             "</name><settings><setting id=\"in\" type=\"string\"/></settings>"
                                             "</choice></setting>"));
    EXPECT_EQ(component(""), values["components_settings"]);
    EXPECT_EQ(idList("mode "), values["parameter_lists"]);
    EXPECT_EQ("", values["checking_code"]);
    EXPECT_EQ("", values["initial_recheck_code"]);
}

TEST(SettingFieldsTest, HostileTextsStayText)
{
    const std::string markup = "&lt;img src=x onerror=&quot;window.__xss=1&quot;&gt;";
    PageValues values = rendered(
        "<product id=\"p&quot;'&lt;/script&gt;\" name=\"" + markup + "\"><components>"
        "<component id=\"c\" description=\"" + markup + "\"><settings>"
        "<setting id=\"s 'x'\" type=\"string\" value=\"&quot; onfocus=&quot;x&amp;\"><name>" + markup + "</name>"
        "<error>" + markup + "</error></setting>"
        "<setting id=\"b\" type=\"boolean\"><name>B</name><settings>"
        "<setting id=\"&lt;/script&gt;\" type=\"string\"/></settings></setting>"
        "<setting id=\"e\" type=\"enum\" value=\"&apos;\"><choice id=\"&apos;\"><name>" + markup + "</name>"
        "<settings/></choice></setting>"
        "</settings></component></components></product>");
    const std::string escaped = "&lt;img src=x onerror=&quot;window.__xss=1&quot;&gt;";
    const std::string& html = values["components_settings"];
    EXPECT_EQ(std::string::npos, html.find("<img")) << html;
    EXPECT_EQ(std::string::npos, html.find("</script")) << html;
    EXPECT_NE(std::string::npos, html.find("<h3>" + escaped + "</h3>"));
    EXPECT_NE(std::string::npos, html.find("<legend>" + escaped + "</legend>"));
    EXPECT_NE(std::string::npos, html.find("<span class=\"field-name\">" + escaped + "</span>"));
    EXPECT_NE(std::string::npos, html.find("<div class=\"form-error-description\">" + escaped + "</div>"));
    EXPECT_NE(std::string::npos, html.find("name=\"p&quot;&#39;&lt;/script&gt;_s &#39;x&#39;\""))
        << html;
    EXPECT_NE(std::string::npos, html.find("value=\"&quot; onfocus=&quot;x&amp;\""));
    EXPECT_NE(std::string::npos, html.find("<option value=\"&#39;\" selected=\"true\">" + escaped + "</option>"));

    for (const char* name : {"checking_code", "initial_recheck_code"}) {
        const std::string& script = values[name];
        SCOPED_TRACE(name);
        EXPECT_EQ(std::string::npos, script.find('<'));
        EXPECT_EQ(std::string::npos, script.find('\''));
        EXPECT_NE(std::string::npos, script.find("handleClick_p$22$27$3c$2fscript$3e_b("));
    }
    EXPECT_NE(std::string::npos,
              values["checking_code"].find(
                  "setFieldDisabled(\"p\\u0022\\u0027\\u003c/script\\u003e_\\u003c/script\\u003e\", dstatus);"));

    // The lists read back into the ids the answer had.
    const std::string productList = values["product_list"];
    EXPECT_EQ("&quot;p\\&quot;&#39;&lt;/script&gt;&quot; ", productList);
    EXPECT_EQ(std::vector<std::string>{"p\"'</script>"}, splitShellWords("\"p\\\"'</script>\" "));
    EXPECT_EQ((std::vector<std::string>{"s 'x'", "b", "</script>", "e"}),
              splitShellWords(webfront::shellWord("s 'x'") + " b </script> e "));
}

struct LiteralCase {
    std::string text;
    std::string literal;
};

TEST(ScriptLiteralsTest, StringsReadBackWholeAndCannotLeaveTheirPlace)
{
    const LiteralCase cases[] = {
        {"", "\"\""},
        {"plain id_1", "\"plain id_1\""},
        {"a\"b\\c'd", "\"a\\u0022b\\u005cc\\u0027d\""},
        {"</script><!--&", "\"\\u003c/script\\u003e\\u003c!--\\u0026\""},
        {"tab\tline\n\x7f", "\"tab\\u0009line\\u000a\\u007f\""},
        {"\xe2\x80\xa8|\xe2\x80\xa9|\xc3\xa9", "\"\\u2028|\\u2029|\xc3\xa9\""},
    };
    for (const LiteralCase& c : cases)
        EXPECT_EQ(c.literal, webfront::scriptString(c.text)) << c.text;
}

TEST(ScriptLiteralsTest, IdentifierPartsStayDistinct)
{
    EXPECT_EQ("p_s1", webfront::scriptIdentifierPart("p_s1"));
    EXPECT_EQ("a$2db", webfront::scriptIdentifierPart("a-b"));
    EXPECT_NE(webfront::scriptIdentifierPart("a-b"), webfront::scriptIdentifierPart("a$2db"));
    EXPECT_EQ("$c3$a9$20", webfront::scriptIdentifierPart("\xc3\xa9 "));
}

} // namespace
