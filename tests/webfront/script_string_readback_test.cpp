#include "webfront/script_literals.h"

#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "support/required_programs.h"
#include "support/temp_dir.h"

namespace {

const struct {
    const char* text;
    const char* literal;
} cases[] = {
    {"", "\"\""},
    {"plain id-1.0", "\"plain id-1.0\""},
    {"Admin's \"type\"", "\"Admin\\u0027s \\u0022type\\u0022\""},
    {"</script><b>&amp;", "\"\\u003c/script\\u003e\\u003cb\\u003e\\u0026amp;\""},
    {"back\\slash", "\"back\\u005cslash\""},
    {"tab\tline\nret\r", "\"tab\\u0009line\\u000aret\\u000d\""},
    {"sep\xE2\x80\xA8par\xE2\x80\xA9", "\"sep\\u2028par\\u2029\""},
    {"caf\xC3\xA9 \xE2\x82\xAC", "\"caf\xC3\xA9 \xE2\x82\xAC\""},
};

TEST(ScriptText, EscapesEverythingThatCouldEndTheStringOrTheScript)
{
    for (const auto& c : cases)
        EXPECT_EQ(c.literal, webfront::scriptString(c.text)) << c.text;
}

// The literal must read back as the very text, or the ids the script compares
// would not match the page's elements.
TEST(ScriptText, ReadsBackAsTheSameText)
{
    BRIM_REQUIRE_PROGRAMS("node");
    test::TempDir dir;
    std::string script = "const fs = require('fs');\nconst got = [";
    for (const auto& c : cases)
        script += webfront::scriptString(c.text) + ",\n";
    script += "];\nfs.writeFileSync(process.argv[2], Buffer.from(got.join('\\u0001'), 'utf8'));\n";
    const std::string path = dir.write("read_back.js", script);
    const std::string out = dir.file("out");
    ASSERT_EQ(0, std::system(("node " + path + " " + out).c_str()));
    std::string expected;
    for (const auto& c : cases)
        expected += std::string(&c == cases ? "" : "\x01") + c.text;
    EXPECT_EQ(expected, test::TempDir::readFile(out));
}

} // namespace
