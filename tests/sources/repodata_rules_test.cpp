#include <string>

#include <gtest/gtest.h>

#include "common/error.h"
#include "sources/repodata_entry.h"
#include "sources/repodata_epoch.h"
#include "support/failure.h"

namespace {

TEST(RepodataEntryTest, FlagsGiveTheOperatorsAndTheEpochAsWritten)
{
    struct Case {
        const char* flags;
        const char* epoch;
        const char* rel;
        const char* text;
    } const cases[] = {
        {"EQ", "", "3", "foo = 2.4-3"},     {"LT", "", "3", "foo < 2.4-3"},     {"LE", "1", "3", "foo <= 1:2.4-3"},
        {"GT", "", "", "foo > 2.4-"},       {"GE", "0", "", "foo >= 0:2.4-"},   {"", "1", "3", "foo"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(repodataEntryText("foo", c.flags, c.epoch, "2.4", c.rel, "/srv/repo/"), c.text) << c.flags;
}

// A reader writes every entry over the same buffer: a longer earlier text
// must leave nothing behind.
TEST(RepodataEntryTest, WrittenOverALongerTextLeavesNothingOfIt)
{
    std::string text = "a-much-longer-capability-name >= 1:2.3.4-5.el7";
    writeRepodataEntryText(text, "foo", "EQ", "", "2.4", "3", "r");
    EXPECT_EQ(text, "foo = 2.4-3");
    writeRepodataEntryText(text, "ba", "", "1", "2", "3", "r");
    EXPECT_EQ(text, "ba");
}

TEST(RepodataEntryTest, UnknownFlagsAndMissingNamesAreRepositoryErrors)
{
    error raised;
    EXPECT_EQ(test::failureOf([] { repodataEntryText("foo", "XX", "", "1", "1", "/srv/repo/"); }, &raised),
              "Error in repodata repository '/srv/repo/': Unknown condition 'XX' in dependency description.\n");
    EXPECT_EQ(raised.getClass(), error::e_repository);
    // Lower case is not a condition either.
    EXPECT_NE(test::failureOf([] { repodataEntryText("foo", "ge", "", "1", "1", "r"); }), "no failure");
    EXPECT_EQ(test::failureOf([] { repodataEntryText("", "", "", "", "", "/srv/repo/"); }, &raised),
              "Error in repodata repository '/srv/repo/'.\nA dependency name is missing.\n");
    EXPECT_EQ(raised.getSupport(), error::su_maybe);
}

TEST(RepodataEpochTest, OnlyListedPackagesOfCentOs345GetEpochZero)
{
    struct Case {
        const char* vendor;
        const char* version;
        const char* name;
        const char* epoch;
        const char* result;
    } const cases[] = {
        {"CentOS", "5.8", "samba", "0", "0"},
        {"CentOS", "5.8", "samba", "2", "0"},
        {"CentOS", "5.8", "samba", "", "0"},
        {"CentOS", "5", "tomcat5-servlet-2.4-api-javadoc", "1", "0"},
        {"CentOS", "5.8", "firefox", "0", ""},
        {"CentOS", "5.8", "Samba", "0", ""},
        {"CentOS", "4.9", "firefox", "3", "0"},
        {"CentOS", "4.9", "tomcat5", "0", ""},
        {"CentOS", "3.9", "samba-swat", "1", "0"},
        {"CentOS", "3.9", "thunderbird", "1", "1"},
        {"CentOS", "6.10", "samba", "0", ""},
        {"CentOS", "6.10", "samba", "2", "2"},
        {"RedHat", "5.8", "samba", "0", ""},
        {"RedHat", "5.8", "samba", "2", "2"},
        {"CentOS", "", "samba", "2", "2"},
        {"Debian", "5", "samba", "0", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(repodataEpoch(c.name, c.epoch, Opsys("Linux", c.vendor, c.version, "x86_64", "")), c.result)
            << c.vendor << " " << c.version << " " << c.name << " " << c.epoch;
}

} // namespace
