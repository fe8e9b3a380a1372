#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "common/error.h"
#include "common/messages.h"
#include "common/quoting.h"
#include "common/setting_line.h"
#include "support/failure.h"

namespace {

struct Setting {
    bool found;
    std::string name;
    std::string value;
};

Setting readOne(const std::string& text)
{
    std::istringstream in(text);
    Setting s;
    s.found = readSettingLine(in, s.name, s.value);
    return s;
}

TEST(SettingLine, ReadsNamesAndValueSegments)
{
    struct Case {
        std::string line;
        const char* name;
        std::string value;
    } cases[] = {
        {"DEBUG=yes", "DEBUG", "yes"},
        {"  PROXY_HOST = \"proxy host\" # the proxy", "PROXY_HOST", "proxy host"},
        {"NOTIFY_EMAIL=a  b # comment", "NOTIFY_EMAIL", "a  b"},
        {"TARGET=\"/a\"/b", "TARGET", "/a/b"},
        {"X=a\"b\"c", "X", "a\"b\"c"},
        {"X=one\t\"two #2\" three   ", "X", "one\ttwo #2 three"},
        {"X=a#b", "X", "a"},
        {"X=\"a\"#b", "X", "a"},
        {"X=\"\"", "X", ""},
        {"X=\"say \\\"hi\\\" \\\\ \\n\"", "X", "say \"hi\" \\ n"},
        {"X=\"\\x41\\x0a\\xC3\\xa9\"", "X", "A\n\xc3\xa9"},
        {"X=\"\\x4\" \"\\xzz\"", "X", "x4 xzz"},
        {"X=\\x41", "X", "\\x41"},
        {"X=value\r", "X", "value"},
        {"a1_B=x", "a1_B", "x"},
        {"\n  \n# comment\n\t# another\nNEXT=1\nLATER=2", "NEXT", "1"},
    };
    for (const Case& c : cases) {
        const Setting s = readOne(c.line);
        EXPECT_TRUE(s.found) << c.line;
        EXPECT_EQ(s.name, c.name) << c.line;
        EXPECT_EQ(s.value, c.value) << c.line;
    }
}

TEST(SettingLine, ParameterIdNames)
{
    struct Case {
        const char* line;
        const char* name; // "" when refused
    } cases[] = {
        {"1st-port=\"80\"", "1st-port"}, {"-=x", "-"}, {"a_b-c=1", "a_b-c"}, {"a.b=1", ""}, {"=1", ""},
    };
    for (const Case& c : cases) {
        std::istringstream in(c.line);
        std::string name;
        std::string value;
        try {
            EXPECT_TRUE(readSettingLine(in, name, value, nullptr, SettingNames::parameterIds)) << c.line;
        } catch (const error&) {
            name.clear();
        }
        EXPECT_EQ(c.name, name) << c.line;
    }
    // The rc names stay as they were.
    std::istringstream in("1st-port=80");
    std::string name;
    std::string value;
    EXPECT_THROW(readSettingLine(in, name, value), error);
}

TEST(SettingLine, EndOfStreamGivesNothing)
{
    for (const char* text : {"", "\n\n", "# only a comment", "   \n# x\n"}) {
        const Setting s = readOne(text);
        EXPECT_FALSE(s.found) << text;
        EXPECT_EQ(s.name, "");
        EXPECT_EQ(s.value, "");
    }
}

TEST(SettingLine, ReadsOneSettingPerCall)
{
    std::istringstream in("A=1\n\n# c\nB = \"2\"\n");
    std::string name, value;
    ASSERT_TRUE(readSettingLine(in, name, value));
    EXPECT_EQ(name + "=" + value, "A=1");
    ASSERT_TRUE(readSettingLine(in, name, value));
    EXPECT_EQ(name + "=" + value, "B=2");
    EXPECT_FALSE(readSettingLine(in, name, value));
}

TEST(SettingLine, RefusesBrokenLines)
{
    struct Case {
        const char* line;
        std::string text;
        int eclass;
        int support;
    } cases[] = {
        {"1KEY=x", Messages::getMessage("err_rc_param"), error::e_user, error::su_maybe},
        {"=x", Messages::getMessage("err_rc_param"), error::e_user, error::su_maybe},
        {"KEY", formatMessage("err_rc_line", "KEY"), error::e_user, error::su_maybe},
        {"KEY # x=1", formatMessage("err_rc_line", "KEY # x=1"), error::e_user, error::su_maybe},
        {"KEY word", formatMessage("err_rc_eqsign", "KEY word"), error::e_user, error::su_maybe},
        {"KEY-X=1", formatMessage("err_rc_eqsign", "KEY-X=1"), error::e_user, error::su_maybe},
        {"KEY=   ", formatMessage("err_rc_value", "KEY=   "), error::e_user, error::su_maybe},
        {"KEY=#x", formatMessage("err_rc_value", "KEY=#x"), error::e_user, error::su_maybe},
        {"KEY=\"open", Messages::getMessage("err_noquote_closed"), 0, 0},
        {"KEY=\"ends in backslash\\\"", Messages::getMessage("err_noquote_closed"), 0, 0},
    };
    for (const Case& c : cases) {
        error e;
        EXPECT_EQ(test::failureOf([&] { readOne(c.line); }, &e), c.text + "\n") << c.line;
        EXPECT_EQ(e.getClass(), c.eclass) << c.line;
        EXPECT_EQ(e.getReportCode(), error::r_none) << c.line;
        EXPECT_EQ(e.getState(), error::s_stable) << c.line;
        EXPECT_EQ(e.getSupport(), c.support) << c.line;
    }
}

TEST(SettingLine, ErrorsQuoteTheLineThroughTheEcho)
{
    const SettingLineEcho hide = [](const std::string& name, const std::string&) { return name + " ***"; };
    std::istringstream in("SECRET s3cret");
    std::string name, value;
    const std::string text = test::failureOf([&] { readSettingLine(in, name, value, hide); });
    EXPECT_EQ(text, formatMessage("err_rc_eqsign", "SECRET ***") + "\n");
}

TEST(SettingLine, QuotedValuesSurviveSaveAndLoadCycles)
{
    std::string every;
    for (int byte = 0; byte <= 0xff; ++byte)
        every += static_cast<char>(byte);
    const std::string values[] = {
        "plain", "two  blanks", " edges ", "hash # inside", "quote \" and \\ backslash",
        "\\x41 written by hand", "line\nbreak\ttab", every,
    };
    for (const std::string& value : values) {
        const std::string saved = "NAME=" + quoteC(value) + "\n";
        const Setting loaded = readOne(saved);
        ASSERT_TRUE(loaded.found);
        EXPECT_EQ(loaded.value, value) << saved;
        EXPECT_EQ("NAME=" + quoteC(loaded.value) + "\n", saved);
    }
}

} // namespace
