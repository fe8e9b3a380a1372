#include <string>

#include <gtest/gtest.h>

#include "common/error.h"
#include "common/messages.h"
#include "packages/deb_version.h"
#include "order_case.h"

namespace {

using test::OrderCase;
using test::sign;

TEST(DebVersion, OrdersByDebianRules)
{
    const OrderCase cases[] = {
        {"1.0~rc1", "1.0", -1},   // '~' before the end
        {"1.0~~", "1.0~", -1},
        {"1.0~rc1", "1.0~rc1", 0},
        {"1.0", "1.0a", -1},      // the end before a letter
        {"1.0a", "1.0+", -1},     // letters before other punctuation
        {"1.0Z", "1.0a", -1},
        {"1.0", "1.00", 0},       // leading zeros do not count
        {"1.0", "1.", 0},         // an empty digit run is 0
        {"1.10", "1.9", 1},
        {"1.0-1", "1.0", 1},      // a revision against none
        {"1.0-0", "1.0", 0},
        {"1.0-1.1", "1.0-1~bpo1", 1},
        {"1.0-2-3", "1.0-2-2", 1},  // the last '-' starts the revision
        {"0:1.0", "1.0", 0},      // an absent epoch reads as 0
        {"1:1.0", "2.0", 1},      // epoch first
        {"2.0", "1:1.0", -1},
        {"1.0\xc3\xa9", "1.0+", -1},  // bytes above 127 count from -128
        {"1.0\xc3\xa9", "1.0~", 1},
        {"1.123456789012345678901234567890", "1.123456789012345678901234567891", -1},
    };
    for (const OrderCase& c : cases) {
        SCOPED_TRACE(std::string(c.version) + " vs " + c.other);
        DebVersion v(c.version);
        DebVersion other(c.other);
        EXPECT_EQ(sign(v.compare(other)), c.expected);
        EXPECT_EQ(sign(other.compare(v)), -c.expected);
        EXPECT_EQ(v == other, c.expected == 0);
        EXPECT_EQ(v < other, c.expected < 0);
        EXPECT_EQ(v > other, c.expected > 0);
    }
}

TEST(DebVersion, LeftOperandPicksTheOrdering)
{
    DebVersion deb("1.0~rc1");
    Version plain("1.0");
    EXPECT_TRUE(deb < plain);    // Debian: '~' sorts first
    EXPECT_TRUE(plain < deb);    // plain: '~' separates, rc1 is a further segment
    EXPECT_LT(deb.compare(Version("1.0")), 0);
}

struct BadCase {
    const char* version;
    const char* other;
    const char* complaint;
};

TEST(DebVersion, UnreadableTextsAreOlderWithAComplaint)
{
    const BadCase cases[] = {
        {"1.0 beta", "1.0", "version a has bad syntax: version string has embedded spaces\n"},
        {"1.0", "1.0 beta", "version b has bad syntax: version string has embedded spaces\n"},
        {"<unknown>", "1.0", "version a is noninformative\n"},
        {"1.0", "<unknown>", "version b is noninformative\n"},
        // Both unreadable: only a's complaint.
        {"<unknown>", "<unknown>", "version a is noninformative\n"},
    };
    for (const BadCase& c : cases) {
        SCOPED_TRACE(std::string(c.version) + " vs " + c.other);
        DebVersion v(c.version);
        DebVersion other(c.other);
        testing::internal::CaptureStderr();
        int rc = v.compare(other);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.complaint);
        EXPECT_EQ(rc, -255);
    }
    // Below the other one in both orders, and equal to nothing, itself included.
    testing::internal::CaptureStderr();
    DebVersion unknown("<unknown>");
    EXPECT_TRUE(unknown < DebVersion("1.0"));
    EXPECT_TRUE(DebVersion("1.0") < unknown);
    EXPECT_FALSE(unknown == unknown);
    testing::internal::GetCapturedStderr();
}

TEST(DebVersion, PartComparisonsAreInternalErrors)
{
    DebVersion v("1.0");
    Version plain("1.0");
    const std::string expected = Messages::getMessage("err_no_debpartver");
    auto check = [&](auto call) {
        try {
            call();
            ADD_FAILURE() << "no error";
        } catch (const error& e) {
            EXPECT_EQ(e.getClass(), error::e_internal);
            EXPECT_EQ(e.getReportCode(), error::r_none);
            EXPECT_EQ(e.getState(), error::s_stable);
            EXPECT_EQ(e.getSupport(), error::su_need);
            ASSERT_EQ(e.lines().size(), 1u);
            EXPECT_EQ(e.lines().front(), expected);
        }
    };
    check([&] { v.compareEpoch(plain); });
    check([&] { v.compareVersion(plain); });
    check([&] { v.compareRelease(plain); });
    check([&] { v.compareText("1", "2"); });
    EXPECT_THROW(DebVersion(""), error);
}

struct ParseCase {
    const char* text;
    const char* message;  // null when readable
    std::uint64_t epoch;
    const char* version;
    const char* revision;
};

TEST(DebVersion, ParseDebianVersion)
{
    const ParseCase cases[] = {
        {"", "version string is empty", 0, "", ""},
        {"1.0 beta", "version string has embedded spaces", 0, "", ""},
        {"1.0\tbeta", "version string has embedded spaces", 0, "", ""},
        {"x:1.0", "epoch in version is not number", 0, "", ""},
        {"+:1.0", "epoch in version is not number", 0, "", ""},
        {"1:", "nothing after colon in version number", 0, "", ""},
        {"  2:1.0-3  ", nullptr, 2, "1.0", "3  "},  // trailing blanks stay
        {"1.0", nullptr, 0, "1.0", ""},
        {":1.0", nullptr, 0, "1.0", ""},
        {"1:2:3-4-5", nullptr, 1, "2:3-4", "5"},
        {"   ", nullptr, 0, "", ""},
        {"a-", nullptr, 0, "a", ""},
    };
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(c.text);
        DebianVersionParts parts;
        const char* message = parseDebianVersion(c.text, parts);
        if (c.message) {
            ASSERT_NE(message, nullptr);
            EXPECT_STREQ(message, c.message);
            continue;
        }
        ASSERT_EQ(message, nullptr) << message;
        EXPECT_EQ(parts.epoch, c.epoch);
        EXPECT_EQ(parts.version, c.version);
        EXPECT_EQ(parts.revision, c.revision);
    }
}

TEST(DebVersion, CompareDebianPart)
{
    EXPECT_EQ(compareDebianPart(std::string_view(), std::string_view()), 0);
    EXPECT_EQ(compareDebianPart(std::string_view(), "0"), 0);
    EXPECT_LT(compareDebianPart(std::string_view(), "a"), 0);
    EXPECT_GT(compareDebianPart(std::string_view(), "~"), 0);
    EXPECT_LT(compareDebianPart("1~", "1"), 0);
    EXPECT_GT(compareDebianPart("12", "9"), 0);
    EXPECT_LT(compareDebianPart("0012", "13"), 0);
}

} // namespace
