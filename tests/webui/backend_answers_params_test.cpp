#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "common/error.h"
#include "params/english_messages.h"
#include "params/param_loader.h"
#include "params/param_manager.h"
#include "params/param_types.h"
#include "params/walk_fixture.h"
#include "webui/answer_check.h"
#include "webui/backend_protocol.h"

namespace {

using test::make;

class BackendSettingsAnswer : public ::testing::Test {
protected:
    BackendSettingsAnswer() : web(test::newComponent("web")), db(test::newComponent("db"))
    {
        web->build->_parent->_product->_name = "Panel";
        db->build->_parent->_product->_name = "Panel";
        protocol.reset();
    }

    std::string send()
    {
        protocol.sendComponentParams(&manager);
        const std::string body = test::printedAnswer(protocol);
        EXPECT_TRUE(test::xmllintAcceptsBody(body)) << body;
        return body;
    }

    boost::shared_ptr<Param> text(const std::string& id, const std::string& name)
    {
        boost::shared_ptr<Param> p = make<ParamString>(web.get(), id, "", "", "");
        p->setTexts(name, name + " help", "Bad " + name);
        return p;
    }

    // Applies posted values as the web form does and answers again.
    int post(const ParamManager::answers_t& values)
    {
        ParamManager::ParamLoader loader(values, ParamManager::ParamLoader::countRefused);
        manager.accept(loader, param_ptr(), false);
        protocol.reset();
        return loader.refusedCount();
    }

