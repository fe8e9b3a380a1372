#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/messages.h"
#include "support/log_capture.h"
#include "support/repeat_text.h"
#include "webfront/template_expander.h"

namespace {

const char* const skippedLine = "Warning: send_html_chunk() skipped what looks like a tag";
const char* const noticeLine = "Notice: send_html_chunk() encountered unresolved tag reference: '";
const char* const bracketLine = "Warning: send_html_chunk() encountered invalid bracket sequence";
const char* const openStackLine = "Warning: send_html_chunk() has conditions stack in invalid state upon completion";

struct Expanded {
    std::string output;
    std::string log;
};

Expanded expand(const std::string& text, PageValues& values)
{
    test::LogCapture log(3);
    HttpRequest request;
    webfront::sendHtmlChunk(request, text.data(), text.size(), values);
    return Expanded{request.output, log.text()};
}

Expanded expand(const std::string& text)
{
    PageValues values;
    return expand(text, values);
}

std::size_t count(const std::string& text, const std::string& part)
{
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

TEST(TemplateExpanderTest, InsertsValuesSideBySide)
{
    PageValues values{{"a", "x"}, {"b", "y"}};
    const Expanded e = expand("<{@a}{@b}>", values);
    EXPECT_EQ("<xy>", e.output);
    EXPECT_EQ("", e.log);
}

TEST(TemplateExpanderTest, BlocksFollowTheTruthOfTheirValue)
{
    struct Case {
        const char* value; // null: missing
        bool shown;
    };
    const Case cases[] = {{"no", false},  {"0", false},   {"false", false}, {"", false}, {nullptr, false},
                          {"yes", true},  {"1", true},    {"No", true},     {"x", true}, {"true", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value ? c.value : "(missing)");
        PageValues values;
        if (c.value)
            values["c"] = c.value;
        PageValues copy = values;
        EXPECT_EQ(c.shown ? "[in]" : "[]", expand("[{#c}in{/c}]", values).output);
        EXPECT_EQ(c.shown ? "[]" : "[in]", expand("[{^c}in{/c}]", copy).output);
    }
}

TEST(TemplateExpanderTest, HiddenOuterBlockHidesEverythingInsideAndReopensAfter)
{
    PageValues values{{"a", "false"}, {"b", "true"}, {"v", "value"}};
    const Expanded e = expand("1{#a}2{#b}x{@v}{web_login}{/b}{^b}y{/b}{/a}3", values);
    EXPECT_EQ("13", e.output);
    EXPECT_EQ("", e.log);
}

TEST(TemplateExpanderTest, UnmatchedCloseIsLoggedAndChangesNothing)
{
    PageValues values{{"a", "yes"}, {"c", "1"}};
    const Expanded e = expand("{#a}1{/c}2{/a}3", values);
    EXPECT_EQ("123", e.output);
    EXPECT_NE(std::string::npos, e.log.find(std::string(bracketLine) + ": expecting 'a', got 'c'"));
    EXPECT_EQ(std::string::npos, e.log.find(openStackLine));

    // At the bottom of the stack the expected name is empty.
    const Expanded bottom = expand("x{/c}y", values);
    EXPECT_EQ("xy", bottom.output);
    EXPECT_NE(std::string::npos, bottom.log.find(std::string(bracketLine) + ": expecting '', got 'c'"));
}

TEST(TemplateExpanderTest, BlockLeftOpenIsLoggedAndThePageStillSent)
{
    PageValues values{{"a", "no"}};
    const Expanded e = expand("x{^a}y", values);
    EXPECT_EQ("xy", e.output);
    EXPECT_NE(std::string::npos, e.log.find(openStackLine));
}

TEST(TemplateExpanderTest, MalformedTagsStayText)
{
    struct Case {
        const char* text;
        const char* skipped; // the logged name characters; null: no line
    };
    const Case cases[] = {
        {"{foo bar}", "foo"},
        {"{@foo\nbar}", "foo"},
        {"{web_login", "web_login"},
        {"{}", nullptr},
        {"{ x }", nullptr},
        {"{@}", nullptr},
        {"{#\n}", nullptr},
        {"a{", nullptr},
        {"a{@", nullptr},
        {"function f() {\n  return 1;\n}", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const Expanded e = expand(c.text);
        EXPECT_EQ(c.text, e.output);
        if (c.skipped)
            EXPECT_NE(std::string::npos, e.log.find(std::string(skippedLine) +
                                                    ", but does not conform to constraints: '" + c.skipped + "'"));
        else
            EXPECT_EQ(std::string::npos, e.log.find(skippedLine));
    }
}

TEST(TemplateExpanderTest, NamesRunToAHundredAndTwentyEightCharacters)
{
    const std::string longest(128, 'n');
    PageValues values{{longest, "v"}, {longest + "n", "w"}};
    EXPECT_EQ("<v>", expand("<{@" + longest + "}>", values).output);

    const std::string tooLong = "<{@" + longest + "n}>";
    const Expanded e = expand(tooLong, values);
    EXPECT_EQ(tooLong, e.output);
    EXPECT_NE(std::string::npos, e.log.find("constraints: '" + longest + "'"));
}

TEST(TemplateExpanderTest, CommentsAreDropped)
{
    struct Case {
        const char* text;
        const char* output;
    };
    const Case cases[] = {
        {"{!a!}b", "b"},
        {"x{!a", "x"},
        {"x{!a!}", "x"},
        {"{!}x!}y", "y"},     // the opening's '!' does not close it
        {"{!!}y", "y"},
        {"{!a}b!}c{!d!}}", "c}"},
        {"{!{@v}!}z", "z"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        PageValues values{{"v", "value"}};
        const Expanded e = expand(c.text, values);
        EXPECT_EQ(c.output, e.output);
        EXPECT_EQ("", e.log);
    }
}

TEST(TemplateExpanderTest, MissingValueIsNoticedOnceAndEnteredEmpty)
{
    PageValues values;
    const Expanded e = expand("[{@x}{@x}{#x}{/x}]", values);
    EXPECT_EQ("[]", e.output);
    EXPECT_EQ(1u, count(e.log, noticeLine));
    EXPECT_NE(std::string::npos, e.log.find(std::string(noticeLine) + "@x'"));
    ASSERT_EQ(1u, values.count("x"));
    EXPECT_EQ("", values["x"]);

    PageValues blocks;
    EXPECT_NE(std::string::npos, expand("{^y}{/y}", blocks).log.find(std::string(noticeLine) + "^y'"));
    EXPECT_NE(std::string::npos, expand("{/z}", blocks).log.find(std::string(noticeLine) + "/z'"));
}

TEST(TemplateExpanderTest, TextsAreCopiedWithoutSecondExpansionOrEscaping)
{
    Messages::setLocale("en_US");
    PageValues values{{"v", "{@w}<b>&"}, {"w", "no"}};
    const Expanded e = expand("{web_login}: {@v}", values);
    EXPECT_EQ("Login: {@w}<b>&", e.output);
}

TEST(TemplateExpanderTest, AppendsBehindTheHeaderAndNeverCuts)
{
    HttpRequest request;
    request.output = "HTTP/1.1 200 OK\r\n\r\n";
    const std::string big = test::repeat("0123456789abcdef", 1 << 17); // 2 MiB
    PageValues values{{"big", big}};
    const std::string text = "<{@big}>";
    webfront::sendHtmlChunk(request, text.data(), text.size(), values);
    EXPECT_EQ("HTTP/1.1 200 OK\r\n\r\n<" + big + ">", request.output);
}

TEST(TemplateExpanderTest, TagDirectlyAfterATagIsExpanded)
{
    PageValues values{{"a", "1"}, {"b", "2"}};
    EXPECT_EQ("1}2", expand("{@a}}{@b}", values).output);
    // The name of "{{@a}" is "{@a": a catalogue look-up, not a value.
    EXPECT_EQ("{@a_(non_localized)", expand("{{@a}", values).output);
}

} // namespace
