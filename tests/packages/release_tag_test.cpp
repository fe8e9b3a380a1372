#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "packages/release_tag.h"

namespace {

std::vector<std::string> members(const ReleaseTags& tags)
{
    std::vector<std::string> list;
    std::string text = tags.toString();
    std::string::size_type start = 0;
    for (;;) {
        std::string::size_type comma = text.find(',', start);
        list.push_back(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    std::sort(list.begin(), list.end());
    return list;
}

TEST(ReleaseTags, EmptySetStandsForStable)
{
    ReleaseTags tags;
    EXPECT_EQ(tags.toString(), "stable");
    EXPECT_TRUE(tags.contains("stable"));
    EXPECT_TRUE(tags.contains(" STABLE\t"));
    EXPECT_FALSE(tags.contains("beta"));
    EXPECT_FALSE(tags.contains(""));
    EXPECT_FALSE(tags.contains("stable1"));
}

struct ParseCase {
    const char* text;
    std::vector<std::string> members;  // sorted
    std::vector<const char*> contained;
    std::vector<const char*> missing;
};

TEST(ReleaseTags, ParsesCommaSeparatedLists)
{
    const ParseCase cases[] = {
        {"Stable, Beta", {"beta", "stable"}, {"stable", "beta", "BETA ", "\nBeta"}, {"alpha", ""}},
        {"", {""}, {"", "  "}, {"stable"}},
        {"a,,b", {"", "a", "b"}, {"a", "b", ""}, {"stable"}},
        {",a,", {"", "a"}, {"a", ""}, {","}},
        {"x, X ,x", {"x"}, {"x"}, {"stable"}},
        {"   ", {""}, {""}, {"stable"}},
        {"a b", {"a b"}, {"A B"}, {"a", "b"}},
    };
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(c.text);
        ReleaseTags tags;
        tags.parse(c.text);
        EXPECT_EQ(members(tags), c.members);
        for (const char* tag : c.contained)
            EXPECT_TRUE(tags.contains(tag)) << "'" << tag << "'";
        for (const char* tag : c.missing)
            EXPECT_FALSE(tags.contains(tag)) << "'" << tag << "'";
    }
    ReleaseTags tags;
    tags.parse("a,,b");
    EXPECT_EQ(tags.toString().size(), 4u);  // three members, two commas
}

TEST(ReleaseTags, ParseReplacesTheSet)
{
    ReleaseTags tags;
    tags.parse("beta");
    tags.parse("alpha");
    EXPECT_FALSE(tags.contains("beta"));
    EXPECT_TRUE(tags.contains("alpha"));
    EXPECT_EQ(tags.toString(), "alpha");
}

TEST(ReleaseTags, Normalize)
{
    EXPECT_EQ(ReleaseTags::normalize(" \t\r\n\v\fMiXeD Case\t "), "mixed case");
    EXPECT_EQ(ReleaseTags::normalize("\xc3\x89T\xc3\xa9"), "\xc3\x89t\xc3\xa9");  // only A to Z change
    EXPECT_EQ(std::string(defaultReleaseTag), "stable");
}

} // namespace