    test::EnglishMessages english;
    std::unique_ptr<QmComponent> web;
    std::unique_ptr<QmComponent> db;
    ParamManager manager;
    BackendProtocol protocol;
};

TEST_F(BackendSettingsAnswer, NestingOfComponentsSharedSettingsGroupsBooleansAndChoices)
{
    boost::shared_ptr<Param> port = text("port", "Port");
    port->setValue("8080");
    boost::shared_ptr<Param> shared = text("admin", "Admin <login>");
    shared->setDefault("root");
    shared->addComponent(db.get());
    boost::shared_ptr<ParamEnum> mode = make<ParamEnum>(web.get(), "mode");
    mode->setTexts("Mode", "", "");
    mode->setChoices({{"a", "Alpha"}, {"b", "Beta & co"}});
    mode->addChild("b", text("path", "Path"));
    mode->setValue("b");
    boost::shared_ptr<ParamBool> tls = make<ParamBool>(web.get(), "tls");
    tls->addChild("true", text("cert", "Cert"));
    boost::shared_ptr<ParamGroup> group = make<ParamGroup>(web.get(), "g1");
    group->setTexts("", "First group", "");
    group->addChild("", text("g1a", "G1a"));
    boost::shared_ptr<ParamGroup> second = make<ParamGroup>(web.get(), "g2");
    second->setTexts("", "Second group", "");
    second->addChild("", text("g2a", "G2a"));
    manager.params = {port, shared, mode, tls, group, second};

    EXPECT_EQ("<quillmate status=\"ok\"><products><product id=\"panel\" name=\"Panel\"><components>"
              "<component id=\"web\" description=\"web text\"><settings>"
              "<setting id=\"port\" type=\"string\" value=\"8080\"><name>Port</name>"
              "<description>Port help</description><error-message>Bad Port</error-message></setting>"
              "<setting id=\"mode\" type=\"enum\" value=\"b\" default=\"b\"><name>Mode</name><description>"
              "</description><error-message></error-message>"
              "<choice id=\"a\"><name>Alpha</name></choice>"
              "<choice id=\"b\"><name>Beta &amp; co</name><settings>"
              "<setting id=\"path\" type=\"string\" value=\"\"><name>Path</name>"
              "<description>Path help</description><error-message>Bad Path</error-message></setting></settings>"
              "</choice></setting>"
              "<setting id=\"tls\" type=\"boolean\" value=\"\"><name></name><description></description>"
              "<error-message></error-message><settings>"
              "<setting id=\"cert\" type=\"string\" value=\"\"><name>Cert</name>"
              "<description>Cert help</description><error-message>Bad Cert</error-message></setting></settings>"
              "</setting>"
              "<group><description>First group</description>"
              "<setting id=\"g1a\" type=\"string\" value=\"\"><name>G1a</name>"
              "<description>G1a help</description><error-message>Bad G1a</error-message></setting></group>"
              "<group><description>Second group</description>"
              "<setting id=\"g2a\" type=\"string\" value=\"\"><name>G2a</name>"
              "<description>G2a help</description><error-message>Bad G2a</error-message></setting></group>"
              "</settings></component>"
              "</components><settings>"
              "<setting id=\"admin\" type=\"string\" value=\"root\"><name>Admin &lt;login&gt;</name>"
              "<description>Admin &lt;login&gt; help</description>"
              "<error-message>Bad Admin &lt;login&gt;</error-message></setting></settings></product></products>"
              "</quillmate>",
              send());
}

TEST_F(BackendSettingsAnswer, EveryRefusedValueOfOnePostIsMarkedThenTheAcceptedOnesClearIt)
{
    manager.params = {make<test::TextParam>(web.get(), "a"), make<test::TextParam>(web.get(), "b"),
                      make<test::TextParam>(web.get(), "c")};
    EXPECT_EQ(2, post({{"panel", {{"a", "19"}, {"b", "x9"}, {"c", "fine"}}}}));
    const std::string marked = send();
    EXPECT_EQ("<quillmate status=\"bad_values\"><products><product id=\"panel\" name=\"Panel\"><components>"
              "<component id=\"web\" description=\"web text\"><settings>"
              "<setting id=\"a\" type=\"text\" value=\"19\"><name></name><description></description>"
              "<error-message>No nines - found a nine</error-message><error>No nines - found a nine</error></setting>"
              "<setting id=\"b\" type=\"text\" value=\"x9\"><name></name><description></description>"
              "<error-message>No nines - found a nine</error-message><error>No nines - found a nine</error></setting>"
              "<setting id=\"c\" type=\"text\" value=\"fine\"><name></name><description></description>"
              "<error-message>No nines</error-message></setting>"
              "</settings></component></components></product></products></quillmate>",
              marked);

    EXPECT_EQ(0, post({{"panel", {{"a", "1"}, {"b", "2"}}}}));
    const std::string accepted = send();
    EXPECT_EQ(0u, accepted.find("<quillmate status=\"ok\">")) << accepted;
    EXPECT_EQ(std::string::npos, accepted.find("<error>")) << accepted;
    EXPECT_NE(std::string::npos, accepted.find("<setting id=\"b\" type=\"text\" value=\"2\">")) << accepted;
}

TEST_F(BackendSettingsAnswer, SecretsNeverLeaveAndAnEmptyPostKeepsThem)
{
    boost::shared_ptr<Param> kept = make<ParamPassword>(web.get(), "kept", "8", "", "", "");
    kept->setValue("Tr0ub4dor&3");
    boost::shared_ptr<Param> fallback = make<ParamPassword>(web.get(), "fallback", "8", "", "", "");
    fallback->setDefault("Default$ecret");
    boost::shared_ptr<Param> token = make<ParamString>(web.get(), "token", "10", "", "");
    token->behaviour = Param::secure;
    token->setValue("s3cr3t-token");
    boost::shared_ptr<Param> required = make<ParamPassword>(web.get(), "required", "8", "", "", "");
    manager.params = {kept, fallback, token, required};

    const std::string first = send();
    for (const char* secret : {"Tr0ub4dor", "Default$ecret", "s3cr3t-token"})
        EXPECT_EQ(std::string::npos, first.find(secret)) << first;
    EXPECT_NE(std::string::npos, first.find("<setting id=\"kept\" type=\"password\" value=\"\">")) << first;

    // The page posts the emptied secrets back, one refused short one beside them.
    EXPECT_EQ(2, post({{"panel", {{"kept", ""}, {"fallback", ""}, {"token", "shrt-pw"}, {"required", ""}}}}));
    EXPECT_EQ("Tr0ub4dor&3", kept->value);
    EXPECT_EQ("Default$ecret", fallback->value);
    EXPECT_TRUE(fallback->valid);
    const std::string marked = send();
    EXPECT_EQ(0u, marked.find("<quillmate status=\"bad_values\">")) << marked;
    for (const char* secret : {"Tr0ub4dor", "Default$ecret", "s3cr3t-token", "shrt-pw"})
        EXPECT_EQ(std::string::npos, marked.find(secret)) << marked;
    EXPECT_NE(std::string::npos, marked.find("<setting id=\"token\" type=\"string\" value=\"\">")) << marked;
    EXPECT_NE(std::string::npos, marked.find("<setting id=\"required\" type=\"password\" value=\"\">")) << marked;
}

TEST_F(BackendSettingsAnswer, FailuresEndTheAnswer)
{
    EXPECT_THROW(protocol.sendComponentParams(nullptr), error);

    // A branch that names no choice cannot be placed.
    boost::shared_ptr<ParamEnum> mode = make<ParamEnum>(web.get(), "mode");
    mode->setChoices({{"a", "Alpha"}});
    mode->addChild("c", text("x", "X"));
    manager.params = {mode};
    try {
        protocol.sendComponentParams(&manager);
        FAIL() << "no error";
    } catch (const error& e) {
        EXPECT_EQ(0u, e.getText().find("in iterate tag stack: can't find node <choice[id]='c'>")) << e.getText();
    }
}

TEST(BackendSettingsRequest, Table)
{
    const struct {
        const char* request;
        const char* values; // product/setting=value, one line each, or "error"
    } cases[] = {
        {"<request><command>set_component_params</command><products>"
         "<product id='panel'><settings><setting id='a' value='1'/><setting id='b'/><setting id='a' value='2'/>"
         "<other id='c' value='3'/></settings></product>"
         "<product id='mail'><settings><setting id='a' value='&lt;&amp;&gt;'/></settings></product>"
         "</products></request>",
         "mail/a=<&>\npanel/a=2\npanel/b=\n"},
        {"<request><products/></request>", ""},
        {"<request><products><product><settings><setting value='v'/></settings></product></products></request>",
         "/=v\n"},
        {"<request><command>set_component_params</command></request>", "error"},
        {"<request><products><product id='panel'/></products></request>", "error"},
    };
    for (const auto& c : cases) {
        BackendProtocol protocol;
        auto doc = test::requestDocument(c.request);
        std::string got;
        try {
            for (const auto& product : protocol.parseComponentParams(*doc->RootElement()))
                for (const auto& value : product.second)
                    got += product.first + "/" + value.first + "=" + value.second + "\n";
        } catch (const error& e) {
            EXPECT_EQ(error::e_internal, e.getClass()) << c.request;
            got = "error";
        }
        EXPECT_EQ(c.values, got) << c.request;
    }
}

} // namespace
