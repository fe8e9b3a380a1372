#include <string>

#include <gtest/gtest.h>

#include "common/error.h"
#include "common/messages.h"
#include "packages/zypper_package_word.h"
#include "support/failure.h"
#include "support/option_like_names.h"

namespace {

// What zypper's install line makes of a word after "--", as its manual says
// and a dry run in the zypper root shows.
TEST(ZypperPackageWordTest, RemovalsAndFilesAreMisreadPlainNamesAreNot)
{
    struct Case {
        std::string name;
        bool misread;
    };
    const Case cases[] = {
        {"!sh-provider", true},   // a removal
        {"-sh-provider", true},   // a removal, or an option before "--"
        {"--help", true},
        {"~tansy-core", true},
        {"+tansy-core", true},
        {"tansy-core.rpm", true}, // an rpm file
        {"./tansy-core", true},
        {"/bin/sh", true},
        {"http://example.com/x", true},
        {"!", true},
        {"tansy-core", false},
        {"", false},
        {"tansy!core", false},
        {"tansy-core-", false},
        {"perl(Foo)", false},
        {"rpm", false},
        {"tansy.rpmnew", false},
        {"libstdc++", false},
        {"c~1", false},
        {"$(touch pwned)", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(zypperMisreadsName(c.name), c.misread) << c.name;
}

TEST(ZypperPackageWordTest, TheRefusalNamesThePackageAsBrokenCatalogueData)
{
    Messages::setLocale("en_US");
    for (const char* name : {"!sh-provider", "-x", "a.rpm"}) {
        error raised;
        EXPECT_EQ(test::failureOf([&] { refuseZypperMisreadName(name); }, &raised), test::optionLikeRefusal(name));
        EXPECT_EQ(raised.getClass(), error::e_repository);
    }
    EXPECT_EQ(test::failureOf([] { refuseZypperMisreadName("tansy-core"); }), "no failure");
}

} // namespace
