#include "common/xml_nesting.h"

#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <tinyxml.h>

#include "common/tinybind.h"
#include "support/element_depth.h"
#include "support/repeat_text.h"
#include "support/temp_dir.h"

namespace {

using test::repeat;

std::string nested(int depth)
{
    return repeat("<a>", depth) + repeat("</a>", depth);
}

// The depth of the tree the parser itself builds (kept even when it stops at a
// fault).
int parsedDepth(const std::string& text)
{
    TiXmlDocument document;
    document.Parse(text.c_str());
    return test::elementDepth(document);
}

const std::string utf8Declaration = "<?xml version=\"1.0\"?>";
// In UTF-8 mode the lead byte takes the '<' and '/' after it into the text, so
// each "</a>" below is text and every <a> stays open.
const std::string swallowedEndTags = "<r>" + repeat("<a>\xc3</a>", 20);

TEST(XmlNestingTest, MeasuresAtLeastWhatTheParserNests)
{
    const struct {
        const char* name;
        std::string text;
        int depth;
    } cases[] = {
        {"flat", "<r/>", 1},
        {"nested", nested(20), 20},
        {"siblings", "<r><a/><a></a><a x=\"/>\"/></r>", 2},
        {"'>' and '/>' quoted in a value", "<r x='>' y=\"/>\">" + nested(20) + "</r>", 21},
        {"end tags quoted in a value", "<r x=\"</a></a></a>\">" + nested(20) + "</r>", 21},
        {"end tags in a comment", "<r><!-- </r></r> -->" + nested(20) + "</r>", 21},
        {"end tags in CDATA", "<r><![CDATA[</r></r>]]>" + nested(20) + "</r>", 21},
        {"a doctype ends at its first '>', quoted or not", "<r><!DOCTYPE r ['<a>']>" + nested(20) + "</r>", 21},
        {"a quote after '<' and no name opens no value", "<1 x=\"" + nested(20) + "\">", 19},
        {"end tags in a declaration's version",
         "<r><?xml version=\"</r></r></r>\"?>" + nested(20) + "</r>", 21},
        {"a declaration ends at the first '>' outside a known value", "<?xml foo=\"" + nested(20) + "\"?>", 19},
        {"lead bytes swallow end tags after a UTF-8 declaration", utf8Declaration + swallowedEndTags, 21},
        {"and after a byte-order mark", "\xef\xbb\xbf" + swallowedEndTags, 21},
        {"and when the encoding is written as a reference",
         "<?xml version=\"1.0\" encoding=\"&#85;TF-8\"?>" + swallowedEndTags, 21},
        {"not in a legacy encoding", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>" + swallowedEndTags, 2},
        {"not without a declaration", swallowedEndTags, 2},
        {"a character reference runs to the next ';' past quotes and tags",
         "<r x=\"&#\"></r></r>#38;\">" + nested(20) + "</r>", 21},
        {"a lead byte swallows a closing quote",
         utf8Declaration + "<r x=\"\xc3\"></r></r></r>\">" + nested(20) + "</r>", 21},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(parsedDepth(c.text), c.depth) << c.name;
        EXPECT_EQ(xmlNestingDepth(c.text, maxXmlNesting), c.depth) << c.name;
    }
}

TEST(XmlNestingTest, StopsCountingPastTheLimit)
{
    const std::string deep = repeat("<a>", 60000);
    const int measured = xmlNestingDepth(deep, maxXmlNesting);
    EXPECT_GT(measured, maxXmlNesting);
    EXPECT_LE(measured, maxXmlNesting + 1);
}

// A document nested 60,000 deep once took the parser many seconds and then the
// whole stack; every reader of files or texts now refuses it first.
TEST(XmlNestingTest, DocumentsRefuseNestingPastTheBoundAndNameTheFile)
{
    test::TempDir dir;
    const struct {
        const char* name;
        int depth;
        bool accepted;
    } cases[] = {
        {"at the bound", maxXmlNesting, true},
        {"one past the bound", maxXmlNesting + 1, false},
        {"far past the bound", 60000, false},
    };
    for (const auto& c : cases) {
        const std::string text = "<?xml version=\"1.0\"?>\n" + nested(c.depth) + "\n";
        const std::string path = dir.write("deep.xml", text);
        const std::string expected =
            "XML elements in " + path + " are nested deeper than " + std::to_string(maxXmlNesting) + " levels";
        if (c.accepted) {
            EXPECT_NO_THROW(tinybind::Document document(path)) << c.name;
            EXPECT_NO_THROW(tinybind::Document::fromText(text)) << c.name;
            continue;
        }
        try {
            tinybind::Document document(path);
            ADD_FAILURE() << c.name << ": file accepted";
        } catch (const tinybind::err& e) {
            EXPECT_EQ(e.text, expected) << c.name;
        }
        try {
            tinybind::Document::fromText(text);
            ADD_FAILURE() << c.name << ": text accepted";
        } catch (const tinybind::err& e) {
            EXPECT_NE(e.text.find("nested deeper than"), std::string::npos) << c.name;
        }
    }
}

} // namespace
