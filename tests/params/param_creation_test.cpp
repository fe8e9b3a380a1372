#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "common/error.h"
#include "common/messages.h"
#include "common/tinybind.h"
#include "components/component_fixture.h"
#include "params/param_manager.h"
#include "params/param_types.h"

namespace {

// The class of a parameter, by what the creation must have made.
std::string kind(const Param& p)
{
    if (dynamic_cast<const ParamInteger*>(&p)) return "int";
    if (dynamic_cast<const ParamBool*>(&p)) return "bool";
    if (dynamic_cast<const ParamString*>(&p)) return "string";
    if (dynamic_cast<const ParamPassword*>(&p)) return "password";
    if (dynamic_cast<const ParamFloat*>(&p)) return "float";
    if (dynamic_cast<const ParamEmail*>(&p)) return "email";
    if (dynamic_cast<const ParamDomain*>(&p)) return "domain";
    if (dynamic_cast<const ParamHostname*>(&p)) return "host";
    if (dynamic_cast<const ParamStatic*>(&p)) return "static";
    if (dynamic_cast<const ParamHidden*>(&p)) return "hidden";
    if (dynamic_cast<const ParamEnum*>(&p)) return "enum";
    if (dynamic_cast<const ParamPath*>(&p)) return "path";
    if (dynamic_cast<const ParamUrl*>(&p)) return "url";
    if (dynamic_cast<const ParamGroup*>(&p)) return "group";
    return "?";
}

// "id:kind" per parameter; a SubParams' branches follow as [branch{...}].
std::string render(const params_t& list)
{
    std::string text;
    for (const param_ptr& p : list) {
        text += (text.empty() ? "" : " ") + p->id + ":" + kind(*p);
        if (const SubParams* sub = dynamic_cast<const SubParams*>(p.get()))
            for (const auto& branch : sub->branches)
                text += "[" + branch.first + "{" + render(branch.second) + "}]";
    }
    return text;
}

class ParamCreation : public ::testing::Test {
protected:
    // Creates the parameters of a settings element; a failure's text is returned.
    std::string create(const std::string& xml)
    {
        tinybind::Document doc = tinybind::Document::fromText(xml);
        try {
            manager.createParams(web.get(), *doc.RootElement());
        } catch (const error& e) {
            return e.lines().back();
        } catch (const tinybind::err& e) {
            return "tinybind " + std::to_string(e.code) + ": " + e.text;
        }
        return "ok";
    }

    param_ptr only(const std::string& setting)
    {
        manager.params.clear();
        EXPECT_EQ("ok", create("<settings>" + setting + "</settings>")) << setting;
        return manager.params.empty() ? param_ptr() : manager.params.front();
    }

