#include "sources/repodata_xml.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/error.h"
#include "common/tinybind.h"
#include "common/xml_nesting.h"
#include "sources/repodata_index.h"
#include "support/repeat_text.h"
#include "support/temp_dir.h"

namespace {

using test::repeat;

// A package entry holding 200,000 nested elements: the tree of the entry is
// built and freed whole, which once took a stack frame per level.
TEST(RepodataXmlTest, DeeplyNestedEntryIsReadAndFreed)
{
    const int levels = 200000;
    test::TempDir dir;
    const std::string path = dir.write("primary.xml", "<?xml version=\"1.0\"?><metadata><package>" +
                                                          repeat("<a>", levels) + "x" + repeat("</a>", levels) +
                                                          "</package><package/></metadata>");
    int packages = 0;
    int depth = 0;
    repodataxml::streamChildren(
        path, false, "metadata", "package",
        [&](const repodataxml::Node& node) {
            ++packages;
            if (packages == 1)
                for (const repodataxml::Node* at = &node; !at->children.empty(); at = at->children.front().get())
                    ++depth;
        },
        [](error&) {});
    EXPECT_EQ(packages, 2);
    EXPECT_EQ(depth, levels);
}

// The node, its attributes, texts and children, positions left out.
std::string dump(const repodataxml::Node& node)
{
    std::string out = node.name;
    for (const std::pair<std::string, std::string>& a : node.attributes)
        out += " " + a.first + "=" + a.second;
    for (const std::string& text : node.texts)
        out += " '" + text + "'";
    for (const std::unique_ptr<repodataxml::Node>& child : node.children)
        out += " (" + dump(*child) + ")";
    return out;
}

// The parts of a visited package are reused for the next ones: nothing of a
// larger earlier package may show in a smaller later one. Padding puts each
// package into a read of its own, so the later ones are built from reused parts.
TEST(RepodataXmlTest, LaterPackagesShowNothingOfEarlierOnes)
{
    struct Case {
        std::vector<std::string> packages;
        std::vector<std::string> expected;
    } const cases[] = {
        {{"<package a=\"1\" b=\"a long attribute value\"/>", "<package/>", "<package b=\"2\"/>"},
         {"package a=1 b=a long attribute value", "package", "package b=2"}},
        {{"<package>before<c/>after a longer stretch of text</package>", "<package>  \n </package>",
          "<package>x</package>"},
         {"package 'before' 'after a longer stretch of text' (c)", "package", "package 'x'"}},
        {{"<package><c k=\"v\">t<d><e>deep</e></d>tail</c><f/></package>", "<package><g/></package>",
          "<package><c><d/></c></package>"},
         {"package (c k=v 't' 'tail' (d (e 'deep'))) (f)", "package (g)", "package (c (d))"}},
        {{"<package><rpm:header-range start=\"1\"/></package>", "<package><n>b</n></package>"},
         {"package (rpm:header-range start=1)", "package (n 'b')"}},
        // The parser hands text over line by line: trimmed as a whole, inner white space kept.
        {{"<package><d>\n\t line one\r\n  line two \n</d></package>", "<package><d>\n x</d></package>"},
         {"package (d 'line one\n  line two')", "package (d 'x')"}},
    };
    const std::string padding(70 * 1024, ' ');
    for (const Case& c : cases) {
        test::TempDir dir;
        std::string document = "<metadata>";
        for (const std::string& package : c.packages)
            document += package + padding;
        const std::string path = dir.write("primary.xml", document + "</metadata>");
        std::vector<std::string> seen;
        repodataxml::streamChildren(
            path, false, "metadata", "package", [&](const repodataxml::Node& node) { seen.push_back(dump(node)); },
            [](error&) {});
        EXPECT_EQ(seen, c.expected) << c.packages.front();
    }
}

// The index goes through the XML layer's documents and their bound.
TEST(RepodataXmlTest, IndexNestedPastTheBoundIsRefusedNamingTheFile)
{
    test::TempDir dir;
    const std::string path =
        dir.write("repomd.xml", "<repomd><data type=\"primary\"><location href=\"p.xml.gz\"/>" +
                                    repeat("<a>", maxXmlNesting) + repeat("</a>", maxXmlNesting) + "</data></repomd>");
    try {
        RepodataIndex::read(path);
        ADD_FAILURE() << "index accepted";
    } catch (const tinybind::err& e) {
        EXPECT_NE(e.text.find(path), std::string::npos) << e.text;
    }
}

} // namespace
