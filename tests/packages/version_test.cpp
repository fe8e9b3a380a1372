#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "common/error.h"
#include "common/messages.h"
#include "packages/deb_version.h"
#include "packages/version.h"
#include "packages/version_order.h"
#include "order_case.h"

namespace {

using test::OrderCase;
using test::sign;

TEST(Version, OrdersByEpochVersionAndReleaseSegments)
{
    const OrderCase cases[] = {
        {"1.10", "1.9", 1},           // more digits win
        {"1.0a", "1.0", 1},           // characters left after equal segments
        {"1.0", "1.0a", -1},
        {"1.0", "1.0.0", -1},         // the other has a segment left
        {"1.01", "1.1", 0},           // leading zeros do not count
        {"1.0", "1.00", 0},
        {"1.0", "1_0", 0},            // separators of any kind count alike
        {"1.0", "1..0", 0},           // and of any length
        {"1.a", "1.1", -1},           // a word is older than a number
        {"1.1", "1.a", 1},
        {"1.0a", "1.0.1", -1},
        {"1.0~rc1", "1.0", 1},        // '~' only separates
        {"1.0A", "1.0a", -1},         // letters by byte value
        {"1.0", "1.0-1", -1},         // an empty release is older than any
        {"2.0-1.el5", "2.0-1.el6", -1},
        {"1.0", "0:1.0", -1},         // an absent epoch is below epoch 0
        {"1:1.0", "9.9", 1},
        {"2:1.0", "1:9.9", 1},
        {"9223372036854775807:1", "1:2", 1},
        {"9223372036854775808:1", "1:2", -1},  // out of range: no epoch at all
        {"1.123456789012345678901234567890", "1.123456789012345678901234567891", -1},
        {"1.0", "1.0", 0},
    };
    for (const OrderCase& c : cases) {
        Version v(c.version);
        Version other(c.other);
        SCOPED_TRACE(std::string(c.version) + " vs " + c.other);
        EXPECT_EQ(sign(v.compare(other)), c.expected);
        EXPECT_EQ(v == other, c.expected == 0);
        EXPECT_EQ(v < other, c.expected < 0);
        EXPECT_EQ(v > other, c.expected > 0);
    }
}

TEST(Version, PartComparisonsReadOnePartEach)
{
    Version a("1:2.0-5");
    Version b("2.0-7");
    EXPECT_GT(a.compareEpoch(b), 0);
    EXPECT_LT(b.compareEpoch(a), 0);
    EXPECT_EQ(a.compareVersion(b), 0);
    EXPECT_LT(a.compareRelease(b), 0);
    EXPECT_EQ(Version("3.0").compareEpoch(Version("1.0")), 0);
    EXPECT_EQ(Version("0:1").compareEpoch(Version("0:2")), 0);
}

// After equal segments, trailing separators on both sides answer -1 in both
// orders, and so do trailing separators against a further word: the raw text
// comparison is no strict weak order (VersionLess is).
TEST(Version, CompareTextIsNotAntisymmetricForTrailingSeparators)
{
    Version v("0");
    EXPECT_EQ(v.compareText("1.0.", "1.0.."), -1);
    EXPECT_EQ(v.compareText("1.0..", "1.0."), -1);
    EXPECT_LT(v.compareText("1.0.", "1.0a"), 0);
    EXPECT_LT(v.compareText("1.0a", "1.0."), 0);
    // So a version is "older" than an equal-looking one and vice versa.
    EXPECT_TRUE(Version("1.0.") < Version("1.0.."));
    EXPECT_TRUE(Version("1.0..") < Version("1.0."));
}

TEST(Version, CompareTextEdges)
{
    Version v("0");
    EXPECT_EQ(v.compareText("", ""), 0);
    EXPECT_LT(v.compareText("", "."), 0);
    EXPECT_GT(v.compareText(".", ""), 0);
    EXPECT_GT(v.compareText("1.0.", "1.0"), 0);   // trailing separators count
    EXPECT_LT(v.compareText("1.0.", "1.0.1"), 0);
    EXPECT_EQ(v.compareText("a", ".a"), 0);        // leading separators do not
    EXPECT_EQ(v.compareText("1a", "1.a"), 0);
    EXPECT_EQ(v.compareText("1\xc3\xa9" "2", "1.2"), 0);  // bytes above 127 only separate
    EXPECT_EQ(v.compareText("007", "7"), 0);
    EXPECT_LT(v.compareText("ab", "abc"), 0);
    EXPECT_GT(v.compareText("b", "abc"), 0);
}

struct ParseCase {
    const char* text;
    std::uint64_t epoch;
    bool hasEpoch;
    const char* version;
    const char* release;
    const char* printed;
};

TEST(Version, ParsesAndPrints)
{
    const std::string twentyNines = std::string(20, '9') + ":1";
    const ParseCase cases[] = {
        {"2:1.0-3", 2, true, "1.0", "3", "2:1.0-3"},
        {"1.0-2-3", 0, false, "1.0-2", "3", "1.0-2-3"},
        {"1:2:3", 1, true, "2:3", "", "1:2:3"},
        {"x:1.0", 0, true, "1.0", "", "0:1.0"},
        {":1.0", 0, true, "1.0", "", "0:1.0"},
        {"1.0-", 0, false, "1.0", "", "1.0"},
        {"1:", 1, true, "", "", "1:no_versioning_data"},
        {" +7:1", 7, true, "1", "", "7:1"},
        {twentyNines.c_str(), 0, false, twentyNines.c_str(), "", twentyNines.c_str()},
    };
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(c.text);
        Version v(c.text);
        EXPECT_EQ(v.epoch, c.epoch);
        EXPECT_EQ(v.hasEpoch, c.hasEpoch);
        EXPECT_EQ(v.version, c.version);
        EXPECT_EQ(v.release, c.release);
        EXPECT_EQ(v.toString(), c.printed);
        std::ostringstream out;
        out << v;
        EXPECT_EQ(out.str(), c.printed);
    }
    Version v("1.0-");
    EXPECT_EQ(v.parse("1.0-"), -1);
    EXPECT_EQ(v.parse("2:1.0-3"), 0);
    EXPECT_EQ(v.getVersionString(), "2:1.0");
    EXPECT_EQ(Version("1:").getVersionString(), "1:no_versioning_data");
    EXPECT_EQ(Version("1.0-5").getVersionString(), "1.0");

