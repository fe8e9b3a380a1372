#include "sources/repodata_xml.h"

#include <string>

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
