#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "common/error.h"
#include "common/options.h"
#include "params/param_loader.h"
#include "params/param_manager.h"
#include "params/param_types.h"
#include "params/english_messages.h"
#include "params/walk_fixture.h"
#include "support/log_capture.h"

namespace {

using test::ChoiceParam;
using test::TextParam;

class LoaderTest : public ::testing::Test {
protected:
    LoaderTest() : web(test::newComponent("web")) {}

    // Loads `answers` the way the manager loads the options object's table.
    void load(const ParamManager::answers_t& answers)
    {
        ParamManager::ParamLoader loader(answers);
        manager.accept(loader, param_ptr(), false);
    }

    std::unique_ptr<QmComponent> web;
    ParamManager manager;
};

TEST_F(LoaderTest, LoadTakesTheOptionsObjectsAnswers)
{
    boost::shared_ptr<ChoiceParam> flag = test::make<ChoiceParam>(web.get(), "flag", std::vector<std::string>{"false"});
    param_ptr inner = test::make<TextParam>(web.get(), "inner");
    flag->addChild("true", inner);
    param_ptr port = test::make<TextParam>(web.get(), "port");
    manager.params = {flag, port};

    Options::instance().componentOptions = {{"panel", {{"flag", "true"}, {"inner", "in"}, {"port", "8080"}}}};
    manager.load();
    Options::reset();

    EXPECT_EQ("true", flag->value);
    EXPECT_EQ("in", inner->value);
    EXPECT_EQ("8080", port->value);
}

TEST_F(LoaderTest, AnAnsweredChoiceHidesItsOtherBranchesFromTheLoader)
{
    boost::shared_ptr<ChoiceParam> flag = test::make<ChoiceParam>(web.get(), "flag", std::vector<std::string>{"false"});
    param_ptr inner = test::make<TextParam>(web.get(), "inner");
    flag->addChild("true", inner);
    manager.params = {flag};

    load({{"panel", {{"flag", "false"}, {"inner", "in"}}}});
    EXPECT_EQ("false", flag->value);
    EXPECT_FALSE(inner->hasValue());
}

TEST_F(LoaderTest, AnswersOfAnotherProductAreIgnoredQuietly)
{
    param_ptr port = test::make<TextParam>(web.get(), "port");
    manager.params = {port};
    test::LogCapture log(3);
    load({{"other", {{"port", "8080"}}}});
    EXPECT_FALSE(port->hasValue());
    EXPECT_EQ(std::string::npos, log.text().find("ParamLoader: set"));
}

TEST_F(LoaderTest, ReadOnlyParameterIsSkippedWithALine)
{
    std::unique_ptr<QmComponent> installed = test::component("db", QmComponent::INSTALLED);
    param_ptr port = test::make<TextParam>(installed.get(), "port");
    param_ptr pass = test::make<TextParam>(installed.get(), "root", "password");
    manager.params = {port, pass};

    test::LogCapture log(2);
    load({{"panel", {{"port", "5432"}, {"root", "Tr0ub4dor"}}}});
    EXPECT_FALSE(port->hasValue());
    EXPECT_NE(std::string::npos, log.text().find("DEBUG: ParamLoader: skip of set read-only option: [panel][port]=5432\n"));
    EXPECT_NE(std::string::npos, log.text().find("skip of set read-only option: [panel][root]=***\n"));
    EXPECT_EQ(std::string::npos, log.text().find("Tr0ub4dor"));
}

TEST_F(LoaderTest, DisplayOnlyAndHiddenSettingsTakeNoAnswer)
{
    param_ptr note = test::make<ParamStatic>(web.get(), "note");
    param_ptr token = test::make<ParamHidden>(web.get(), "token");
    manager.params = {note, token};
    load({{"panel", {{"note", "x"}, {"token", "y"}}}});
    EXPECT_FALSE(note->hasValue());
    EXPECT_FALSE(token->hasValue());
}

TEST_F(LoaderTest, ARefusedAnswerStopsTheLoadWithTheSettingsError)
{
    param_ptr first = test::make<TextParam>(web.get(), "first");
    boost::shared_ptr<ChoiceParam> flag = test::make<ChoiceParam>(web.get(), "flag", std::vector<std::string>{"false"});
    flag->addChild("true", test::make<TextParam>(web.get(), "inner"));
    param_ptr last = test::make<TextParam>(web.get(), "last");
    manager.params = {first, flag, last};

    try {
        load({{"panel", {{"first", "1"}, {"flag", "maybe"}, {"last", "2"}}}});
        FAIL() << "no error";
    } catch (const error& e) {
        EXPECT_EQ("Unable to apply the setting 'flag' because of incorrect value ('maybe') : Pick a listed choice\n",
                  e.getText());
        EXPECT_EQ(error::e_user, e.getClass());
        EXPECT_EQ(error::su_none, e.getSupport());
    }
    EXPECT_EQ("1", first->value);
    EXPECT_FALSE(flag->valid);
    EXPECT_EQ("maybe", flag->input);
    EXPECT_FALSE(last->hasValue());
}

// Secrets stay out of the error text and of every log line.
TEST_F(LoaderTest, SecretAnswersAreMasked)
{
    struct Case {
        const char* type;
        int behaviour;
        const char* id;
    } cases[] = {
        {"password", Param::regular, "root"},
        {"text", Param::secure, "api_key"},
        {"text", Param::regular, "db_passwd"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.id);
        boost::shared_ptr<TextParam> secret = test::make<TextParam>(web.get(), k.id, k.type);
        secret->behaviour = k.behaviour;
        manager.params = {secret};
        test::LogCapture log(3);

        load({{"panel", {{k.id, "s3cr3t"}}}});
        EXPECT_EQ("s3cr3t", secret->value);
        EXPECT_NE(std::string::npos, log.text().find("set component from option: [panel][" + std::string(k.id) + "]=***\n"));

        try {
            load({{"panel", {{k.id, "s3cr3t9"}}}});
            FAIL() << "no error";
        } catch (const error& e) {
            EXPECT_EQ("Unable to apply the setting '" + std::string(k.id) +
                          "' because of incorrect value ('***') : No nines - found a nine\n",
                      e.getText());
        }
        EXPECT_EQ(std::string::npos, log.text().find("s3cr3t")) << log.text();
    }
}

// The same through the real types: a switch refuses a word outside its list, a
// password its length, and the password never shows.
TEST_F(LoaderTest, TypedSettingsRefuseTheirAnswers)
{
    const test::EnglishMessages english;
    boost::shared_ptr<ParamBool> ssl = test::make<ParamBool>(web.get(), "ssl");
    ssl->errorMessage = "Say yes or no";
    boost::shared_ptr<ParamPassword> admin = test::make<ParamPassword>(web.get(), "admin", "12", "", "", "");
    admin->errorMessage = "Bad password";
    manager.params = {ssl, admin};
    test::LogCapture log(3);

    struct Case {
        const char* id;
        const char* answer;
        const char* start;
    } cases[] = {
        {"ssl", "maybe", "Unable to apply the setting 'ssl' because of incorrect value ('maybe') : Say yes or no\n"},
        {"admin", "Sh0rt-Pa55", "Unable to apply the setting 'admin' because of incorrect value ('***') : Bad password - "},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.id);
        try {
            load({{"panel", {{k.id, k.answer}}}});
            FAIL() << "no error";
        } catch (const error& e) {
            EXPECT_EQ(0u, e.getText().find(k.start)) << e.getText();
            EXPECT_EQ(std::string::npos, e.getText().find("Sh0rt-Pa55"));
        }
    }
    EXPECT_EQ(std::string::npos, log.text().find("Sh0rt-Pa55"));
    EXPECT_NE(std::string::npos, log.text().find("[panel][admin]=***\n"));
}

