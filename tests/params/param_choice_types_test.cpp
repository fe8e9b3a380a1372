#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "common/error.h"
#include "components/component_fixture.h"
#include "params/param_types.h"

namespace {

typedef QmComponent C;

TEST(ParamBoolTest, YesNoWordsStoredAsBranchName)
{
    std::unique_ptr<QmComponent> web = test::component("web", C::NOT_INSTALLED);
    struct Case {
        const char* text;
        const char* stored; // nullptr: refused
    } cases[] = {
        {"true", "true"}, {"YES", "true"},  {"y", "true"},   {"True", "true"},
        {"false", "false"}, {"N", "false"}, {"no", "false"}, {"FALSE", "false"},
        {"1", nullptr},   {"0", nullptr},   {"", nullptr},   {"yes ", nullptr}, {"on", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ParamBool p(web.get(), "ssl");
        EXPECT_EQ(c.stored != nullptr, p.setValue(c.text));
        EXPECT_EQ(c.stored ? c.stored : "", p.value);
    }
}

TEST(ParamBoolTest, AssignOutsideTheWordsIsInternal)
{
    std::unique_ptr<QmComponent> web = test::component("web", C::NOT_INSTALLED);
    ParamBool p(web.get(), "ssl");
    try {
        p.assign("1");
        ADD_FAILURE() << "no error";
    } catch (const error& e) {
        EXPECT_EQ(error::e_internal, e.getClass());
        EXPECT_NE(std::string::npos, e.getText().find("ParamBool, line 40.")) << e.getText();
    }
    EXPECT_EQ("", p.value);
}

TEST(ParamEnumTest, OneOfTheChoiceIds)
{
    std::unique_ptr<QmComponent> web = test::component("web", C::NOT_INSTALLED);
    const ParamEnum::choices_t ab = {{"a", "First"}, {"b", "Second"}};
    struct Case {
        ParamEnum::choices_t choices;
        const char* text;
        bool accepted;
    } cases[] = {
        {ab, "a", true}, {ab, "b", true}, {ab, "A", false}, {ab, "First", false},
        {ab, "", false}, {ab, "a ", false}, {{}, "a", false}, {{}, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ParamEnum p(web.get(), "mode");
        p.setChoices(c.choices);
        EXPECT_EQ(c.accepted, p.setValue(c.text));
        EXPECT_EQ(c.accepted ? c.text : "", p.value);
    }
}

} // namespace