    // A negative epoch is kept as its unsigned value and orders above the rest.
    v.parseVersion("-1:1");
    EXPECT_EQ(v.epoch, UINT64_MAX);
    EXPECT_EQ(v.toString(), "18446744073709551615:1-3");
    EXPECT_GT(v.compare(Version("5:1-3")), 0);
}

TEST(Version, LongTextsPrintWhole)
{
    std::string text = "3:" + std::string(300, 'a') + "-" + std::string(200, '1');
    EXPECT_EQ(Version(text).toString(), text);
}

TEST(Version, ReparsingKeepsWhatTheTextDoesNotGive)
{
    Version v("3:1.0-4");
    v.parse("2.0");
    EXPECT_TRUE(v.hasEpoch);
    EXPECT_EQ(v.epoch, 3u);
    EXPECT_EQ(v.release, "4");
    EXPECT_EQ(v.version, "2.0");
    v.parse("2.1-");
    EXPECT_EQ(v.toString(), "3:2.1-4");
    EXPECT_EQ(v.setRelease(""), -1);
    EXPECT_EQ(v.setRelease(nullptr), -1);
    EXPECT_EQ(v.release, "4");
    EXPECT_EQ(v.setRelease("9"), 0);
    EXPECT_EQ(v.toString(), "3:2.1-9");
}

TEST(Version, EmptyTextsRaiseEmptyVersion)
{
    const std::string expected = Messages::getMessage("err_empty_version");
    for (const char* text : {"", "-", "-1", "-1:1"}) {
        SCOPED_TRACE(text);
        try {
            Version v(text);
            ADD_FAILURE() << "no error";
        } catch (const error& e) {
            EXPECT_EQ(e.getClass(), error::e_repository);
            EXPECT_EQ(e.getReportCode(), error::r_none);
            EXPECT_EQ(e.getState(), error::s_stable);
            EXPECT_EQ(e.getSupport(), error::su_need);
            ASSERT_EQ(e.lines().size(), 1u);
            EXPECT_EQ(e.lines().front(), expected);
        }
    }
    Version v("1:2.0-3");
    EXPECT_THROW(v.parse(nullptr), error);
    EXPECT_THROW(v.parseVersion(""), error);
    EXPECT_THROW(v.parse("-3"), error);
    EXPECT_EQ(v.toString(), "1:2.0-3");
}

// Equal texts are compared by address; each side is made from its own copy of
// the text, and the answer must be that of the segment comparison of the texts.
TEST(Version, EqualTextsMadeApartCompareAsTheirTexts)
{
    const char* const texts[] = {"1.0",   "1.0-1",  "0:1.0", "1:1.0-1", "x:1.0",  "1.0.",  "1.0..",
                                 "1.0.-1", "1.0a-1", "1:",    "1.0~rc1", "1.0-1a", "1.0-1.", "1.00-01"};
    // Epoch, then the texts by `compare`, read through their characters only.
    auto byTexts = [](const Version& a, const Version& b, auto compare) {
        int rc = a.compareEpoch(b);
        if (rc == 0)
            rc = compare(a.version.str().c_str(), b.version.str().c_str());
        if (rc == 0)
            rc = compare(a.release.str().c_str(), b.release.str().c_str());
        return sign(rc);
    };
    const Version plain("0");
    auto segments = [&](const char* p, const char* q) { return plain.compareText(p, q); };
    for (const char* x : texts) {
        for (const char* y : texts) {
            SCOPED_TRACE(std::string(x) + " vs " + y);
            const Version a{std::string(x)};
            const Version b{std::string(y)};
            EXPECT_EQ(sign(a.compare(b)), byTexts(a, b, segments));
            EXPECT_EQ(sign(b.compare(a)), byTexts(b, a, segments));
            EXPECT_EQ(sign(orderVersions(a, b)), byTexts(a, b, orderText));
        }
    }
}

TEST(Version, CopyIsAlwaysPlain)
{
    DebVersion deb("1.0~rc1");
    Version copy(deb);
    EXPECT_GT(copy.compare(Version("1.0")), 0);  // plain ordering: '~' separates
    EXPECT_EQ(copy.toString(), "1.0~rc1");
    Version assigned("9");
    assigned = deb;
    EXPECT_EQ(assigned.toString(), "1.0~rc1");
}

} // namespace
