#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "common/error.h"
#include "common/messages.h"
#include "components/component_fixture.h"
#include "params/english_messages.h"
#include "params/param_types.h"
#include "support/log_capture.h"

namespace {

typedef QmComponent C;

struct LengthCase {
    const char* minLength;
    const char* maxLength;
    const char* regex;
    std::string text;
    bool accepted;
};

const std::string longText(1000, 'x');

// Shared by both types: they apply the same bounds and pattern.
const LengthCase lengthCases[] = {
    {"3", "", "", "ab", false},
    {"3", "", "", "abc", true},
    {"", "3", "", "abcd", false},
    {"", "3", "", "abc", true},
    {"2", "2", "", "\xc3\xa9", true}, // lengths are bytes
    {"-1", "", "", longText, false},  // -1 is the largest unsigned 32-bit number
    {"-1", "", "", "", false},
    {"", "-1", "", longText, true},
    {"", "", "^[a-z]+$", "abc", true},
    {"", "", "^[a-z]+$", "ab1", false},
    {"", "", "[0-9]", "ab1c", true}, // searched, not anchored
    {"", "", "^[a-z]+$", "abc\n;rm -rf", false},
    {"", "", "^[a-z]+$", "x;\nabc", false},
};

TEST(ParamStringTest, LengthsAndPattern)
{
    std::unique_ptr<QmComponent> web = test::component("web", C::NOT_INSTALLED);
    for (const LengthCase& c : lengthCases) {
        SCOPED_TRACE(std::string(c.minLength) + "/" + c.maxLength + "/" + c.regex + " on " + c.text.substr(0, 20));
        ParamString p(web.get(), "name", c.minLength, c.maxLength, c.regex);
        EXPECT_EQ(c.accepted, p.validate(c.text));
        EXPECT_EQ("", p.detail);
    }
}

TEST(ParamStringTest, BadBoundOrPatternLeavesSetValue)
{
    test::LogCapture quiet(3);
    std::unique_ptr<QmComponent> web = test::component("web", C::NOT_INSTALLED);
    struct Case {
        const char* minLength;
        const char* maxLength;
        const char* regex;
        const char* id; // the message the error starts with
    } cases[] = {
        {"x3", "", "", "err_non_digit"},
        {"", "3x", "", "err_non_digit"},
        {"", "", "^(ab", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.minLength) + "/" + c.maxLength + "/" + c.regex);
        ParamString p(web.get(), "name", c.minLength, c.maxLength, c.regex);
        try {
            p.setValue("abc");
            ADD_FAILURE() << "no error";
        } catch (const error& e) {
            if (c.id) {
                EXPECT_EQ(0u, e.getText().find(Messages::getMessage(c.id))) << e.getText();
            }
        }
        EXPECT_TRUE(p.unset);
        EXPECT_TRUE(p.valid);
        EXPECT_EQ("", p.value);
    }
}

TEST(ParamPasswordTest, BoundsPatternAndDetail)
{
    test::EnglishMessages english;
    std::unique_ptr<QmComponent> web = test::component("web", C::NOT_INSTALLED);
    for (const LengthCase& c : lengthCases) {
        SCOPED_TRACE(std::string(c.minLength) + "/" + c.maxLength + "/" + c.regex + " on " + c.text.substr(0, 20));
        ParamPassword p(web.get(), "pw", c.minLength, c.maxLength, c.regex, "");
        EXPECT_EQ(c.accepted, p.validate(c.text));
        EXPECT_EQ(c.accepted, p.detail.empty());
    }

    struct Case {
        const char* minLength;
        const char* maxLength;
        const char* regex;
        const char* text;
        std::string detail;
    } cases[] = {
        {"8", "", "", "abc",
         "The specified password is too short. The password should be at least 8 characters long."},
        {"-1", "", "", "abc",
         "The specified password is too short. The password should be at least -1 characters long."},
        {"", "4", "", "abcdef",
         "The specified password is too long. The password should be no longer than 4 characters."},
        {"", "", "^[a-z]+$", "ab1", "The specified password contains unsupported symbols."},
        {"x3", "", "", "abc", "The specified password could not be validated for an unknown reason."},
        {"", "", "^(ab", "abc", "The specified password could not be validated for an unknown reason."},
        {"", "", "", "abc", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.minLength) + "/" + c.maxLength + "/" + c.regex + " on " + c.text);
        ParamPassword p(web.get(), "pw", c.minLength, c.maxLength, c.regex, "");
        p.detail = "left over";
        EXPECT_EQ(c.detail.empty(), p.setValue(c.text));
        EXPECT_EQ(c.detail, p.detail);
    }
}

TEST(ParamPasswordTest, TextReachesNoLogNorMessage)
{
    const std::string secret = "Zq7secretPW";
    test::LogCapture log(3);
    std::unique_ptr<QmComponent> web = test::component("web", C::NOT_INSTALLED);
    const char* const patterns[] = {"", "^[a-z]+$", "^(ab"};
    const char* const bounds[] = {"", "4", "x3", "-1"};
    for (const char* pattern : patterns)
        for (const char* bound : bounds) {
            ParamPassword p(web.get(), "pw", bound, bound, pattern, "");
            p.setTexts("Password", "", "Bad password");
            p.setValue(secret);
            EXPECT_EQ(std::string::npos, p.getErrorText().find(secret));
        }
    EXPECT_EQ(std::string::npos, log.text().find(secret)) << log.text();
}

} // namespace
