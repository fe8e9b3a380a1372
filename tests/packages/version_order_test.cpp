#include <algorithm>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "packages/deb_version.h"
#include "packages/version.h"
#include "packages/version_order.h"
#include "order_case.h"

namespace {

using test::sign;

// Short texts over a small alphabet, so that equal segments and separator
// tails come up often.
std::string randomText(std::mt19937& rng)
{
    static const char* const pieces[] = {"0", "1", "01", "2", "10", "a", "b", "A", "rc", ".", "..", "_", "~", "+"};
    std::string text;
    int count = static_cast<int>(rng() % 5);
    for (int i = 0; i < count; ++i)
        text += pieces[rng() % (sizeof pieces / sizeof *pieces)];
    return text;
}

TEST(VersionOrder, AgreesWithCompareTextWhereThatIsConsistent)
{
    std::mt19937 rng(7);
    Version v("0");
    int consistent = 0;
    for (int i = 0; i < 20000; ++i) {
        std::string a = randomText(rng);
        std::string b = randomText(rng);
        int ab = sign(v.compareText(a.c_str(), b.c_str()));
        int ba = sign(v.compareText(b.c_str(), a.c_str()));
        int order = sign(orderText(a.c_str(), b.c_str()));
        EXPECT_EQ(order, -sign(orderText(b.c_str(), a.c_str()))) << a << " vs " << b;
        if (ab == -ba) {
            ++consistent;
            EXPECT_EQ(order, ab) << a << " vs " << b;
        }
    }
    EXPECT_GT(consistent, 15000);
}

TEST(VersionOrder, TextOrderIsTransitive)
{
    std::mt19937 rng(11);
    std::vector<std::string> texts;
    for (int i = 0; i < 300; ++i)
        texts.push_back(randomText(rng));
    for (const std::string& a : texts)
        for (const std::string& b : texts) {
            int ab = sign(orderText(a.c_str(), b.c_str()));
            if (ab > 0)
                continue;
            for (int k = 0; k < 20; ++k) {
                const std::string& c = texts[rng() % texts.size()];
                int bc = sign(orderText(b.c_str(), c.c_str()));
                if (bc <= 0 && (ab < 0 || bc < 0)) {
                    ASSERT_LT(orderText(a.c_str(), c.c_str()), 0) << a << " <= " << b << " <= " << c;
                }
                if (ab == 0 && bc == 0) {
                    ASSERT_EQ(orderText(a.c_str(), c.c_str()), 0) << a << " = " << b << " = " << c;
                }
            }
        }
}

TEST(VersionOrder, SettlesTheInconsistentPairs)
{
    EXPECT_EQ(orderText("1.0.", "1.0.."), 0);
    EXPECT_LT(orderText("1.0", "1.0."), 0);
    EXPECT_LT(orderText("1.0.", "1.0a"), 0);
    EXPECT_LT(orderText("1.0a", "1.0.1"), 0);
    EXPECT_LT(orderText("", "."), 0);
}

TEST(VersionOrder, SortsVersionsAndKeysMaps)
{
    std::vector<Version> versions;
    for (const char* text : {"1.0.", "2.0", "1.0", "1:0.1", "1.0..", "1.0a", "0:3", "1.0-1", "1.0.1"})
        versions.emplace_back(text);
    std::sort(versions.begin(), versions.end(), VersionLess());
    std::vector<std::string> printed;
    for (const Version& v : versions)
        printed.push_back(v.toString());
    ASSERT_EQ(printed.size(), 9u);
    EXPECT_EQ(printed[0], "1.0");
    EXPECT_EQ(printed[1], "1.0-1");
    // "1.0." and "1.0.." are equal; their order between them is free.
    EXPECT_EQ(std::min(printed[2], printed[3]), "1.0.");
    EXPECT_EQ(std::max(printed[2], printed[3]), "1.0..");
    EXPECT_EQ(printed[4], "1.0a");
    EXPECT_EQ(printed[5], "1.0.1");
    EXPECT_EQ(printed[6], "2.0");
    EXPECT_EQ(printed[7], "0:3");
    EXPECT_EQ(printed[8], "1:0.1");

    std::map<Version, int, VersionLess> byVersion;
    byVersion.emplace(Version("1.0."), 1);
    byVersion.emplace(Version("1.0.."), 2);
    byVersion.emplace(Version("1.00."), 3);
    EXPECT_EQ(byVersion.size(), 1u);
}

TEST(VersionOrder, DebianVersionsSortByDebianRulesUnreadableFirst)
{
    std::vector<std::unique_ptr<Version>> owned;
    std::vector<const Version*> versions;
    for (const char* text : {"1.0", "<unknown>", "1.0~rc1", "1:0.1", "1.0 beta", "1.0-1"}) {
        owned.emplace_back(new DebVersion(text));
        versions.push_back(owned.back().get());
    }
    testing::internal::CaptureStderr();
    std::sort(versions.begin(), versions.end(), VersionLess());
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");  // sorting stays quiet
    std::vector<std::string> printed;
    for (const Version* v : versions)
        printed.push_back(v->toString());
    EXPECT_EQ(std::min(printed[0], printed[1]), "1.0 beta");
    EXPECT_EQ(std::max(printed[0], printed[1]), "<unknown>");
    EXPECT_EQ(printed[2], "1.0~rc1");
    EXPECT_EQ(printed[3], "1.0");
    EXPECT_EQ(printed[4], "1.0-1");
    EXPECT_EQ(printed[5], "1:0.1");

    // A plain version on either side: the plain ordering on the fields.
    EXPECT_GT(orderVersions(DebVersion("1.0~rc1"), Version("1.0")), 0);
    EXPECT_LT(orderVersions(Version("1.0"), DebVersion("1.0~rc1")), 0);
}

} // namespace