    std::unique_ptr<QmComponent> web = test::component("web", QmComponent::NOT_INSTALLED);
    ParamManager manager;
};

TEST_F(ParamCreation, TreesInDocumentOrder)
{
    struct Case {
        const char* xml;
        const char* tree;
    } cases[] = {
        {"<settings/>", ""},
        {"<settings> text <!-- a comment --> </settings>", ""},
        {"<settings><setting id='i' type='integer'/><setting id='b' type='boolean'/>"
         "<setting id='s' type='string'/><setting id='pw' type='password'/><setting id='f' type='float'/>"
         "<setting id='e' type='email'/><setting id='d' type='domain-name'/><setting id='h' type='host-name'/>"
         "<setting id='st' type='static-text'/><setting id='hi' type='hidden'/><setting id='en' type='enum'/>"
         "<setting id='p' type='path' exists='no'/><setting id='u' type='url'/></settings>",
         "i:int b:bool s:string pw:password f:float e:email d:domain h:host st:static hi:hidden en:enum "
         "p:path u:url"},
        {"<settings><setting id='b' type='boolean'><setting id='x' type='string'/>"
         "<group><setting id='z' type='string'/></group><setting id='y' type='integer'/></setting></settings>",
         "b:bool[true{x:string __SUBGROUP:group[{z:string}] y:int}]"},
        {"<settings><setting id='c' type='enum'><choice id='one'><name>One</name></choice>"
         "<choice id='two'><name>Two</name><setting id='sub' type='string'/></choice></setting></settings>",
         "c:enum[two{sub:string}]"},
        {"<settings><setting id='s' type='string'><setting id='ignored' type='string'/></setting></settings>",
         "s:string"},
        {"<settings><group type='boolean'><setting id='a' type='string'/></group><group/>"
         "<setting id='a' type='string'/><setting id='a' type='string'/></settings>",
         "__SUBGROUP:group[true{a:string}] __SUBGROUP:group a:string a:string"},
        {"<settings><setting id='0start' type='string'/><setting id='_' type='string'/>"
         "<setting id='a-B_9' type='string'/></settings>",
         "0start:string _:string a-B_9:string"},
    };
    for (const Case& c : cases) {
        manager.params.clear();
        ASSERT_EQ("ok", create(c.xml)) << c.xml;
        EXPECT_EQ(c.tree, render(manager.params)) << c.xml;
    }
}

TEST_F(ParamCreation, Refusals)
{
    const std::string badId = "ERROR: invalid '<setting id=' in config: '";
    struct Case {
        const char* settings;
        std::string failure;
    } cases[] = {
        {"<name>x</name>", "Unsupported tag <name> in config."},
        {"<setting id='a.b' type='string'/>", badId + "a.b'"},
        {"<setting id='a b' type='string'/>", badId + "a b'"},
        {"<setting id='' type='string'/>", badId + "'"},
        {"<setting type='string'/>", badId + "'"},
        // '^' and '$' must not anchor at line breaks inside the id.
        {"<setting id='a&#10;b' type='string'/>", badId + "a\nb'"},
        {"<setting id='ok&#10;' type='string'/>", badId + "ok\n'"},
        {"<setting id='a&#9;b' type='string'/>", badId + "a\tb'"},
        {"<setting id='a' type='Integer'/>", "Unsupported 'setting type' in config: Integer"},
        {"<setting id='a'/>", "Unsupported 'setting type' in config: "},
        {"<setting id='a' type='string' behaviour='Secure'/>", "Unsupported attribute 'behaviour' value Secure"},
        {"<setting id='a' type='path' exists='1'/>",
         "tinybind 1: There is incorrect boolean attribute 'exists' in element setting (row:1 col:11)."
         " Must be 'true' or 'false'."},
        {"<setting id='a' type='path'/>",
         "tinybind 1: There is no attribute 'exists' in element setting (row:1 col:11)"},
        {"<setting id='a' type='string' behaviour='detectable'/>",
         "tinybind 1: There is no child element 'read-setting-value' in tag 'setting'"},
        {"<setting id='a' type='string'><name/></setting>",
         "tinybind 1: Text node not found in element 'name' (row:1 col:41)"},
    };
    for (const Case& c : cases) {
        manager.params.clear();
        EXPECT_EQ(c.failure, create(std::string("<settings>") + c.settings + "</settings>")) << c.settings;
    }

    // What was attached before the failure stays.
    manager.params.clear();
    EXPECT_EQ(badId + "x.y'", create("<settings><setting id='kept' type='string'/>"
                                     "<setting id='x.y' type='string'/></settings>"));
    EXPECT_EQ("kept:string", render(manager.params));

    tinybind::Document doc = tinybind::Document::fromText("<settings><setting id='a.b' type='string'/></settings>");
    try {
        manager.createParams(web.get(), *doc.RootElement());
        ADD_FAILURE() << "no error";
    } catch (const error& e) {
        EXPECT_EQ(error::e_repository, e.getClass());
        EXPECT_EQ(error::su_need, e.getSupport());
    }
}

TEST_F(ParamCreation, AParentWithoutBranchesIsAMisuse)
{
    const param_ptr plain = only("<setting id='plain' type='string'/>");
    tinybind::Document doc = tinybind::Document::fromText("<setting id='child' type='string'/>");
    error e;
    try {
        manager.create(web.get(), *doc.RootElement(), plain, "true");
        ADD_FAILURE() << "no error";
    } catch (const error& caught) {
        e = caught;
    }
    EXPECT_EQ("An internal error occured in quillmate, rev.313616 ParamManager, line 108.\n", e.getText());
    EXPECT_EQ(error::e_internal, e.getClass());
}

TEST_F(ParamCreation, AttributesTextsAndBehaviour)
{
    param_ptr p = only("<setting id='port' type='integer' min='1' max='x9' default-value='8[x]'>"
                       "<name>Port</name><description>The port</description>"
                       "<error-message>Bad port</error-message></setting>");
    ASSERT_TRUE(p);
    const ParamInteger& port = dynamic_cast<const ParamInteger&>(*p);
    EXPECT_EQ("1", port.minValue);
    EXPECT_EQ("x9", port.maxValue);
    EXPECT_EQ("Port", p->name);
    EXPECT_EQ("The port", p->description);
    EXPECT_EQ("Bad port", p->errorMessage);
    EXPECT_TRUE(p->hasDefault);
    EXPECT_EQ("8[x]", p->defaultValue);
    EXPECT_EQ(web.get(), p->components.at(0));

    p = only("<setting id='s' type='string' min-length='2' max-length='5' regex='^a' default-value=''/>");
    const ParamString& s = dynamic_cast<const ParamString&>(*p);
    EXPECT_EQ("2", s.minLength);
    EXPECT_EQ("5", s.maxLength);
    EXPECT_EQ("^a", s.regex);
    EXPECT_TRUE(p->hasDefault);
    EXPECT_EQ("", p->defaultValue);
    EXPECT_FALSE(only("<setting id='s' type='string'/>")->hasDefault);

    p = only("<setting id='pw' type='password' min-length='8' validate-with-login='true'/>");
    EXPECT_EQ("8", dynamic_cast<const ParamPassword&>(*p).minLength);
    EXPECT_EQ("true", dynamic_cast<const ParamPassword&>(*p).validateWithLogin);

    struct Exists {
        const char* word;
        bool mustExist;
    } exists[] = {{"true", true}, {"yes", true}, {"false", false}, {"no", false}};
    for (const Exists& e : exists)
        EXPECT_EQ(e.mustExist, dynamic_cast<const ParamPath&>(*only(std::string("<setting id='d' type='path' exists='")
                                                                    + e.word + "'/>"))
                                   .mustExist)
            << e.word;

    struct Behaviour {
        const char* attribute;
        int behaviour;
    } behaviours[] = {{"", Param::regular},
                      {"behaviour=''", Param::regular},
                      {"behaviour='regular'", Param::regular},
                      {"behaviour='secure'", Param::secure},
                      {"behaviour='detectable' lock='true'", Param::detectable}};
    for (const Behaviour& b : behaviours)
        EXPECT_EQ(b.behaviour, only(std::string("<setting id='a' type='string' ") + b.attribute
                                    + "><read-setting-value>x</read-setting-value></setting>")
                                   ->behaviour)
            << b.attribute;

    p = only("<setting id='c' type='enum'><choice id='one'><name>One</name></choice>"
             "<choice id='2'><name>Two</name><setting id='sub' type='string'/></choice></setting>");
    const ParamEnum::choices_t expected = {{"one", "One"}, {"2", "Two"}};
    EXPECT_EQ(expected, dynamic_cast<const ParamEnum&>(*p).choices);

    p = only("<group><description>Options</description><name>ignored</name></group>");
    EXPECT_EQ("__group_cant_have_name__", p->name);
    EXPECT_EQ("Options", p->description);
    EXPECT_EQ("__group_cant_have_errmsg__", p->errorMessage);
}

TEST_F(ParamCreation, LocalizedTexts)
{
    const std::string saved = Messages::getLocale();
    tinybind::Document doc = tinybind::Document::fromText(
        "<setting><name lang='de_DE'>Deutsch</name><name lang='fr_FR'>Francais</name>"
        "<name>Ohne</name><description>Only</description><error-message lang='ja_JP'/></setting>");
    const TiXmlElement& setting = *doc.RootElement();
    struct Case {
        const char* locale;
        const char* name;
    } cases[] = {{"fr_FR", "Francais"}, {"de_DE", "Deutsch"}, {"ja_JP", "Deutsch"}, {"en_US", "Deutsch"}};
    for (const Case& c : cases) {
        Messages::setLocale(c.locale);
        EXPECT_EQ(c.name, ParamManager::get_localized_text_from_subnode(setting, "name")) << c.locale;
        EXPECT_EQ("Only", ParamManager::get_localized_text_from_subnode(setting, "description"));
        EXPECT_EQ("", ParamManager::get_localized_text_from_subnode(setting, "missing"));
    }
    // The first child's text is always read.
    EXPECT_THROW(ParamManager::get_localized_text_from_subnode(setting, "error-message"), tinybind::err);
    Messages::setLocale(saved);
}

} // namespace
