#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "common/conversions.h"
#include "common/error.h"
#include "common/messages.h"
#include "support/failure.h"
#include "support/log_capture.h"

namespace {

TEST(StringsConversions, StringToIntAcceptsDigitsAndSigns)
{
    struct Case {
        const char* text;
        std::int64_t value;
    } cases[] = {
        {"0", 0},
        {"", 0},
        {"+7", 7},
        {"-42", -42},
        {"12-3", 12},
        {"007", 7},
        {"9223372036854775807", std::numeric_limits<std::int64_t>::max()},
        {"-9223372036854775808", std::numeric_limits<std::int64_t>::min()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(stringToInt(c.text), c.value) << c.text;
}

TEST(StringsConversions, StringToIntRefusesWithUnsetCodes)
{
    const char* refused[] = {" 1", "1 ", "0x10", "1.5", "abc", "9223372036854775808", "-9223372036854775809"};
    for (const char* text : refused) {
        error e(error::e_user, error::r_none, error::s_stable, error::su_none);
        EXPECT_EQ(test::failureOf([&] { stringToInt(text); }, &e), Messages::getMessage("err_non_digit") + "\n")
            << text;
        EXPECT_EQ(e.getClass(), 0);
        EXPECT_EQ(e.getReportCode(), 0);
        EXPECT_EQ(e.getState(), 0);
        EXPECT_EQ(e.getSupport(), 0);
    }
}

TEST(StringsConversions, StringToBoolKnowsItsWords)
{
    struct Case {
        const char* text;
        bool value;
        bool logged;
    } cases[] = {
        {"true", true, false}, {"1", true, false},   {"yes", true, false},  {"on", true, false},
        {"", false, false},    {"false", false, false}, {"0", false, false}, {"no", false, false},
        {"off", false, false}, {"TRUE", false, true},   {"y", false, true},  {" yes", false, true},
    };
    for (const Case& c : cases) {
        test::LogCapture log(2);
        EXPECT_EQ(stringToBool(std::string(c.text)), c.value) << c.text;
        EXPECT_EQ(stringToBool(c.text), c.value) << c.text;
        const std::string line = std::string("Converting to boolean: '") + c.text + "' has been converted to 'false'\n";
        EXPECT_EQ(log.text(), c.logged ? line + line : std::string()) << c.text;
    }
    EXPECT_FALSE(stringToBool(static_cast<const char*>(nullptr)));
}

} // namespace
