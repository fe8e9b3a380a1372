#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

#include "common/string_pool.h"
#include "packages/dependency_logical.h"
#include "packages/package.h"
#include "support/failure.h"
#include "support/log_capture.h"

namespace {

typedef DependencyLogical::relation_t rel;

struct ParseCase {
    const char* text;
    const char* name;
    rel relation;
    const char* version;  // null: no version
};

// '_' stands for one blank.
std::string blanks(const char* text)
{
    std::string s = text;
    for (char& c : s)
        if (c == '_')
            c = ' ';
    return s;
}

void expectParsed(const ParseCase& c)
{
    const std::string text = blanks(c.text);
    SCOPED_TRACE("text '" + text + "'");
    DependencyLogical d(text, nullptr);
    EXPECT_EQ(d.getName(), blanks(c.name));
    EXPECT_EQ(d.getNameText(), StringPool::intern(blanks(c.name).c_str())) << "the name is interned";
    EXPECT_EQ(d.getRelation(), c.relation);
    ASSERT_EQ(d.hasVersion(), c.version != nullptr);
    if (c.version) {
        EXPECT_EQ(d.getVersion().toString(), c.version);
    }
}

TEST(DependencyParse, ReadsNameRelationAndVersionFromTheEnd)
{
    const ParseCase cases[] = {
        {"a", "a", DependencyLogical::REL_NONE, nullptr},
        {"a_=_1.0", "a", DependencyLogical::REL_EQ, "1.0"},
        {"a_<_1.0", "a", DependencyLogical::REL_LT, "1.0"},
        {"a_<=_1.0", "a", DependencyLogical::REL_LE, "1.0"},
        {"a_>=_2:1.0-3", "a", DependencyLogical::REL_GE, "2:1.0-3"},
        {"a_>_1.0", "a", DependencyLogical::REL_GT, "1.0"},
        {"ab__>=___1.0", "ab", DependencyLogical::REL_GE, "1.0"},
        {"_a_=_1", "_a", DependencyLogical::REL_EQ, "1"},
        {"a_==_1", "a", DependencyLogical::REL_EQ, "1"},
        {"a_>>_1", "a", DependencyLogical::REL_GE, "1"},
        {"a_=>_1", "a", DependencyLogical::REL_EQ, "1"},
        {"a_<>_1", "a", DependencyLogical::REL_LE, "1"},
        {"a_1.0", "a_1.0", DependencyLogical::REL_NONE, nullptr},
        {"a_=_1.0_", "a_=_1.0_", DependencyLogical::REL_NONE, nullptr},
        {"a_=_1_2", "a_=_1_2", DependencyLogical::REL_NONE, nullptr},
        {"=_1.0", "=_1.0", DependencyLogical::REL_NONE, nullptr},
        {"a_=", "a_=", DependencyLogical::REL_NONE, nullptr},
        {"a\t=_1", "a\t", DependencyLogical::REL_EQ, "1"},  // a tab is an ordinary character
        {"perl(Foo::Bar)_>=_0.5", "perl(Foo::Bar)", DependencyLogical::REL_GE, "0.5"},
    };
    for (const ParseCase& c : cases)
        expectParsed(c);
}

TEST(DependencyParse, ANulEndsTheTextAndAPartOfALineIsReadAlone)
{
    using namespace std::string_literals;
    DependencyLogical cut("a >= 1.0\0junk"s, nullptr);
    DependencyLogical whole("a >= 1.0", nullptr);
    EXPECT_EQ(cut.getExpression(), whole.getExpression());
    DependencyLogical nameOnly("a\0 >= 1.0"s, nullptr);
    EXPECT_FALSE(nameOnly.hasVersion());
    EXPECT_EQ(nameOnly.getName(), "a");

    // A view into a longer line reads no further than its end.
    const std::string line = "R:b = 2.5-1 trailing";
    DependencyLogical part(std::string_view(line).substr(2, 9), nullptr);
    EXPECT_EQ(part.getName(), "b");
    ASSERT_TRUE(part.hasVersion());
    EXPECT_EQ(part.getVersion().toString(), "2.5-1");
}

TEST(DependencyParse, OperatorGluedToTheName)
{
    const ParseCase cases[] = {
        {"foo>=_1.0", "foo", DependencyLogical::REL_GE, "1.0"},
        {"foo>=1.0", "foo", DependencyLogical::REL_GE, "1.0"},
        {"foo<_2", "foo", DependencyLogical::REL_LT, "2"},
        {"foo=1:2.0-3", "foo", DependencyLogical::REL_EQ, "1:2.0-3"},
        {"foo<=1.0", "foo", DependencyLogical::REL_LE, "1.0"},
        {"a>=_1", "a", DependencyLogical::REL_GE, "1"},
        {"perl(Foo)>1.0", "perl(Foo)", DependencyLogical::REL_GT, "1.0"},
        // Operator characters inside parentheses are part of the name.
        {"font(:lang=en)", "font(:lang=en)", DependencyLogical::REL_NONE, nullptr},
        {"font(:lang=en)>=1", "font(:lang=en)", DependencyLogical::REL_GE, "1"},
        // An operator at position 0 never makes a relation.
        {"=1.0", "=1.0", DependencyLogical::REL_NONE, nullptr},
        {">=_1.0", ">", DependencyLogical::REL_EQ, "1.0"},
        // Without blanks and without a usable version it stays a bare name.
        {"foo=", "foo=", DependencyLogical::REL_NONE, nullptr},
        {"foo<", "foo<", DependencyLogical::REL_NONE, nullptr},
        {"foo>=", "foo>=", DependencyLogical::REL_NONE, nullptr},
        {"foo=-", "foo=-", DependencyLogical::REL_NONE, nullptr},
    };
    for (const ParseCase& c : cases)
        expectParsed(c);
}

TEST(DependencyParse, MissingVersionAfterTheOperatorFails)
{
    for (const char* text : {"a = ", "a =  ", "foo>= ", "foo> -"}) {
        const std::string failure = test::failureOf([&] { DependencyLogical d(text, nullptr); });
        EXPECT_NE(failure.find("Version is not specified"), std::string::npos) << "'" << text << "': " << failure;
    }
}

TEST(DependencyParse, EmptyTextIsLoggedAndRaisesTheInternalError)
{
    test::LogCapture log(0);
    error e;
    const std::string failure = test::failureOf([] { DependencyLogical d("", nullptr); }, &e);
    EXPECT_NE(failure.find("An internal error occured in quillmate, rev."), std::string::npos) << failure;
    EXPECT_NE(failure.find(" DependencyLogical, line 27."), std::string::npos) << failure;
    EXPECT_EQ(e.getClass(), error::e_internal);
    std::ostringstream nullPointer;
    nullPointer << static_cast<const void*>(nullptr);
    EXPECT_EQ(log.text(), "Error: empty data for dependency of package " + nullPointer.str() + "\n");

    log.clear();
    Package owner("own", "1.0-2");
    owner.setArch("i386");
    test::failureOf([&] { DependencyLogical d("", &owner); });
    std::ostringstream ownerPointer;
    ownerPointer << static_cast<const void*>(&owner);
    EXPECT_EQ(log.text(), "Error: empty data for dependency of package " + ownerPointer.str() + " own-1.0-2.i386\n");
}

TEST(DependencyParse, PrintedFormReadsBackToAnEqualExpression)
{
    for (const char* text : {"a", "a = 1.0", "a < 1.0", "a <= 1.0-1", "a >= 2:1.0-3", "a > 1", "ab  >=   1.0",
                             "foo>=1.0", "a == 1"}) {
        DependencyLogical d(text, nullptr);
        std::ostringstream printed;
        d.print(printed);
        DependencyLogical again(printed.str(), nullptr);
        EXPECT_TRUE(d.equals(&again)) << text << " printed as " << printed.str();
    }
    std::ostringstream out;
    DependencyLogical("ab  >=   2:1.0-3", nullptr).print(out);
    EXPECT_EQ(out.str(), "ab >= 2:1.0-3");
}

TEST(DependencyParse, RelationTexts)
{
    EXPECT_STREQ(DependencyLogical::relationText(DependencyLogical::REL_EQ), " = ");
    EXPECT_STREQ(DependencyLogical::relationText(DependencyLogical::REL_LT), " < ");
    EXPECT_STREQ(DependencyLogical::relationText(DependencyLogical::REL_LE), " <= ");
    EXPECT_STREQ(DependencyLogical::relationText(DependencyLogical::REL_GE), " >= ");
    EXPECT_STREQ(DependencyLogical::relationText(DependencyLogical::REL_GT), " > ");
    const std::string failure = test::failureOf([] { DependencyLogical::relationText(DependencyLogical::REL_NONE); });
    EXPECT_NE(failure.find(" DependencyLogical, line 285."), std::string::npos) << failure;
}

TEST(DependencyParse, VersionOfABareNameRaisesTheNullPointerError)
{
    DependencyLogical bare("a", nullptr);
    error e;
    const std::string failure = test::failureOf([&] { bare.getVersion(); }, &e);
    EXPECT_EQ(failure, "Try of use NULL pointer: ../common/checked_pointer:46\n");
    EXPECT_EQ(e.getClass(), error::e_internal);
}

TEST(DependencyParse, OwnerlessExpressionsShareThePlaceholderPackage)
{
    DependencyLogical first("a", nullptr);
    DependencyLogical second("b = 1", nullptr);
    Package* placeholder = first.getOwner();
    ASSERT_NE(placeholder, nullptr);
    EXPECT_EQ(second.getOwner(), placeholder);
    EXPECT_EQ(placeholder, Dependency::dummyMasterPackage);
    EXPECT_STREQ(placeholder->getName(), "dummy_masterpackage_for_dependency");
    EXPECT_EQ(placeholder->getVersion().toString(), "1.2.3");
    EXPECT_EQ(placeholder->getType(), 'd');

    Package owner("p", "1");
    DependencyLogical owned("a", &owner);
    EXPECT_EQ(owned.getOwner(), &owner);
}

} // namespace
