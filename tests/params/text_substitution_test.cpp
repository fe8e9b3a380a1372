#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "common/messages.h"
#include "params/param_manager.h"
#include "params/text_substitution.h"
#include "params/walk_fixture.h"
#include "support/log_capture.h"

namespace {

using test::ChoiceParam;
using test::TextParam;

// Puts the English catalogue back for the tests that follow in this process.
class SubstitutionTest : public ::testing::Test {
protected:
    ~SubstitutionTest() override { Messages::setLocale("en_US"); }
};

std::string variables(std::string text)
{
    substituteVariables(text);
    return text;
}

TEST_F(SubstitutionTest, LocaleFollowsTheMessageLocale)
{
    struct Case {
        const char* locale;
        const char* expanded;
    } cases[] = {{"de_DE.UTF-8", "/de-DE/notes"}, {"ja_JP", "/ja-JP/notes"}, {"zh_TW.UTF-8", "/zh-TW/notes"}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.locale);
        Messages::setLocale(k.locale);
        EXPECT_EQ(k.expanded, variables("/[LOCALE]/notes"));
    }
}

// The "C" catalogue comes only from the environment, before any other: the check
// runs in a freshly started copy of this program.
TEST(SubstitutionLocaleTest, TheCLocaleStaysAsItIs)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto check = [] {
        ::setenv("LC_ALL", "C", 1);
        const test::LogCapture log(1);
        std::string text = "/[LOCALE]/notes";
        substituteVariables(text);
        if (text != "/C/notes") {
            std::fprintf(stderr, "expanded to %s\n", text.c_str());
            std::exit(1);
        }
        std::exit(0);
    };
    EXPECT_EXIT(check(), ::testing::ExitedWithCode(0), "");
}

TEST_F(SubstitutionTest, TextsWithoutAKnownReferenceStayAsWritten)
{
    Messages::setLocale("de_DE");
    for (const char* text : {"", "plain", "[locale]", "[ LOCALE ]", "[LOCALE", "x]LOCALE[", "[a[LOCALE]", "[]"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(text, variables(text));
    }
    EXPECT_EQ("de-DE]x", variables("[LOCALE]]x"));
    EXPECT_EQ("de-DE/de-DE", variables("[LOCALE]/[LOCALE]"));
}

TEST_F(SubstitutionTest, TheTableIsRebuiltOnlyWhenTheLocaleChanges)
{
    Messages::setLocale("de_DE");
    test::LogCapture log(3);
    variables("[LOCALE]");
    log.clear();
    EXPECT_EQ("de-DE", variables("[LOCALE]"));
    EXPECT_EQ("de-DE", variables("[LOCALE]"));
    EXPECT_EQ(std::string::npos, log.text().find("updateVariables"));

    Messages::setLocale("ja_JP");
    EXPECT_EQ("ja-JP", variables("[LOCALE]"));
    EXPECT_NE(std::string::npos, log.text().find("updateVariables: LOCALE=ja-JP"));
}

class ParamReferenceTest : public SubstitutionTest {
protected:
    ParamReferenceTest() : web(test::newComponent("web"))
    {
        Messages::setLocale("de_DE");
        home = test::make<TextParam>(web.get(), "home");
        port = test::make<TextParam>(web.get(), "port");
        port->setValue("8080");
        none = test::make<TextParam>(web.get(), "none");
        flag = test::make<ChoiceParam>(web.get(), "flag");
        flag->addChild("true", test::make<TextParam>(web.get(), "inner"));
        manager.params = {home, port, none, flag};
    }

    std::string substitute(std::string text)
    {
        manager.substitute(text);
        return text;
    }

    std::unique_ptr<QmComponent> web;
    ParamManager manager;
    param_ptr home, port, none;
    boost::shared_ptr<ChoiceParam> flag;
};

TEST_F(ParamReferenceTest, AReferenceReadsTheAnswerElseTheDefaultElseNothing)
{
    EXPECT_EQ("/sub", substitute("[home]/sub"));
    home->setDefault("/opt/[LOCALE]");
    EXPECT_EQ("/opt/de-DE/sub", substitute("[home]/sub"));
    home->setValue("/srv");
    EXPECT_EQ("/srv/sub", substitute("[home]/sub"));
}

TEST_F(ParamReferenceTest, OnlyTopLevelIdsAndTheVariableFirst)
{
    EXPECT_EQ("[inner]", substitute("[inner]"));
    manager.params.push_back(test::make<TextParam>(web.get(), "LOCALE"));
    manager.params.back()->setValue("fr");
    EXPECT_EQ("de-DE", substitute("[LOCALE]"));
}

TEST_F(ParamReferenceTest, AnEmptyValueAtTheVeryStartEndsTheScan)
{
    EXPECT_EQ("[port]", substitute("[none][port]"));
    EXPECT_EQ("x8080", substitute("x[none][port]"));
}

TEST_F(ParamReferenceTest, DefaultsGoThroughTheInstance)
{
    home->setDefault("h");
    port->setDefault("[home]:[none]");
    EXPECT_EQ("h:", port->getDefault());
    EXPECT_EQ("h/x/8080", substituteParams("[home]/x/[port]"));
}

TEST_F(ParamReferenceTest, ADefaultThatRefersToItselfStopsAtTheSecondEncounter)
{
    home->setDefault("[home]/x");
    EXPECT_EQ("[home]/x/x", home->getDefault());
    EXPECT_EQ("[home]/x", substitute("[home]"));

    param_ptr a = test::make<TextParam>(web.get(), "a");
    param_ptr b = test::make<TextParam>(web.get(), "b");
    a->setDefault("[b]1");
    b->setDefault("[a]2");
    manager.params.push_back(a);
    manager.params.push_back(b);
    EXPECT_EQ("[b]121", a->getDefault());
    EXPECT_EQ("[a]212", b->getDefault());
}

TEST(SubstituteParamsTest, WithoutAManagerTheTextStays)
{
    ASSERT_EQ(nullptr, ParamManager::instance);
    EXPECT_EQ("[LOCALE]/[x]", substituteParams("[LOCALE]/[x]"));
}

} // namespace
