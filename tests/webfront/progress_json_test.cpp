#include "webfront/progress_json.h"

#include <cstdlib>
#include <string>

#include <gtest/gtest.h>
#include <tinyxml.h>

#include "common/quoting.h"
#include "support/required_programs.h"
#include "support/temp_dir.h"
#include "webfront/command_output.h"
#include "webfront/js_html_literal.h"

namespace {

// The answers' elements under the root as the backend prints them (control
// bytes as character references), the JSON written, and the same value as
// node's JSON.stringify writes it back after JSON.parse.
const struct {
    const char* name;
    const char* answer;
    const char* json;
    const char* parsed;
} cases[] = {
    {"no element", "", "[]", "[]"},
    {"two products, the second without a percentage",
     "<products><product id=\"a\" name=\"A\"><progress status=\"in_progress\" percentage=\"42\"/></product>"
     "<product id=\"b\"><progress status=\"waiting\"/></product></products>"
     "<console>\"one&amp;nbsp;two&lt;br&gt;\\n\"</console>",
     "[[{\"prodId\":\"a\",\"status\":\"in_progress\",\"percentage\":\"42\"},{\"prodId\":\"b\",\"status\":\"waiting\"}],"
     "[{\"output\":\"one\\u0026nbsp;two\\u003cbr\\u003e\\u000a\"}]]",
     "[[{\"prodId\":\"a\",\"status\":\"in_progress\",\"percentage\":\"42\"},{\"prodId\":\"b\",\"status\":\"waiting\"}],"
     "[{\"output\":\"one&nbsp;two<br>\\n\"}]]"},
    {"a last product without an entry leaves no comma",
     "<products><product id=\"a\"><progress status=\"completed\" percentage=\"100\"/></product>"
     "<product id=\"b\"><progress percentage=\"3\"/></product><note/></products>",
     "[[{\"prodId\":\"a\",\"status\":\"completed\",\"percentage\":\"100\"}]]",
     "[[{\"prodId\":\"a\",\"status\":\"completed\",\"percentage\":\"100\"}]]"},
    {"products without entries: no id, no child, status only on an earlier progress",
     "<products><product name=\"x\"><progress status=\"waiting\"/></product><product id=\"c\"/>"
     "<product id=\"d\"><progress status=\"started\"/><progress percentage=\"5\"/></product></products>",
     "[[]]", "[[]]"},
    {"the last progress counts",
     "<products><product id=\"e\"><progress status=\"waiting\"/><other/>"
     "<progress status=\"failed\" percentage=\"7\"/></product></products>",
     "[[{\"prodId\":\"e\",\"status\":\"failed\",\"percentage\":\"7\"}]]",
     "[[{\"prodId\":\"e\",\"status\":\"failed\",\"percentage\":\"7\"}]]"},
    {"a quote, a backslash and markup in the id", "<products><product id='a\"b\\c&lt;/script&gt;'>"
                                                  "<progress status=\"started\"/></product></products>",
     "[[{\"prodId\":\"a\\u0022b\\u005cc\\u003c/script\\u003e\",\"status\":\"started\"}]]",
     "[[{\"prodId\":\"a\\\"b\\\\c</script>\",\"status\":\"started\"}]]"},
    {"a console holding a tab and escaped quotes", "<console>\"a&#x09;b \\\"q\\\" \\\\\"</console>",
     "[[{\"output\":\"a\\u0009b \\u0022q\\u0022 \\u005c\"}]]", "[[{\"output\":\"a\\tb \\\"q\\\" \\\\\"}]]"},
    {"an empty console", "<products/><console/>", "[[],[{\"output\":\"\"}]]", "[[],[{\"output\":\"\"}]]"},
    {"a console that is no script string", "<console>a&quot;b</console>", "[[{\"output\":\"\"}]]",
     "[[{\"output\":\"\"}]]"},
    {"other elements skipped, order kept",
     "<page id=\"x\"/><console>\"\"</console><products><product id=\"p\"><progress status=\"waiting\"/></product>"
     "</products>",
     "[[{\"output\":\"\"}],[{\"prodId\":\"p\",\"status\":\"waiting\"}]]",
     "[[{\"output\":\"\"}],[{\"prodId\":\"p\",\"status\":\"waiting\"}]]"},
};

std::string jsonOf(const std::string& inner)
{
    TiXmlDocument document;
    document.Parse(("<quillmate status=\"ok\">" + inner + "</quillmate>").c_str());
    EXPECT_FALSE(document.Error()) << inner;
    return webfront::progressJson(document.RootElement()->FirstChildElement());
}

TEST(ProgressJson, Answers)
{
    for (const auto& c : cases)
        EXPECT_EQ(c.json, jsonOf(c.answer)) << c.name;
}

// Whatever the backend sends, the script's JSON.parse must take it.
TEST(ProgressJson, NodeParsesEveryAnswer)
{
    BRIM_REQUIRE_PROGRAMS("node");
    test::TempDir dir;
    std::string lines;
    for (const auto& c : cases)
        lines += jsonOf(c.answer) + "\n";
    const std::string input = dir.write("answers.txt", lines);
    const std::string script = dir.write(
        "parse.js", "const lines = require('fs').readFileSync(process.argv[2], 'utf8').split('\\n');\n"
                    "lines.pop();\n"
                    "for (const line of lines) process.stdout.write(JSON.stringify(JSON.parse(line)) + '\\n');\n");
    const test::CommandOutput out = test::commandOutput("node " + script + " " + input + " 2>&1");
    ASSERT_EQ(0, out.exitCode) << out.text;
    std::string expected;
    for (const auto& c : cases)
        expected += std::string(c.parsed) + "\n";
    EXPECT_EQ(expected, out.text);
}

// What comes back is the HTML the backend made of its text: only the
// script string's escapes are undone.
TEST(JsHtmlLiteral, ReadsBackWhatTheBackendWrites)
{
    const struct {
        const char* text;
        const char* value;
    } readBack[] = {
        {"", ""},
        {"two\nlines\r\n", "two<br>\nlines<br>\n"},
        {"tab\there", "tab\there"},
        {"\"quoted\" \\ \\n", "\"quoted\"&nbsp;\\&nbsp;\\n"},
        {"<b>&amp;</b>", "&lt;b&gt;&amp;amp;&lt;/b&gt;"},
        {"caf\xC3\xA9", "caf\xC3\xA9"},
    };
    for (const auto& c : readBack) {
        std::string value = "unchanged";
        EXPECT_TRUE(webfront::readJsHtmlLiteral(quoteJsHtml(c.text), value)) << c.text;
        EXPECT_EQ(c.value, value) << c.text;
    }
}

TEST(JsHtmlLiteral, RefusesWhatIsNoneOfItsLiterals)
{
    const char* const refused[] = {"",         "\"",       "plain",   "\"open",  "open\"",    "'single'",
                                   "\"a\"b\"", "\"a\\\"",  "\"a\\x\"", "\"a\\u0041\"", "\"a\nb\"", "\"a\rb\"",
                                   "\"a\" "};
    for (const char* literal : refused) {
        std::string value = "unchanged";
        EXPECT_FALSE(webfront::readJsHtmlLiteral(literal, value)) << literal;
        EXPECT_EQ("unchanged", value) << literal;
    }
}

} // namespace
