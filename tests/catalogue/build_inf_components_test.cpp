#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <tinyxml.h>

#include "catalogue/build_inf_file.h"
#include "catalogue/build_inf_text.h"
#include "common/messages.h"
#include "support/failure.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

namespace {

using test::buildText;
using test::packageElement;
using test::readBuild;

typedef std::vector<std::string> names;

class BuildInfComponentsTest : public ::testing::Test {
protected:
    void SetUp() override { Messages::setLocale("en_US"); }

    // The one component of a descriptor made of `element`.
    test::InfPtr one(const std::string& element)
    {
        test::InfPtr inf = readBuild(dir, buildText(element));
        EXPECT_EQ(inf->_components.size(), 1u);
        return inf;
    }

    test::TempDir dir;
};

const std::string keys = "<keypackages><keypackage name='k'/></keypackages>";

TEST_F(BuildInfComponentsTest, AttributeWordsAndElementName)
{
    struct Case {
        std::string element;
        bool uninstallSupport;
        bool legacy;
        bool component1;
        std::string description;
    };
    const Case cases[] = {
        {"<component name='c' description='C'>", true, false, false, "C"},
        {"<component name='c' description='C' uninstall_support='no' legacy='yes'>", true, false, false, "C"},
        {"<component name='c' description='C' uninstall_support='false' legacy='true'>", false, true, false, "C"},
        {"<component name='c' description='C' uninstall_support='FALSE' legacy='TRUE'>", true, false, false, "C"},
        {"<component_1 name='c' description=''>", true, false, true, "c (description empty)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.element);
        const bool one1 = c.component1;
        const test::InfPtr inf =
            one(c.element + keys + (one1 ? "</component_1>" : "</component>"));
        const BuildInfFile::component_t& comp = *inf->_components[0];
        EXPECT_EQ(comp.name, "c");
        EXPECT_EQ(comp.description, c.description);
        EXPECT_EQ(comp.uninstall_support, c.uninstallSupport);
        EXPECT_EQ(comp.legacy, c.legacy);
        EXPECT_EQ(comp.component_1, c.component1);
    }
}

TEST_F(BuildInfComponentsTest, ReadsEveryPart)
{
    const test::InfPtr inf = one(
        "<component name='web' description='Web' environment='vz'>"
        "<bootstrapper mode='x'>" + packageElement("boot1") + packageElement("boot2") + "</bootstrapper>"
        "<bootstrapper>" + packageElement("ignored") + "</bootstrapper>"
        "<keypackages><keypackage name='a'/><nokeypackage name='b'/><keypackage name='c'/></keypackages>"
        "<keypackages><nokeypackage name='old'/></keypackages>"
        "<expackages><expackage name='x1'/><expackage/></expackages><expackages><expackage name='x2'/></expackages>"
        "<rmpackages><rmpackage name='r1'/></rmpackages><rmpackages><rmpackage name='r2'/></rmpackages>"
        "<jormtemplate name='t1'/><jormtemplate name='t2'/>"
        "<hardwired_with>h1</hardwired_with><hardwired_with/><requires>base</requires><requires></requires>"
        "<requires>php</requires>" +
        packageElement("p1", "<settings id='first'/>") + packageElement("p2") +
        packageElement("p3", "<settings id='second'/>") +
        "<examine scope='pre_install' name='n' script='s.sh' launcher='/bin/sh' options='-x'/>"
        "<examine scope='anything' name='m' script='t.sh'/>"
        "<comp_ports_options><port name='www/a'><option name='SSL' value='on'/><option name='SSL' value='off'/>"
        "<option/></port><port name='www/a'><option name='IPV6' value='on'/></port></comp_ports_options>"
        "<comp_ports_options><port name='ignored'/></comp_ports_options>"
        "</component>");
    const BuildInfFile::component_t& c = *inf->_components[0];
    EXPECT_EQ(c.environment, "vz");
    ASSERT_TRUE(c.bootstrapper);
    EXPECT_STREQ(c.bootstrapper->Attribute("mode"), "x");
    ASSERT_EQ(c.bootstrap_packages.size(), 2u);
    EXPECT_EQ(c.bootstrap_packages[1]->getFileName(), "boot2-1.0-1.x86_64.rpm");
    EXPECT_EQ(c.bootstrap_packages[0]->getType(), 'b');
    ASSERT_EQ(c.keypackages.size(), 2u);
    EXPECT_EQ(c.keypackages[0].positive, (names{"a", "c"}));
    EXPECT_EQ(c.keypackages[0].negative, (names{"b"}));
    EXPECT_TRUE(c.keypackages[1].positive.empty());
    EXPECT_EQ(c.keypackages[1].negative, (names{"old"}));
    EXPECT_EQ(c.expackages, (names{"x1", ""}));
    EXPECT_EQ(c.rmpackages, (names{"r1"}));
    EXPECT_EQ(c.jormtemplates, (names{"t1", "t2"}));
    EXPECT_EQ(c.hardwired_with, (names{"h1"}));
    EXPECT_EQ(c.requires, (names{"base", "php"}));
    ASSERT_EQ(c.packages.size(), 3u);
    EXPECT_EQ(c.packages[2]->getFileName(), "p3-1.0-1.x86_64.rpm");
    EXPECT_EQ(c.packages[0]->getType(), 'b');
    ASSERT_TRUE(c.settings);
    EXPECT_STREQ(c.settings->Attribute("id"), "second");
    ASSERT_EQ(c.examine.size(), 2u);
    EXPECT_EQ(c.examine[0].scope, "pre_install");
    EXPECT_EQ(c.examine[0].script, "s.sh");
    EXPECT_EQ(c.examine[0].launcher, "/bin/sh");
    EXPECT_EQ(c.examine[0].options, "-x");
    EXPECT_EQ(c.examine[0].location, "");
    EXPECT_EQ(c.examine[1].scope, "anything");
    EXPECT_EQ(c.examine[1].launcher, "");
    ASSERT_EQ(c.ports_options.size(), 1u);
    EXPECT_EQ(c.ports_options.at("www/a"), (BuildInfFile::options_t{{"IPV6", "on"}}));
    EXPECT_TRUE(c.template_map.empty());
}

TEST_F(BuildInfComponentsTest, PortOptionsKeepTheLastValueOfAName)
{
    const test::InfPtr inf = one(
        "<component name='c' description='C'><comp_ports_options><port name='www/a'><option name='SSL' value='on'/>"
        "<option name='SSL' value='off'/><option/></port></comp_ports_options></component>");
    EXPECT_EQ(inf->_components[0]->ports_options.at("www/a"), (BuildInfFile::options_t{{"SSL", "off"}, {"", ""}}));
}

TEST_F(BuildInfComponentsTest, AnyOfPackagesKeysTemplatesOrPortOptionsKeepsAComponent)
{
    const std::string kept[] = {
        packageElement("p"),
        keys,
        "<keypackages><nokeypackage name='n'/></keypackages>",
        "<jormtemplate name='t'/>",
        "<comp_ports_options><port name='x'/></comp_ports_options>",
    };
    for (const std::string& part : kept) {
        SCOPED_TRACE(part);
        one("<component name='c' description='C'>" + part + "</component>");
    }
}

TEST_F(BuildInfComponentsTest, EmptyComponentsAreDroppedWithAWarning)
{
    test::LogCapture log(0);
    const test::InfPtr inf = readBuild(
        dir, buildText("<component name='a' description='A'><requires>x</requires>"
                       "<bootstrapper>" + packageElement("boot") + "</bootstrapper></component>"
                       "<component name='b' description='B'>" + keys + "</component>"));
    ASSERT_EQ(inf->_components.size(), 1u);
    EXPECT_EQ(inf->_components[0]->name, "b");
    EXPECT_EQ(log.text(), "Warning: component a have no build or keypackages, ignore.\n");

    log.clear();
    const std::string path = dir.write("build.inf3", buildText("<component name='a' description='A'/>"
                                                               "<component_1 name='b' description='B'/>"));
    EXPECT_EQ(test::failureOf([&] { BuildInfFile f(path, "d.inf3"); }),
              "The list of product components was not found in the file d.inf3. Error while parse " + path + "\n");
    EXPECT_EQ(log.text(),
              "Warning: component a have no build or keypackages, ignore.\n"
              "Warning: component b have no build or keypackages, ignore.\n");
}

// The record of a run keeps a component's name on a tab-separated line: a
// name it could not hold is refused, shown as a terminal may print it.
TEST_F(BuildInfComponentsTest, ANameWithAControlCharacterIsRefusedNamingIt)
{
    const std::string after = " holds a control character (a line end or a tab, for instance), which the record of "
                              "a run cannot keep. Correct the catalogue. Error while parse ";
    struct Case {
        std::string name; // as the descriptor writes it
        std::string shown;
    } refused[] = {
        {"web&#10;", "web\\x0a"},
        {"post&#13;&#10;web", "post\\x0d\\x0aweb"},
        {"web&#9;mail", "web\\x09mail"},
        {"web\tmail", "web\\x09mail"},
        {"&#27;[31mweb", "\\x1b[31mweb"},
        {"web&#127;", "web\\x7f"},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.name);
        const std::string path =
            dir.write("build.inf3", buildText("<component name='" + c.name + "' description='W'>" + keys +
                                              "</component>" + test::baseComponent()));
        EXPECT_EQ(test::failureOf([&] { BuildInfFile f(path, "d.inf3"); }),
                  "The component name " + c.shown + after + path + "\n");
    }
    for (const std::string name : {"web front end", "w\xc3\xa9" "b", "web/mail-2.0_x"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(one("<component name='" + name + "' description='W'>" + keys + "</component>")->_components[0]->name,
                  name);
    }
}

TEST_F(BuildInfComponentsTest, IncludesStayPlaceholdersInDocumentOrder)
{
    const test::InfPtr only = readBuild(dir, buildText("<include config='addons/extra.inf3'/>"));
    ASSERT_EQ(only->_components.size(), 1u);
    const BuildInfFile::component_t& include = *only->_components[0];
    EXPECT_EQ(include.name, "dummy_component_name_for_include");
    EXPECT_EQ(include.name, BuildInfFile::includeComponentName);
    EXPECT_EQ(include.description, "addons/extra.inf3");
    EXPECT_FALSE(include.uninstall_support || include.legacy || include.component_1);
    EXPECT_TRUE(include.packages.empty() && include.keypackages.empty() && !include.bootstrapper);

    const test::InfPtr mixed = readBuild(
        dir, buildText("<component name='a' description='A'>" + keys + "</component><include config='x.inf3'/>"
                       "<other/><component_1 name='b' description='B'>" + keys + "</component_1>"));
    ASSERT_EQ(mixed->_components.size(), 3u);
    EXPECT_EQ(mixed->_components[0]->name, "a");
    EXPECT_EQ(mixed->_components[1]->description, "x.inf3");
    EXPECT_EQ(mixed->_components[2]->name, "b");
}

} // namespace
