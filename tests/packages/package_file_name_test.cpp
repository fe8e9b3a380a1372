#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>
#include <vector>

#include "common/slot_pool.h"
#include "packages/package.h"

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
