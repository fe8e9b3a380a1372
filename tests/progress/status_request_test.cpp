#include <gtest/gtest.h>

#include <string>

#include "progress/status_request.h"
#include "support/repeat_text.h"

namespace {

using test::repeat;

std::string nested(std::size_t depth)
{
    return repeat("<a>", depth) + repeat("</a>", depth);
}

std::string withAttributes(std::size_t count)
{
    std::string text = "<q";
    for (std::size_t i = 0; i < count; ++i)
        text += " a" + std::to_string(i) + "=\"\"";
    return text + "/>";
}

// A root holding `children` empty elements: children + 2 pieces of markup.
std::string wide(std::size_t children)
{
    return "<r>" + repeat("<x/>", children) + "</r>";
}

TEST(StatusRequestTest, ShapeBoundsLetHonestRequestsThroughAndRefuseTheRest)
{
    const struct {
        const char* name;
        std::string text;
        bool allowed;
        bool readable;
    } cases[] = {
        {"honest", "<status cookie=\"c00kie\"/>", true, true},
        {"declaration, comment, content", "<?xml version=\"1.0\"?><!-- q --><q cookie=\"c\">text</q>", true, true},
        {"empty", "", true, false},
        {"malformed but small", "<q cookie=\"c\"", true, false},
        {"depth at the bound", nested(8), true, true},
        {"depth beyond the bound", nested(9), false, false},
        {"unclosed nesting", repeat("<a>", 9), false, false},
        {"siblings do not add depth", "<a><b><c/><c/><c/><c/><c/><c/><c/><c/><c/><c/></b></a>", true, true},
        {"'>' quoted in a value is no tag end", "<a x=\">\"><b/></a>", true, true},
        {"quoted '/>' closes nothing", "<a x=\"/>\">" + nested(7) + "</a>", true, true},
        {"quoted '/>' still counted", "<a x=\"/>\">" + nested(8) + "</a>", false, false},
        {"markup at the bound", wide(62), true, true},
        {"markup beyond the bound", wide(63), false, false},
        {"markup hidden in a comment still counts", "<q><!--" + repeat("<", 63) + "--></q>", false, false},
        {"attributes at the bound", withAttributes(64), true, true},
        {"attributes beyond the bound", withAttributes(65), false, false},
        {"worst case of the request's size", nested(65536 / 7), false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(statusRequestShapeAllowed(c.text), c.allowed) << c.name;
        EXPECT_EQ(readStatusRequest(c.text).readable, c.readable) << c.name;
    }
}

TEST(StatusRequestTest, CookieOfTheRootElementOnly)
{
    const struct {
        const char* text;
        bool hasCookie;
        const char* cookie;
    } cases[] = {
        {"<status cookie=\"c00kie\"/>", true, "c00kie"},
        {"<q a=\"1\" cookie=\"YWJj==\"><x/></q>", true, "YWJj=="},
        {"<q cookie=\"\"/>", true, ""},
        {"<q><x cookie=\"inner\"/></q>", false, ""},
        {"<!-- no root -->", false, ""},
        {"<q cookie=\"c\"", false, ""},
    };
    for (const auto& c : cases) {
        const StatusRequest request = readStatusRequest(c.text);
        EXPECT_EQ(request.hasCookie, c.hasCookie) << c.text;
        EXPECT_EQ(request.cookie, c.cookie) << c.text;
    }
}

} // namespace
