#include "webfront/component_tree_literal.h"

#include <string>

#include <gtest/gtest.h>
#include <tinyxml.h>

namespace {

// The first element of `xml`, parsed as the exchange parses answers.
struct Parsed {
    explicit Parsed(const std::string& xml)
    {
        document.Parse(xml.c_str());
        EXPECT_FALSE(document.Error()) << document.ErrorDesc() << "\n" << xml;
    }
    const TiXmlElement& root() const { return *document.RootElement(); }
    TiXmlDocument document;
};

const char* const plainComponent =
    "<component id=\"web\" description=\"Web\" action=\"install\" installed=\"false\" markedForInstall=\"true\" "
    "markedForRemove=\"false\" uninstall_support=\"true\" serverversion=\"2.0\"/>";
const char* const plainItem =
    "    { type: 'component', id: \"web\", name: \"Web\", action: \"install\", installed: false, required: false, "
    "uninstallSupport: true, markedForInstall: true, markedForRemove: false, fromEarlierRun: false}";

struct ProductCase {
    const char* name;
    std::string xml;
    std::string entry;
};

const ProductCase productCases[] = {
    {"no components child gives an empty list", "<product id=\"p\" name=\"P\" uninstall_support=\"true\"/>",
     "\"p\": {\n name: \"P\",\n uninstall: true,\n components: [\n ]\n}\n"},
    {"two components children list both, first the first",
     std::string("<product id=\"p\" name=\"P\"><components>") + plainComponent +
         "</components><components><component id=\"db\"/></components></product>",
     std::string("\"p\": {\n name: \"P\",\n uninstall: false,\n components: [\n") + plainItem +
         ",\n    { type: 'component', id: \"db\", name: \"\", action: \"\", installed: false, required: false, "
         "uninstallSupport: false, markedForInstall: false, markedForRemove: false, fromEarlierRun: false} ]\n}\n"},
    {"unknown elements give no item and no separator",
     std::string("<product id=\"p\" name=\"P\"><components><note/>") + plainComponent +
         "<note/></components><summary/></product>",
     std::string("\"p\": {\n name: \"P\",\n uninstall: false,\n components: [\n") + plainItem + " ]\n}\n"},
    {"groups and radio groups keep their nesting",
     "<product id=\"p\" name=\"P\"><components>"
     "<group name=\"g\" description=\"Group\"><alternative_components name=\"r\" description=\"Pick\" "
     "selected=\"true\"><component id=\"a\" installed=\"true\"/><group name=\"inner\" description=\"In\"/>"
     "</alternative_components></group></components></product>",
     "\"p\": {\n name: \"P\",\n uninstall: false,\n components: [\n"
     "  { type: 'group', id: \"g\", name: \"Group\", components: [\n"
     "   { type: 'radiogroup', id: \"r\", name: \"Pick\", selected: true, components: [\n"
     "    { type: 'component', id: \"a\", name: \"\", action: \"\", installed: true, required: false, "
     "uninstallSupport: false, markedForInstall: false, markedForRemove: false, fromEarlierRun: false},\n"
     "  { type: 'group', id: \"inner\", name: \"In\", components: [\n  ]\n  }  ]\n   }  ]\n  } ]\n}\n"},
    {"a request left by an earlier run is flagged",
     "<product id=\"p\" name=\"P\"><components><component id=\"web\" installed=\"true\" "
     "markedForRemove=\"true\" from_earlier_run=\"true\"/></components></product>",
     "\"p\": {\n name: \"P\",\n uninstall: false,\n components: [\n"
     "    { type: 'component', id: \"web\", name: \"\", action: \"\", installed: true, required: false, "
     "uninstallSupport: false, markedForInstall: false, markedForRemove: true, fromEarlierRun: true} ]\n}\n"},
    {"hostile ids and names stay inside their strings",
     "<product id=\"a&quot;b&lt;/script&gt;\" name=\"&lt;img src=x onerror=&quot;window.__x=1&quot;&gt; it's\">"
     "<components><component id=\"c\\d&amp;e\" description=\"IMAP &amp; POP3\" action=\"up2date&quot;)\"/>"
     "</components></product>",
     "\"a\\\"b&lt;/script&gt;\": {\n name: \"&lt;img&nbsp;src=x&nbsp;onerror=\\\"window.__x=1\\\"&gt;&nbsp;it's\",\n"
     " uninstall: false,\n components: [\n"
     "    { type: 'component', id: \"c\\\\d&amp;e\", name: \"IMAP&nbsp;&amp;&nbsp;POP3\", action: \"up2date\\\")\", "
     "installed: false, required: false, uninstallSupport: false, markedForInstall: false, markedForRemove: false, fromEarlierRun: false}"
     " ]\n}\n"},
};

TEST(ComponentTreeLiteral, ProductEntries)
{
    for (const ProductCase& c : productCases) {
        SCOPED_TRACE(c.name);
        const Parsed parsed(c.xml);
        EXPECT_EQ(c.entry, webfront::makeProductConfig(parsed.root()));
    }
}

TEST(ComponentTreeLiteral, FlagsAreTrueOnlyForTheExactWord)
{
    for (const char* text : {"", "TRUE", "1", "yes", " true"}) {
        SCOPED_TRACE(text);
        TiXmlElement component("component");
        component.SetAttribute("installed", text);
        component.SetAttribute("required", "true");
        const std::string item = webfront::makeComponentConfig(component);
        EXPECT_NE(std::string::npos, item.find("installed: false, required: true,")) << item;
    }
    TiXmlElement bare("component");
    EXPECT_EQ("    { type: 'component', id: \"\", name: \"\", action: \"\", installed: false, required: false, "
              "uninstallSupport: false, markedForInstall: false, markedForRemove: false, fromEarlierRun: false}",
              webfront::makeComponentConfig(bare));
}

TEST(ComponentTreeLiteral, LineBreaksInDescriptions)
{
    TiXmlElement component("component");
    component.SetAttribute("id", "x");
    component.SetAttribute("description", "one\r\ntwo\nthree");
    const std::string item = webfront::makeComponentConfig(component);
    EXPECT_NE(std::string::npos, item.find("name: \"one<br>\\ntwo<br>\\nthree\"")) << item;
}

TEST(ComponentTreeLiteral, WholeLiteralOverTheAnswersElements)
{
    EXPECT_EQ("{\n}", webfront::productsConfig(nullptr));

    const Parsed noProducts("<quillmate status=\"ok\"><warning>w</warning></quillmate>");
    EXPECT_EQ("{\n}", webfront::productsConfig(noProducts.root().FirstChildElement()));

    const Parsed two("<quillmate status=\"warning\"><warning>w</warning>"
                     "<products><product id=\"a\" name=\"A\"/><other id=\"x\"/><product id=\"b\" name=\"B\"/>"
                     "</products><dependencies_info/><products><product id=\"c\" name=\"C\"/></products>"
                     "</quillmate>");
    const std::string entry = " name: \"%\",\n uninstall: false,\n components: [\n ]\n}\n";
    auto entryOf = [&entry](const std::string& id) {
        std::string text = "\"" + id + "\": {\n" + entry;
        text.replace(text.find('%'), 1, std::string(1, static_cast<char>(id[0] - 'a' + 'A')));
        return text;
    };
    EXPECT_EQ("{\n" + entryOf("a") + ",\n" + entryOf("b") + ",\n" + entryOf("c") + "}",
              webfront::productsConfig(two.root().FirstChildElement()));
}

} // namespace
