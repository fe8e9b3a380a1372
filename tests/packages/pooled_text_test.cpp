#include <sstream>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "packages/deb_version.h"
#include "packages/pooled_text.h"
#include "packages/version.h"

namespace {

PooledText pooled(std::string_view text)
{
    PooledText field;
    field = text;
    return field;
}

// Versions compare texts by address, so every way of assigning a text must
// land on the same pointer, the empty text included.
TEST(PooledText, EqualTextsShareOnePointerHoweverAssigned)
{
    const std::string built = std::string("2.36") + ".1";
    const std::string longer = "x2.36.1-8";
    PooledText fromChars;
    fromChars = "2.36.1";
    PooledText fromString;
    fromString = built;
    PooledText fromView;
    fromView = std::string_view(longer).substr(1, 6);  // not NUL-terminated
    PooledText withNul;
    withNul = std::string_view("2.36.1\0rest", 11);
    for (const PooledText* field : {&fromString, &fromView, &withNul}) {
        EXPECT_EQ(field->c_str(), fromChars.c_str());
        EXPECT_EQ(*field, fromChars);
    }
    EXPECT_EQ(fromView.size(), 6u);
    EXPECT_NE(pooled("2.36.10"), fromChars);
    EXPECT_NE(pooled("2.36."), fromChars);

    const PooledText never;
    PooledText cleared = fromChars;
    cleared.clear();
    PooledText fromNull;
    fromNull = static_cast<const char*>(nullptr);
    for (const PooledText& empty :
         {pooled(""), pooled(std::string()), pooled(std::string_view("\0x", 2)), cleared, fromNull}) {
        EXPECT_EQ(empty.c_str(), never.c_str());
        EXPECT_TRUE(empty.empty());
        EXPECT_EQ(empty.size(), 0u);
    }
    EXPECT_FALSE(fromChars.empty());
}

TEST(PooledText, ReadsLikeAString)
{
    const PooledText text = pooled("1.0~rc1");
    EXPECT_TRUE(text == "1.0~rc1");
    EXPECT_TRUE("1.0~rc1" == text);
    EXPECT_TRUE(text == std::string("1.0~rc1"));
    EXPECT_TRUE(text != "1.0~rc");
    EXPECT_TRUE(std::string("1.0") != text);
    EXPECT_EQ(text.str(), "1.0~rc1");
    EXPECT_EQ(std::string_view(text), "1.0~rc1");
    std::ostringstream out;
    out << text << '|' << PooledText() << '|';
    EXPECT_EQ(out.str(), "1.0~rc1||");
}

// Copies share the pooled texts; changing one side must leave the other alone.
TEST(PooledText, VersionCopiesKeepTheirOwnValues)
{
    Version original("1:2.0-3");
    Version copied(original);
    Version assigned("9");
    assigned = original;
    original.parse("4.0-5");
    original.release = "6";
    for (const Version* v : {&copied, &assigned}) {
        EXPECT_EQ(v->toString(), "1:2.0-3");
        EXPECT_EQ(v->compare(Version("1:2.0-3")), 0);
    }
    EXPECT_EQ(original.toString(), "1:4.0-6");

    DebVersion deb("1.0~rc1-1");
    DebVersion debCopy(deb);
    deb.parse("2.0-1");
    EXPECT_LT(debCopy.compare(DebVersion("1.0-1")), 0);
    EXPECT_GT(deb.compare(DebVersion("1.0-1")), 0);
}

} // namespace
