#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "common/slot_pool.h"
#include "packages/deb_package.h"
#include "packages/package.h"
#include "packages/rpm_package.h"
#include "packages/version_pool.h"

namespace {

// A package whose version can change after its name was made up.
class Reversioned : public Package {
public:
    using Package::Package;
    void reversion(const std::string& text) { replaceVersion(new Version(text)); }
};

const std::string longName = "/srv/mirror/" + std::string(SlotPool::maxSlot + 100, 'l') + ".deb";
const std::string longerName = "/srv/mirror/" + std::string(2 * SlotPool::maxSlot, 'm') + ".deb";

struct FileNameCase {
    const char* what;
    std::vector<std::string> set;  // given to setFileName in this order
    std::string expected;
};

void PrintTo(const FileNameCase& c, std::ostream* out)
{
    *out << c.what;
}

class FileNameTable : public testing::TestWithParam<FileNameCase> {};

TEST_P(FileNameTable, LastSetNameOrMadeUp)
{
    const FileNameCase& c = GetParam();
    Package p("fn", "3:2.1-4");
    for (const std::string& text : c.set)
        p.setFileName(text);
    EXPECT_EQ(p.getFileName(), c.expected);
    EXPECT_EQ(p.getFileName(), c.expected) << "asked twice";
}

INSTANTIATE_TEST_SUITE_P(
    Package, FileNameTable,
    testing::Values(
        FileNameCase{"unset", {}, "fn-3:2.1"},
        FileNameCase{"set", {"fn_2.1-4_all.deb"}, "fn_2.1-4_all.deb"},
        FileNameCase{"replaced", {"a.deb", "libreoffice-l10n-zh-tw_7.4.7-1_all.deb"},
                     "libreoffice-l10n-zh-tw_7.4.7-1_all.deb"},
        FileNameCase{"replaced by a shorter one", {"libreoffice-l10n-zh-tw_7.4.7-1_all.deb", "b.deb"}, "b.deb"},
        FileNameCase{"emptied", {"a.deb", ""}, "fn-3:2.1"},
        FileNameCase{"emptied then set", {"a.deb", "", "c.deb"}, "c.deb"},
        FileNameCase{"past the largest slot", {longName}, longName},
        FileNameCase{"long replaced by long", {longName, longerName}, longerName},
        FileNameCase{"long replaced by short", {longName, "d.deb"}, "d.deb"},
        FileNameCase{"short replaced by long", {"d.deb", longName}, longName},
        FileNameCase{"long emptied", {longName, ""}, "fn-3:2.1"},
        // Kept as a C text: a NUL ends the name, whatever its length after.
        FileNameCase{"NUL inside", {std::string("e.deb\0", 6) + longName}, "e.deb"},
        FileNameCase{"NUL first", {std::string(1, '\0') + longName}, "fn-3:2.1"}),
    [](const testing::TestParamInfo<FileNameCase>& info) {
        std::string name;
        for (const char* c = info.param.what; *c; ++c)
            name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
        return name;
    });

TEST(PackageFileName, MadeUpNameIsKeptWhileTheVersionChanges)
{
    Reversioned p("kept", "1.0-1");
    EXPECT_EQ(p.getFileName(), "kept-1.0");
    p.reversion("2.0-1");
    EXPECT_EQ(p.getFileName(), "kept-1.0");

    // Emptying forgets the made-up name; the next one comes from the new version.
    p.setFileName("");
    EXPECT_EQ(p.getFileName(), "kept-2.0");
    p.setFileName("kept_2.0-1_all.deb");
    EXPECT_EQ(p.getFileName(), "kept_2.0-1_all.deb");
}

} // namespace

// A package of either kind that names its files, with the changes its readers
// make after a record was read.
template <class Kind>
class Renamed : public Kind {
public:
    using Kind::Kind;
    bool compact() const { return this->hasCompactFileName(); }
    void rename(const char* text) { this->setName(text); }
    void rearch(const char* text) { this->setArchText(text); }
    void reversion(const std::string& text) { this->replaceVersion(new Version(text)); }
    void pool(const std::string& text) { this->usePooledVersion(VersionPool::handle(text.c_str())); }
};

template <class Kind>
void expectTheNameOutlivesEveryChange(const std::string& canonical, const std::vector<std::string>& others)
{
    typedef void (*Change)(Renamed<Kind>&);
    const std::pair<const char*, Change> changes[] = {
        {"name", [](Renamed<Kind>& p) { p.rename("other"); }},
        {"arch text", [](Renamed<Kind>& p) { p.rearch("s390x"); }},
        {"arch", [](Renamed<Kind>& p) { p.setArch("arm64"); }},
        {"own version", [](Renamed<Kind>& p) { p.reversion("9.9-9"); }},
        {"pooled version", [](Renamed<Kind>& p) { p.pool("8.8-8"); }},
    };
    // A package of "fn", version 3:2.1-4 on amd64, read with file name `file`.
    auto read = [](Renamed<Kind>& p, const std::string& file) {
        p.setArch("amd64");
        p.setFileName(file);
        p.compactFileName();
    };
    for (const auto& change : changes) {
        SCOPED_TRACE(change.first);
        Renamed<Kind> p("fn", "3:2.1-4");
        read(p, canonical);
        ASSERT_TRUE(p.compact());
        EXPECT_EQ(p.getFileName(), canonical);
        change.second(p);
        EXPECT_FALSE(p.compact());
        EXPECT_EQ(p.getFileName(), canonical) << "the file keeps its name";
    }

    // Any other name is kept as it was given.
    for (const std::string& other : others) {
        SCOPED_TRACE(other);
        Renamed<Kind> p("fn", "3:2.1-4");
        read(p, other);
        EXPECT_FALSE(p.compact());
        EXPECT_EQ(p.getFileName(), other);
    }
}

TEST(PackageFileName, ACanonicalNameIsDroppedAndMadeAgainWhateverChangesAfter)
{
    expectTheNameOutlivesEveryChange<DebPackage>(
        "fn_2.1-4_amd64.deb", {"pool/main/f/fn/fn_2.1-4_amd64.deb", "fn_2.1-4_amd64.debs", "fn_2.1-4_amd64",
                               "fn_2.1_amd64.deb", "fn_2.1-4_all.deb", "fn_3:2.1-4_amd64.deb", "fn-2.1-4.amd64.rpm"});
    expectTheNameOutlivesEveryChange<RPMPackage>(
        "fn-2.1-4.amd64.rpm", {"fn-2.1-4.x86_64.rpm", "fn-2.1-4.amd64.rpm.1", "fn-2.1.amd64.rpm", "fn_2.1-4_amd64.deb"});
}
