#include "common/regexp.h"

#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/error.h"
#include "common/messages.h"
#include "support/log_capture.h"

namespace {

// The error thrown by `call`; fails the test when nothing is thrown.
template <class F>
error thrownBy(F call)
{
    try {
        call();
    } catch (const error& e) {
        return e;
    }
    ADD_FAILURE() << "no error thrown";
    return error();
}

void expectInternal(const error& e, const char* id)
{
    EXPECT_EQ(e.getText(), Messages::getMessage(id) + "\n");
    EXPECT_EQ(e.getClass(), error::e_internal);
    EXPECT_EQ(e.getReportCode(), error::r_none);
    EXPECT_EQ(e.getState(), error::s_stable);
    EXPECT_EQ(e.getSupport(), error::su_need);
}

} // namespace

TEST(Regexp, LineAnchorsAndDotStopAtLineBreak)
{
    Regexp r("^([[:alpha:]]+) *: (.+)$", true);
    ASSERT_TRUE(r.matchSub("name : first value\nother : second\n"));
    EXPECT_EQ(r.getMatch(0), "name : first value");
    EXPECT_EQ(r.getMatch(1), "name");
    EXPECT_EQ(r.getMatch(2), "first value");

    // A later line matches '^' too.
    Regexp second("^other", false);
    EXPECT_TRUE(second.match("name : x\nother : y"));
}

// A whole-text handle anchors only at the ends; everything else stays as for
// the default handle, which keeps its line anchors.
TEST(Regexp, TextEndAnchorsIgnoreInnerLineBreaks)
{
    struct Case {
        const char* pattern;
        const char* text;
        bool byLine;
        bool wholeText;
    };
    const Case cases[] = {
        {"^[a-z]+$", "abc", true, true},
        {"^[a-z]+$", "abc\n;x", true, false},
        {"^[a-z]+$", ";x\nabc", true, false},
        {"^ab$", "ab\r\n", true, false},
        {"b$", "ab\n", true, false},
        {"[0-9]", "a\n1", true, true},
        {"a.c", "a\nc", false, false},
        {"^a.*c$", "a\nc", false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.byLine, Regexp(c.pattern, false).match(c.text)) << c.pattern << " on " << c.text;
        EXPECT_EQ(c.wholeText, Regexp(c.pattern, false, Regexp::atTextEnds).match(c.text))
            << c.pattern << " on " << c.text;
        Regexp withSub(c.pattern, true, Regexp::atTextEnds);
        EXPECT_EQ(c.wholeText, withSub.matchSub(c.text)) << c.pattern << " on " << c.text;
        // A copy keeps the anchoring of its source.
        const Regexp copy(withSub);
        EXPECT_EQ(c.wholeText, copy.match(c.text)) << c.pattern << " on " << c.text;
    }
}

TEST(Regexp, SyntaxIsExtendedAndCaseSensitive)
{
    struct Case {
        const char* pattern;
        const char* text;
        bool matches;
    };
    const Case cases[] = {
        {"ab+c", "xxabbbc", true},      // '+' without backslash
        {"a|b", "b", true},
        {"^a{2}$", "aa", true},
        {"abc", "ABC", false},
        {"a.c", "a\nc", false},
        {"^$", "", true},
        {"x", "", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Regexp(c.pattern, false).match(c.text), c.matches) << c.pattern << " on " << c.text;
        EXPECT_EQ(Regexp(c.pattern, true).matchSub(c.text), c.matches) << c.pattern << " on " << c.text;
    }
}

TEST(Regexp, BadPatternNamesPatternAndReason)
{
    test::LogCapture quiet(3);
    error e = thrownBy([] { Regexp("^(ab", true); });
    const std::string text = e.getText();
    EXPECT_EQ(e.getClass(), 0);
    EXPECT_EQ(e.getReportCode(), error::r_none);
    EXPECT_EQ(e.getState(), error::s_stable);
    EXPECT_EQ(e.getSupport(), error::su_maybe);
    ASSERT_EQ(e.lines().size(), 1u);
    EXPECT_NE(text.find("^(ab"), std::string::npos) << text;
    // The engine's own reason follows the pattern.
    EXPECT_NE(text.find("arenthes"), std::string::npos) << text;

    EXPECT_THROW(Regexp("a)", false), error);
    EXPECT_THROW(Regexp("[z-a]", false), error);
}

TEST(Regexp, SkippedGroupCapturesEmptyText)
{
    Regexp r("^(a)(x)?(b|(c))$", true);
    ASSERT_EQ(r.getNumSubexpr(), 5u);
    ASSERT_TRUE(r.matchSub("ab"));
    const char* expected[] = {"ab", "a", "", "b", ""};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(r.getMatch(i), expected[i]) << i;
    EXPECT_THROW(r.getMatch(5), std::out_of_range);
    EXPECT_THROW(r.getMatch(-1), std::out_of_range);
}