TEST_F(LoaderTest, OwnerWithoutProductIsAnInternalError)
{
    std::unique_ptr<QmComponent> loose = test::newComponent("loose", "");
    manager.params = {test::make<TextParam>(loose.get(), "port")};
    try {
        load({{"panel", {{"port", "1"}}}});
        FAIL() << "no error";
    } catch (const error& e) {
        EXPECT_EQ(error::e_internal, e.getClass());
        EXPECT_NE(std::string::npos, e.getText().find("ParamManager")) << e.getText();
    }
}

TEST_F(LoaderTest, CountingModeAppliesEveryAnswerAndCountsTheRefusedOnes)
{
    param_ptr first = test::make<TextParam>(web.get(), "first");
    param_ptr second = test::make<TextParam>(web.get(), "second");
    param_ptr last = test::make<TextParam>(web.get(), "last");
    manager.params = {first, second, last};

    const ParamManager::answers_t answers = {{"panel", {{"first", "9"}, {"second", "99"}, {"last", "ok"}}}};
    ParamManager::ParamLoader loader(answers, ParamManager::ParamLoader::countRefused);
    manager.accept(loader, param_ptr(), false);
    EXPECT_EQ(2, loader.refusedCount());
    EXPECT_FALSE(first->valid);
    EXPECT_EQ("99", second->input);
    EXPECT_FALSE(second->valid);
    EXPECT_EQ("ok", last->value);
}

TEST_F(LoaderTest, AnEmptySecretAnswerKeepsTheValueOnlyInCountingMode)
{
    const struct {
        bool counting;
        bool hasValue;
        bool hasDefault;
        const char* value; // afterwards
        bool valid;
    } cases[] = {
        {true, true, true, "old", true},
        {true, false, true, "dflt", true},
        {true, false, false, "", true},
        {false, true, true, "", true},
    };
    for (const auto& c : cases) {
        param_ptr secret = test::make<TextParam>(web.get(), "pw", "password");
        if (c.hasValue)
            secret->setValue("old");
        if (c.hasDefault)
            secret->setDefault("dflt");
        manager.params = {secret};
        const ParamManager::answers_t answers = {{"panel", {{"pw", ""}}}};
        ParamManager::ParamLoader loader(answers, c.counting ? ParamManager::ParamLoader::countRefused
                                                             : ParamManager::ParamLoader::throwAtFirst);
        manager.accept(loader, param_ptr(), false);
        EXPECT_EQ(c.value, secret->value) << c.counting << c.hasValue << c.hasDefault;
        EXPECT_EQ(c.valid, secret->valid);
    }
}

} // namespace

// The settings page leaves out a field it shows disabled: the post is accepted
// and the setting keeps what it had.
TEST_F(LoaderTest, ASettingLeftOutOfThePostKeepsItsValue)
{
    boost::shared_ptr<ChoiceParam> tls = test::make<ChoiceParam>(web.get(), "tls", std::vector<std::string>{"false"});
    param_ptr certificate = test::make<TextParam>(web.get(), "cert");
    tls->addChild("true", certificate);
    param_ptr port = test::make<TextParam>(web.get(), "port");
    certificate->setValue("/etc/saved.pem");
    port->setValue("8080");
    manager.params = {tls, port};

    const ParamManager::answers_t answers = {{"panel", {{"tls", "false"}}}};
    ParamManager::ParamLoader loader(answers, ParamManager::ParamLoader::countRefused);
    manager.accept(loader, param_ptr(), false);
    EXPECT_EQ(0, loader.refusedCount());
    EXPECT_EQ("false", tls->value);
    EXPECT_EQ("/etc/saved.pem", certificate->value);
    EXPECT_EQ("8080", port->value);
}
