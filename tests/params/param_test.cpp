#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "common/error.h"
#include "components/component_fixture.h"
#include "params/param.h"
#include "params/param_manager.h"
#include "support/log_capture.h"

namespace {

typedef QmComponent C;

// A parameter that accepts texts without a digit '9', stored upper-cased.
class Probe : public Param {
public:
    Probe(QmComponent* owner, const std::string& id) : Param(owner, id) {}
    std::string getType() const override { return "probe"; }
    bool validate(const std::string& text) override { return text.find('9') == std::string::npos; }
    void assign(const std::string& text) override
    {
        value = text;
        for (char& c : value)
            c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
    }
};

class Branchy : public SubParams {
public:
    Branchy(QmComponent* owner, const std::string& id) : SubParams(owner, id) {}
    std::string getType() const override { return "branchy"; }
    bool validate(const std::string&) override { return true; }
};

TEST(ParamTest, NewParameterAndItsDefault)
{
    std::unique_ptr<QmComponent> web = test::component("web", C::NOT_INSTALLED);
    Probe p(web.get(), "port");
    EXPECT_FALSE(p.hasValue());
    EXPECT_TRUE(p.valid);
    EXPECT_TRUE(p.input.empty());
    EXPECT_EQ("", p.getValueOrDefault());
    EXPECT_THROW(p.getDefault(), error);
    p.setDefault("80 [none]");
    EXPECT_EQ("80 [none]", p.getDefault());
    EXPECT_EQ("80 [none]", p.getValueOrDefault());
    p.setDefault("");
    EXPECT_TRUE(p.hasDefault);
    EXPECT_EQ("", p.getDefault());
}

TEST(ParamTest, SetValueChecksThenTakes)
{
    std::unique_ptr<QmComponent> web = test::component("web", C::NOT_INSTALLED);
    Probe p(web.get(), "port");
    EXPECT_TRUE(p.setValue("abc"));
    EXPECT_EQ("ABC", p.value);
    EXPECT_TRUE(p.hasValue());

    EXPECT_FALSE(p.setValue("a9"));
    EXPECT_FALSE(p.valid);
    EXPECT_EQ("a9", p.input);
    EXPECT_EQ("ABC", p.value);
    EXPECT_TRUE(p.hasValue());

    EXPECT_TRUE(p.setValue("x"));
    EXPECT_TRUE(p.valid);
}

TEST(ParamTest, InstalledOwnerMakesItReadOnly)
{
    struct Case {
        int mode;
        bool readonly;
    } cases[] = {{C::NOT_INSTALLED, false}, {C::OLDER_INSTALLED, true}, {C::INSTALLED, true}, {C::NOT_AVAILABLE, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        std::unique_ptr<QmComponent> first = test::component("web", C::NOT_INSTALLED);
        std::unique_ptr<QmComponent> second = test::component("mail", c.mode);
        Probe p(first.get(), "port");
        p.addComponent(second.get());
        test::LogCapture log(3);
        EXPECT_EQ(c.readonly, p.is_readonly());
        EXPECT_EQ(std::string("Param::is_readonly: port return ") + (c.readonly ? "true" : "false") + "\n",
                  log.text());
        if (c.readonly) {
            EXPECT_THROW(p.setValue("abc"), error);
            EXPECT_TRUE(p.input.empty());
            EXPECT_FALSE(p.hasValue());
        } else {
            EXPECT_TRUE(p.setValue("abc"));
        }
    }
    std::unique_ptr<QmComponent> unchecked = test::component("web", C::NOT_CHECKED);
    Probe p(unchecked.get(), "port");
    EXPECT_THROW(p.setValue("abc"), error);
    EXPECT_TRUE(p.input.empty());
}

TEST(ParamTest, OwnersListAndNullOwner)
{
    std::unique_ptr<QmComponent> web = test::component("web", C::NOT_INSTALLED);
    web->request = C::REQ_INSTALL;
    std::unique_ptr<QmComponent> mail = test::component("mail", C::NOT_INSTALLED);
    Probe p(web.get(), "port");
    EXPECT_FALSE(p.hasOwnerNotInstalledNew());
    p.addComponent(mail.get());
    EXPECT_TRUE(p.hasOwnerNotInstalledNew());
    try {
        p.addComponent(web.get());
        FAIL() << "no error";
    } catch (const error& e) {
        EXPECT_EQ("Component web contains param port twice", e.lines().front());
    }
    EXPECT_EQ(2u, p.getComponents().size());
    p.components.clear();
    EXPECT_THROW(p.getComponents(), error);

    Probe orphan(nullptr, "port");
    EXPECT_THROW(orphan.is_readonly(), error);
    EXPECT_THROW(orphan.hasOwnerNotInstalledNew(), error);
}

TEST(ParamTest, ErrorTextAddsTheDetail)
{
    Probe p(nullptr, "port");
    p.setTexts("Port", "The port", "Bad port");
    EXPECT_EQ("Bad port", p.getErrorText());
    p.detail = "too short";
    EXPECT_EQ("Bad port - too short", p.getErrorText());
}

TEST(SubParamsTest, BranchesAndTheirValue)
{
    std::unique_ptr<QmComponent> web = test::component("web", C::NOT_INSTALLED);
    boost::shared_ptr<Branchy> parent(new Branchy(web.get(), "ssl"));
    boost::shared_ptr<Probe> child(new Probe(web.get(), "cert"));
    parent->addChild("true", child);
    parent->addChild("", boost::shared_ptr<Probe>(new Probe(web.get(), "note")));
    EXPECT_EQ((std::vector<std::string>{"", "true"}), parent->getBranchNames());
    EXPECT_THROW(parent->getBranch("false"), error);

    EXPECT_FALSE(parent->hasValue());
    ASSERT_TRUE(parent->setValue("false"));
    EXPECT_TRUE(parent->hasValue()); // no branch under this answer
    ASSERT_TRUE(parent->setValue("true"));
    EXPECT_FALSE(parent->hasValue());
    ASSERT_TRUE(child->setValue("pem"));
    EXPECT_TRUE(parent->hasValue());
    EXPECT_EQ(child, parent->getBranch("true").front());
}

} // namespace
