#include <sstream>
#include <string>
#include <vector>

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include "catalogue/catalogue_fixture.h"
#include "components/tree_fixture.h"
#include "params/param_manager.h"
#include "params/param_types.h"
#include "reporters/components_reporter.h"
#include "report_fixture.h"
#include "support/failure.h"

namespace {

template <class P, class... Args>
boost::shared_ptr<P> setting(const std::string& description, Args&&... args)
{
    boost::shared_ptr<P> p = boost::make_shared<P>(std::forward<Args>(args)...);
    p->setTexts(p->id, description, "");
    return p;
}

void answer(Param& p, const std::string& value)
{
    p.value = value;
    p.unset = false;
}

class ComponentOptionsTest : public ::testing::Test {
protected:
    ComponentOptionsTest() : web(tree.add("web", QmComponent::NOT_INSTALLED)), mail(tree.add("mail", QmComponent::INSTALLED))
    {
        Options::instance().showOptions = true;
    }

    std::string text() { return test::print(ComponentsReporter(&catalogue, &tree.manager, &params)); }

    test::ReportSettings settings;
    test::EmptyCatalogue catalogue;
    test::Tree tree;
    QmComponent& web;
    QmComponent& mail;
    ParamManager params;
};

TEST_F(ComponentOptionsTest, SettingsUnderTheirFirstOwnerWithChoicesValuesAndVariants)
{
    auto host = setting<ParamString>("Host name", &web, "host", "", "", "");
    host->setDefault("localhost");

    auto mode = setting<ParamEnum>("Mode", &web, "mode");
    mode->setChoices({{"safe", "Safe mode"}, {"fast", "Fast mode"}});
    auto tuning = setting<ParamGroup>("Tuning", &web, "__SUBGROUP");
    auto threads = setting<ParamInteger>("Threads", &web, "threads", "", "");
    answer(*threads, "4");
    tuning->addChild("", threads);
    mode->addChild("fast", tuning);
    mode->addChild("safe", setting<ParamString>("Level", &web, "level", "", "", ""));

    auto tls = setting<ParamBool>("Use TLS", &web, "tls");
    tls->setDefault("false"); // the variant is listed whatever the default says
    tls->addChild("true", setting<ParamStatic>("Read me", &web, "note"));

    auto hidden = setting<ParamHidden>("Hidden", &web, "internal");
    hidden->setDefault("x");
    auto blank = setting<ParamGroup>("", &web, "__SUBGROUP");
    blank->addChild("", setting<ParamString>("Inside", &web, "inside", "", "", ""));

    auto shared = setting<ParamString>("Shared", &mail, "shared", "", "", "");
    shared->addComponent(&web);
    answer(*shared, "both");

    params.params = {host, mode, tls, hidden, blank, shared};

    EXPECT_EQ(text(), "  web               [install] - web text\n"
                      "    Option: host - Host name\n"
                      "      Default: localhost\n"
                      "    Option: mode - Mode\n"
                      "      safe - Safe mode\n"
                      "      fast - Fast mode\n"
                      "    For variant 'fast' following sub-options available:\n"
                      "      === Tuning ===\n"
                      "        Option: threads - Threads\n"
                      "          Current: 4\n"
                      "    For variant 'safe' following sub-options available:\n"
                      "      Option: level - Level\n"
                      "    Option: tls - Use TLS\n"
                      "      Default: no\n"
                      "    For variant 'yes' following sub-options available:\n"
                      "      Option: note - Read me\n"
                      "    ===  ===\n"
                      "      Option: inside - Inside\n"
                      "  mail              [up2date] - mail text\n"
                      "    Option: shared - Shared\n"
                      "      Current: both\n");
}

TEST_F(ComponentOptionsTest, AnsweredVariantsShowOnlyTheirBranch)
{
    struct Case {
        std::string boolValue;
        std::string enumValue;
        std::string expected;
    };
    const std::string line = "  web               [install] - web text\n";
    const std::vector<Case> cases = {
        {"true", "b",
         line + "    Option: flag - Flag\n      Current: yes\n"
                "    For variant 'yes' following sub-options available:\n      Option: sub - Sub\n"
                "    Option: pick - Pick\n      a - A\n      b - B\n      Current: b\n"},
        {"false", "a",
         line + "    Option: flag - Flag\n      Current: no\n"
                "    Option: pick - Pick\n      a - A\n      b - B\n      Current: a\n"
                "    For variant 'a' following sub-options available:\n      Option: deep - Deep\n"},
    };
    for (const Case& c : cases) {
        auto flag = setting<ParamBool>("Flag", &web, "flag");
        answer(*flag, c.boolValue);
        flag->addChild("true", setting<ParamString>("Sub", &web, "sub", "", "", ""));
        auto pick = setting<ParamEnum>("Pick", &web, "pick");
        pick->setChoices({{"a", "A"}, {"b", "B"}});
        pick->addChild("a", setting<ParamString>("Deep", &web, "deep", "", "", ""));
        answer(*pick, c.enumValue);
        params.params = {flag, pick};
        EXPECT_EQ(text(), c.expected + "  mail              [up2date] - mail text\n") << c.boolValue;
    }
}

TEST_F(ComponentOptionsTest, SecretValuesNeverShow)
{
    auto key = setting<ParamPassword>("Key password", &web, "key", "", "", "", "");
    answer(*key, "s3cret-pass");
    auto admin = setting<ParamPassword>("Admin password", &web, "admin", "", "", "", "");
    admin->setDefault("default-pw-1");
    auto empty = setting<ParamPassword>("Empty password", &web, "empty", "", "", "", "");
    answer(*empty, "");
    auto token = setting<ParamString>("Token", &web, "token", "", "", "");
    token->behaviour = Param::secure;
    answer(*token, "tok-4711");
    auto named = setting<ParamString>("Database password", &web, "db_passwd", "", "", "");
    answer(*named, "named-pw-2");
    auto url = setting<ParamUrl>("Mirror", &web, "mirror");
    answer(*url, "https://user:url-pw-3@mirror.test/repo");
    params.params = {key, admin, empty, token, named, url};

    const std::string out = text();
    for (const char* secret : {"s3cret-pass", "default-pw-1", "tok-4711", "named-pw-2", "url-pw-3"})
        EXPECT_EQ(out.find(secret), std::string::npos) << secret << "\n" << out;
    EXPECT_EQ(out, "  web               [install] - web text\n"
                   "    Option: key - Key password\n"
                   "      Current: ***\n"
                   "    Option: admin - Admin password\n"
                   "      Default: ***\n"
                   "    Option: empty - Empty password\n"
                   "      Current: \n"
                   "    Option: token - Token\n"
                   "      Current: ***\n"
                   "    Option: db_passwd - Database password\n"
                   "      Current: ***\n"
                   "    Option: mirror - Mirror\n"
                   "      Current: https://user:***@mirror.test/repo\n"
                   "  mail              [up2date] - mail text\n");
}

TEST_F(ComponentOptionsTest, BooleanOutsideItsTwoWordsIsAnInternalError)
{
    auto flag = setting<ParamBool>("Flag", &web, "flag");
    answer(*flag, "maybe");
    params.params = {flag};
    std::ostringstream out;
    error e;
    const std::string misuse =
        test::failureOf([&] { ComponentsReporter(&catalogue, &tree.manager, &params).put(out); }, &e);
    EXPECT_EQ(misuse.rfind("An internal error occured in quillmate, rev.313616 ComponentsReporter, line ", 0), 0u)
        << misuse;
    EXPECT_EQ(e.getClass(), error::e_internal);
    // The lines before the failure stay.
    EXPECT_EQ(out.str(), "  web               [install] - web text\n    Option: flag - Flag\n");
}

} // namespace
