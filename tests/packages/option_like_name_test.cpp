#include <string>

#include <gtest/gtest.h>

#include "common/error.h"
#include "common/messages.h"
#include "packages/option_like_name.h"
#include "support/failure.h"
#include "support/option_like_names.h"

namespace {

TEST(OptionLikeNameTest, OnlyALeadingMinusMakesAnOption)
{
    struct Case {
        std::string name;
        bool optionLike;
    };
    const Case cases[] = {
        {"-x", true},       {"--help", true}, {"--installroot=/", true}, {"-", true},
        {"httpd", false},   {"", false},      {"x-", false},             {"perl-5.8.9", false},
        {" -x", false},     {"lang/-x", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(isOptionLikeName(c.name), c.optionLike) << c.name;
}

TEST(OptionLikeNameTest, TheRefusalNamesThePackageAsBrokenCatalogueData)
{
    Messages::setLocale("en_US");
    for (const char* name : test::optionLikeNames) {
        error raised;
        EXPECT_EQ(test::failureOf([&] { refuseOptionLikeName(name); }, &raised), test::optionLikeRefusal(name));
        EXPECT_EQ(raised.getClass(), error::e_repository);
        EXPECT_EQ(raised.getSupport(), error::su_need);
    }
    EXPECT_EQ(test::failureOf([] { refuseOptionLikeName("httpd"); }), "no failure");
}

} // namespace
