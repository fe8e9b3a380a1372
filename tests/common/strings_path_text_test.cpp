#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "common/path_text.h"

namespace {

TEST(StringsPathText, BaseAndDirName)
{
    struct Case {
        const char* path;
        const char* base;
        const char* dir;
    } cases[] = {
        {"a/b/c", "c", "a/b"}, {"a/b/", "", "a/b"}, {"file", "file", ""}, {"/etc", "etc", ""},
        {"/", "", ""},         {"", "", ""},        {"//x", "x", "/"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(getBaseName(c.path), c.base) << c.path;
        EXPECT_EQ(getDirName(c.path), c.dir) << c.path;
    }
}

TEST(StringsPathText, AppendAndStripCharacters)
{
    struct Case {
        const char* text;
        const char* appended;
        const char* stripped;
    } cases[] = {
        {"", "/", ""}, {"dir", "dir/", "dir"}, {"dir/", "dir/", "dir"}, {"a//", "a//", "a"}, {"///", "///", ""},
    };
    for (const Case& c : cases) {
        std::string appended = c.text;
        appendIfMissing(appended, '/');
        EXPECT_EQ(appended, c.appended) << c.text;
        std::string stripped = c.text;
        stripTrailing(stripped, '/');
        EXPECT_EQ(stripped, c.stripped) << c.text;
    }
}

TEST(StringsPathText, TrimBothForms)
{
    struct Case {
        const char* text;
        const char* trimmed;
    } cases[] = {
        {"", ""},
        {" \t\n\v\f\r", ""},
        {"  a b  ", "a b"},
        {"\ta\r\n", "a"},
        {"x", "x"},
        {"\xa0y\xa0", "\xa0y\xa0"},  // only the "C" locale's white space
    };
    for (const Case& c : cases) {
        EXPECT_EQ(trim(std::string(c.text)), c.trimmed) << c.text;
        char buffer[32];
        std::strcpy(buffer, c.text);
        trim(buffer);
        EXPECT_STREQ(buffer, c.trimmed) << c.text;
    }
    trim(static_cast<char*>(nullptr));
}

TEST(StringsPathText, ChompLowerVersionSuffix)
{
    char one[] = "line\n\n";
    chompNewline(one);
    EXPECT_STREQ(one, "line\n");
    char none[] = "";
    chompNewline(none);
    EXPECT_STREQ(none, "");

    std::string mixed = "AbC-Z\xc3\x84";
    toLower(mixed);
    EXPECT_EQ(mixed, "abc-z\xc3\x84");

    EXPECT_EQ(majorMinor("3.14.0"), "3.14");
    EXPECT_EQ(majorMinor("10"), "10");
    EXPECT_EQ(majorMinor("1.2"), "1.2");
    EXPECT_EQ(majorMinor("1.2.3.4"), "1.2");
    EXPECT_EQ(majorMinor("1..2"), "1.");

    EXPECT_TRUE(endsWith("a.rpm", ".rpm"));
    EXPECT_FALSE(endsWith("rpm", ".rpm"));
    EXPECT_TRUE(endsWith("", ""));
    EXPECT_TRUE(endsWith("x", ""));
    EXPECT_FALSE(endsWith("a.deb", ".rpm"));
}

} // namespace
