#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "components/component_fixture.h"
#include "params/param_types.h"

namespace {

typedef QmComponent C;

TEST(ParamIntegerTest, WholeNumbersOnly)
{
    std::unique_ptr<QmComponent> web = test::component("web", C::NOT_INSTALLED);
    struct Case {
        const char* text;
        bool accepted;
    } cases[] = {
        {"42", true},   {"-7", true},   {"+3", true}, {"", true}, // the empty text reads as 0
        {"4.2", false}, {"1e3", false}, {"12a", false}, {" 1", false}, {"1\n", false},
        {"9223372036854775807", true}, {"9223372036854775808", false},
        {"5", true}, // below "min": the bounds are kept, not compared
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ParamInteger p(web.get(), "port", "10", "20");
        EXPECT_EQ(c.accepted, p.setValue(c.text));
        EXPECT_EQ("", p.detail);
    }
}

TEST(ParamFloatTest, PatternThenInclusiveBounds)
{
    std::unique_ptr<QmComponent> web = test::component("web", C::NOT_INSTALLED);
    struct Case {
        const char* minValue;
        const char* maxValue;
        const char* text;
        bool accepted;
    } cases[] = {
        {"1.5", "10", "1.5", true},
        {"1.5", "10", "10", true},
        {"1.5", "10", "1.4", false},
        {"1.5", "10", "10.01", false},
        {"1.5", "", "1e6", true},
        {"", "10", "-1e6", true},
        {"", "", ".5e1", true},
        {"", "", "-2", true},
        {"", "", "abc", false},
        {"", "", "", false},
        {"", "5", "3 apples", true}, // the rest after a leading number is ignored
        {"", "", "x5", false},       // contains a number but does not start with one
        {"abc", "", "5", false},     // a bound that is no number
        {"", "", "1e99", false},     // beyond single precision
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.minValue) + ".." + c.maxValue + " on " + c.text);
        ParamFloat p(web.get(), "ratio", c.minValue, c.maxValue);
        EXPECT_EQ(c.accepted, p.setValue(c.text));
    }
}

} // namespace
