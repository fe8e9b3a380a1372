#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "configurators/zypper_product_files.h"

namespace {

using Aliases = std::vector<std::string>;

// Only the product's mark or its credentials name make a section the
// product's; an operator's file, however alike, stays theirs.
TEST(ZypperProductFilesTest, TheProductsSectionsAreKnownByItsMarks)
{
    const std::string mark = zypperProductMark;
    const struct {
        const char* what;
        std::string content;
        Aliases ours;
        Aliases all;
    } cases[] = {
        {"own file", mark + "\n[R1-dist]\nbaseurl=http://alice:pw@host/r1/\n", {"R1-dist"}, {"R1-dist"}},
        {"mark indented, after the section", "[R1-dist]\nbaseurl=http://a:pw@host/\n  " + mark + "\n",
         {"R1-dist"}, {"R1-dist"}},
        {"credentials path", "[R1-dist]\nenabled=1\nbaseurl=http://alice@host/r1/?credentials=brimcore-R1-dist\n",
         {"R1-dist"}, {"R1-dist"}},
        {"credentials after another parameter",
         "[R1-dist]\nbaseurl = http://alice@host/r1/?proxy=p&credentials=brimcore-R1-dist#frag\n", {"R1-dist"},
         {"R1-dist"}},
        {"operator's with a login", "[R1-dist]\nbaseurl=http://alice:pw@host/r1/\n", {}, {"R1-dist"}},
        {"operator's credentials", "[mine]\nbaseurl=http://bob@host/x/?credentials=mine\n", {}, {"mine"}},
        {"our name outside the query", "[brimcore-x]\nbaseurl=http://host/credentials=brimcore-x/\n", {},
         {"brimcore-x"}},
        {"our name in the fragment", "[x]\nbaseurl=http://host/x/?a=1#credentials=brimcore-x\n", {}, {"x"}},
        {"the prefix alone", "[x]\nbaseurl=http://bob@host/x/?credentials=brimcore-\n", {}, {"x"}},
        {"a reworded mark", "# Written by brimcore_installer\n[x]\nbaseurl=http://a:pw@host/\n", {}, {"x"}},
        {"ours beside the operator's",
         "[mine]\nbaseurl=http://host/m/\n[R1-dist]\nbaseurl=http://a@host/?credentials=brimcore-R1-dist\n",
         {"R1-dist"}, {"mine", "R1-dist"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(productsAliases(c.content), c.ours);
        EXPECT_EQ(repoFileAliases(c.content), c.all);
    }
}

TEST(ZypperProductFilesTest, CredentialsEntriesOfTheProductAreItsNamesAndTheirTemporaries)
{
    const struct {
        const char* entry;
        bool ours;
    } cases[] = {
        {"brimcore-R1-dist", true},
        {".brimcore-R1-dist.tmpAb12Cd", true},
        {"brimcore-", false},
        {"mine", false},
        {".mine.tmpAb12Cd", false},
        {".brimcore-R1-dist.tmp", false},
        {".brimcore-R1-dist.tmpAb12C!", false},
        {"x-brimcore-R1-dist", false},
        {".", false},
        {"..", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        EXPECT_EQ(productsCredentialsEntry(c.entry), c.ours);
    }
}

} // namespace