TEST(Regexp, GetMatchNeedsASuccessfulMatchSub)
{
    test::LogCapture quiet(3);
    Regexp r("v([0-9]+)", true);
    expectInternal(thrownBy([&] { r.getMatch(0); }), "err_badmatch");

    ASSERT_TRUE(r.matchSub("v12"));
    EXPECT_EQ(r.getMatch(1), "12");
    // A failed search forgets what the earlier one captured.
    EXPECT_FALSE(r.matchSub("none"));
    expectInternal(thrownBy([&] { r.getMatch(0); }), "err_badmatch");
}

TEST(Regexp, MatchLeavesCapturedTextsAlone)
{
    Regexp r("v([0-9]+)", true);
    ASSERT_TRUE(r.matchSub("v7"));
    EXPECT_TRUE(r.match("v8"));
    EXPECT_FALSE(r.match("x"));
    EXPECT_EQ(r.getMatch(1), "7");
}

TEST(Regexp, CopyAndAssignmentShareThePatternNotTheTexts)
{
    test::LogCapture quiet(3);
    Regexp original("k=([a-z]+)", true);
    ASSERT_TRUE(original.matchSub("k=abc"));

    Regexp copy(original);
    expectInternal(thrownBy([&] { copy.getMatch(0); }), "err_badmatch");
    EXPECT_EQ(original.getMatch(1), "abc");
    ASSERT_TRUE(copy.matchSub("k=xyz"));
    EXPECT_EQ(copy.getMatch(1), "xyz");
    EXPECT_EQ(original.getMatch(1), "abc");

    // Assignment takes the other pattern but keeps the target's texts.
    Regexp target("t([0-9])", true);
    ASSERT_TRUE(target.matchSub("t5"));
    target = original;
    EXPECT_EQ(target.getMatch(1), "5");
    EXPECT_TRUE(target.match("k=q"));
    EXPECT_FALSE(target.match("t5"));

    Regexp& self = target;
    target = self;
    EXPECT_TRUE(target.match("k=q"));
    EXPECT_EQ(target.getMatch(0), "t5");

    // The last owner outlives the others; the sanitizer sees any early free.
    Regexp* lastOwner = new Regexp(copy);
    {
        Regexp temp(*lastOwner);
        original = temp;
    }
    Regexp survivor(*lastOwner);
    delete lastOwner;
    target = Regexp("other", false);
    original = survivor;
    EXPECT_TRUE(survivor.match("k=z"));
    EXPECT_TRUE(original.match("k=z"));
}

TEST(Regexp, HandleWithoutSubMatches)
{
    test::LogCapture quiet(3);
    Regexp r("(a)(b)", false);
    EXPECT_TRUE(r.match("xab"));
    expectInternal(thrownBy([&] { r.matchSub("ab"); }), "err_bad_subexpr2");
    expectInternal(thrownBy([&] { r.getMatch(0); }), "err_bad_submatch");
    expectInternal(thrownBy([&] { r.getNumSubexpr(); }), "err_bad_subexpr");
}

TEST(Regexp, NullTextIsRefused)
{
    test::LogCapture quiet(3);
    Regexp r("a", false);
    expectInternal(thrownBy([&] { r.match(nullptr); }), "err_bad_match_arg");
}

TEST(Regexp, NumSubexprCountsOpeningParentheses)
{
    EXPECT_EQ(Regexp("(a)(b)(c)", true).getNumSubexpr(), 4u);
    EXPECT_EQ(Regexp("((a(b)))", true).getNumSubexpr(), 4u);
    EXPECT_EQ(Regexp("abc", true).getNumSubexpr(), 1u);

    Regexp nested("((a)(b))", true);
    ASSERT_TRUE(nested.matchSub("ab"));
    EXPECT_EQ(nested.getMatch(1), "ab");
    EXPECT_EQ(nested.getMatch(2), "a");
    EXPECT_EQ(nested.getMatch(3), "b");
}

TEST(Regexp, TextAfterEmbeddedNulIsNotSearched)
{
    const std::string text("abc\0needle", 10);
    Regexp r("needle", true);
    EXPECT_FALSE(r.matchSub(text));
    EXPECT_FALSE(r.match(text.c_str()));
    EXPECT_FALSE(matchAny({r}, text));
    EXPECT_TRUE(Regexp("c$", false).match(text.c_str()));
}

TEST(Regexp, MatchAnyIsTrueWhenOneHandleMatches)
{
    EXPECT_FALSE(matchAny({}, "anything"));

    std::vector<Regexp> list{Regexp("^kernel", false), Regexp("-devel$", false)};
    EXPECT_TRUE(matchAny(list, "kernel-smp"));
    EXPECT_TRUE(matchAny(list, "glibc-devel"));
    EXPECT_FALSE(matchAny(list, "glibc"));

    std::vector<Regexp> single{Regexp("^$", true)};
    EXPECT_TRUE(matchAny(single, ""));
}
