// A DebVersion keeps the Debian reading of its printed text; these tests hold
// it to what reading the printed text afresh on every comparison answers.
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "packages/deb_version.h"
#include "packages/version.h"
#include "packages/version_order.h"
#include "order_case.h"

namespace {

using test::sign;

// The comparison as the printed texts give it, complaints included.
int comparePrinted(const Version& a, const Version& b)
{
    const std::string ta = a.toString();
    const std::string tb = b.toString();
    DebianVersionParts pa;
    DebianVersionParts pb;
    if (const char* reason = readDebianVersionText(ta.c_str(), pa)) {
        std::fprintf(stderr, "version a has bad syntax: %s\n", reason);
        return -255;
    }
    if (const char* reason = readDebianVersionText(tb.c_str(), pb)) {
        std::fprintf(stderr, "version b has bad syntax: %s\n", reason);
        return -255;
    }
    if (isNoninformative(pa)) {
        std::fputs("version a is noninformative\n", stderr);
        return -255;
    }
    if (isNoninformative(pb)) {
        std::fputs("version b is noninformative\n", stderr);
        return -255;
    }
    return sign(compareDebianVersionParts(pa, pb));
}

bool readablePrinted(const Version& v)
{
    const std::string text = v.toString();
    DebianVersionParts parts;
    return !readDebianVersionText(text.c_str(), parts) && !isNoninformative(parts);
}

struct Built {
    const char* label;
    std::function<DebVersion()> make;
};

// Texts whose printed form or Debian parts are awkward: blanks, '~', the
// unknown marker, epochs that print differently from how they were written,
// an empty version printed as a placeholder, a release holding '-' (a part
// across the '-' before the release), texts past the kept offsets.
std::vector<Built> awkwardVersions()
{
    std::vector<Built> built;
    for (const char* text : {"1.0", "1.0-1", "1.0~rc1-1", "1.0-1~bpo1", "1:1.0-1", "0:1.0", "1.0-0", " 1.0",
                             "1.0 ", "\t1.0-1 ", "1.0 beta", "<unknown>", "   ", "x:1.0", "1:2:3-4-5",
                             "a-b-c", "1:", "99999999999999999999:1.0", "1.0-2:3", "1.0-+", "~", "1.0\xc3\xa9"})
        built.push_back({text, [text] { return DebVersion(text); }});
    built.push_back({"release with dash", [] {
                         DebVersion v("1.0");
                         v.setRelease("2-3");
                         return v;
                     }});
    built.push_back({"release with colon and epoch", [] {
                         DebVersion v("2:1.0");
                         v.setRelease("2:3");
                         return v;
                     }});
    built.push_back({"long version", [] { return DebVersion(std::string(300, '1') + "-1"); }});
    built.push_back({"long release", [] { return DebVersion("1.0-" + std::string(300, 'a')); }});
    built.push_back({"long prefix", [] { return DebVersion(std::string(260, ' ') + "1.0-1"); }});
    built.push_back({"version over 255", [] { return DebVersion("1:" + std::string(254, '9') + "1.5-1"); }});
    return built;
}

TEST(DebVersionReading, AnswersAsThePrintedTextsWould)
{
    const std::vector<Built> built = awkwardVersions();
    for (const Built& x : built) {
        for (const Built& y : built) {
            SCOPED_TRACE(std::string(x.label) + " vs " + y.label);
            const DebVersion a = x.make();
            const DebVersion b = y.make();
            const Version plainB(b);

            testing::internal::CaptureStderr();
            const int expected = comparePrinted(a, b);
            const std::string expectedComplaint = testing::internal::GetCapturedStderr();

            testing::internal::CaptureStderr();
            const int kept = a.compare(b);
            EXPECT_EQ(testing::internal::GetCapturedStderr(), expectedComplaint);
            EXPECT_EQ(expected == -255 ? kept : sign(kept), expected);

            testing::internal::CaptureStderr();
            const int againstPlain = a.compare(plainB);
            EXPECT_EQ(testing::internal::GetCapturedStderr(), expectedComplaint);
            EXPECT_EQ(expected == -255 ? againstPlain : sign(againstPlain), expected);

            const bool aReadable = readablePrinted(a);
            const bool bReadable = readablePrinted(b);
            const int order = sign(orderVersions(a, b));
            if (aReadable && bReadable)
                EXPECT_EQ(order, expected);
            else
                EXPECT_EQ(order, aReadable == bReadable ? 0 : (aReadable ? 1 : -1));
        }
    }
}

TEST(DebVersionReading, CopiesReadTheirOwnFields)
{
    // Long texts live on the heap and short ones inside the object: a copy must
    // not point into the original, which is gone by the comparison.
    for (const std::string& text : {std::string("1:2.36.1-8+deb12u1"), "1:" + std::string(100, '2') + "-8+deb12u1"}) {
        SCOPED_TRACE(text);
        auto original = std::make_unique<DebVersion>(text);
        DebVersion copied(*original);
        DebVersion assigned("0.1");
        assigned = *original;
        original.reset();
        const DebVersion same(text);
        EXPECT_EQ(copied.compare(same), 0);
        EXPECT_EQ(assigned.compare(same), 0);
        EXPECT_LT(DebVersion("1:2-1").compare(copied), 0);
    }
}

struct Change {
    const char* label;
    std::function<void(DebVersion&)> change;
    const char* older;  // orders just below the changed version
    const char* newer;  // orders just above it
};

TEST(DebVersionReading, ChangesThroughTheMethodsAreSeen)
{
    const Change changes[] = {
        {"parse", [](DebVersion& v) { v.parse("3.0-1"); }, "3.0", "3.0-2"},
        {"parse ending in '-'", [](DebVersion& v) { EXPECT_EQ(v.parse("3.0-"), -1); }, "3.0-1", "3.0-3"},
        {"parseVersion keeps the release", [](DebVersion& v) { v.parseVersion("2:0.5"); }, "2:0.5-1", "2:0.5-3"},
        {"setRelease", [](DebVersion& v) { v.setRelease("7"); }, "1.0-6", "1.0-8"},
        {"setRelease with nothing changes nothing", [](DebVersion& v) { v.setRelease(""); }, "1.0-1", "1.0-3"},
        {"assignment through the base", [](DebVersion& v) { static_cast<Version&>(v) = Version("4.0~rc1"); },
         "4.0~beta", "4.0"},
        {"into unreadable and back", [](DebVersion& v) { v.parse("1.0 beta"); v.parse("5.0"); }, "4.9", "5.0.1"},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.label);
        DebVersion v("1.0-2");
        c.change(v);
        EXPECT_GT(v.compare(DebVersion(c.older)), 0);
        EXPECT_LT(v.compare(DebVersion(c.newer)), 0);
        EXPECT_LT(DebVersion(c.older).compare(v), 0);
        EXPECT_LT(orderVersions(DebVersion(c.older), v), 0);
        EXPECT_GT(orderVersions(DebVersion(c.newer), v), 0);
    }

    // And into unreadable: the complaint names the new reason.
    DebVersion v("1.0");
    v.parse("1.0 beta");
    testing::internal::CaptureStderr();
    EXPECT_EQ(v.compare(DebVersion("1.0")), -255);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "version a has bad syntax: version string has embedded spaces\n");
}

} // namespace
