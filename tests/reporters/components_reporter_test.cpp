#include <sstream>
#include <string>
#include <vector>

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include "catalogue/catalogue_fixture.h"
#include "catalogue/product.h"
#include "catalogue/release.h"
#include "components/tree_fixture.h"
#include "params/param_manager.h"
#include "reporters/components_reporter.h"
#include "report_fixture.h"
#include "support/failure.h"

namespace {

const std::string head = "<quillmate status=\"ok\">";
const std::string tail = "</quillmate>\n";

class ComponentsReporterTest : public ::testing::Test {
protected:
    // A catalogue release; the tree's components find theirs by this id
    // ("<product>-r").
    void release(const std::string& id, const std::string& name, bool selected)
    {
        boost::shared_ptr<Product> product = boost::make_shared<Product>();
        product->_id = id;
        boost::shared_ptr<Release> r(new Release(product, id, name, "1.0", "0"));
        r->_selected = selected;
        catalogue._releases.push_back(r);
    }

    std::string text()
    {
        Reporter::xml_output = false;
        return test::print(ComponentsReporter(&catalogue, &tree.manager, &params));
    }
    std::string xml()
    {
        Reporter::xml_output = true;
        const std::string answer = test::print(ComponentsReporter(&catalogue, &tree.manager, &params));
        test::expectWellFormed(answer);
        return answer;
    }

    test::ReportSettings settings;
    test::EmptyCatalogue catalogue;
    test::Tree tree;
    ParamManager params;
};

TEST_F(ComponentsReporterTest, TextLinesInTreeOrderWithNameColumnOf18)
{
    tree.add("core", QmComponent::INSTALLED);
    tree.radio("web", {tree.make("apache", QmComponent::NOT_INSTALLED), tree.make("nginx", QmComponent::OLDER_INSTALLED)});
    boost::shared_ptr<QmComponent> patched = tree.make("eighteen-chars-xyz", QmComponent::INSTALLED);
    patched->microUpdateAvailable = true;
    tree.sub("extras", {tree.make("seventeen-chars-x", QmComponent::NOT_AVAILABLE), patched,
                        tree.make("a-name-of-25-characters-x", QmComponent::NOT_INSTALLED, "mail")});

    std::ostringstream out;
    out << std::right; // the caller's settings do not change the layout, and stay
    Reporter::xml_output = false;
    ComponentsReporter(&catalogue, &tree.manager, &params).put(out);
    EXPECT_EQ(out.str(), "  core              [up2date] - core text\n"
                         "  apache            [install] - apache text\n"
                         "  nginx             [upgrade] - nginx text\n"
                         "  seventeen-chars-x [error] - seventeen-chars-x text\n"
                         "  eighteen-chars-xyz[upgrade] - eighteen-chars-xyz text\n"
                         "  a-name-of-25-characters-x[install] - a-name-of-25-characters-x text\n");
    EXPECT_TRUE(out.flags() & std::ios::right);
    EXPECT_EQ(out.width(), 0);
}

TEST_F(ComponentsReporterTest, EmptyTreeWritesNothing)
{
    release("panel-r", "Panel", true);
    EXPECT_EQ(text(), "");
}

TEST_F(ComponentsReporterTest, XmlGroupsComponentsUnderSelectedReleasesById)
{
    release("panel-r", "Panel 12", true);
    release("old-r", "Old", false);
    release("empty-r", "Empty", true);
    release("mail-r", "Mail", true);

    QmComponent& core = tree.add("core", QmComponent::INSTALLED);
    core.legacy = true;
    core.required = true;
    core.availableTime = 5000000000; // past 2038: written whole
    core.installedTime = 1700000000;
    core.availableVersion = "2.0-1";
    core.installedVersion = "1.0-1";
    core.hardwiredWith = {"base", "libs"};
    core.requiredNames = {"web"};
    boost::shared_ptr<QmComponent> apache = tree.make("apache", QmComponent::NOT_INSTALLED);
    apache->isComponent1 = true;
    tree.radio("web", {apache});
    tree.sub("extras", {tree.make("relay", QmComponent::NOT_AVAILABLE, "mail")}, "mail");

    EXPECT_EQ(xml(), test::xmlDeclaration + head +
                         "<releases>"
                         "<release id=\"panel-r\"><description>Panel 12</description><components>"
                         "<component legacy=\"true\" id=\"core\" action=\"up2date\" serverbuildtime=\"5000000000\" "
                         "localbuildtime=\"1700000000\" serverversion=\"2.0-1\" localversion=\"1.0-1\" "
                         "kernelupdate=\"false\" required=\"true\"><description>core text</description>"
                         "<dependencies><dependency id=\"base\" type=\"hardwired\" />"
                         "<dependency id=\"libs\" type=\"hardwired\" /><dependency id=\"web\" type=\"required\" />"
                         "</dependencies></component>"
                         "<component_1 id=\"apache\" action=\"install\" serverbuildtime=\"0\" localbuildtime=\"0\" "
                         "serverversion=\"\" localversion=\"\" kernelupdate=\"false\">"
                         "<description>apache text</description><dependencies /></component_1>"
                         "</components></release>"
                         "<release id=\"empty-r\"><description>Empty</description><components /></release>"
                         "<release id=\"mail-r\"><description>Mail</description><components>"
                         "<component id=\"relay\" action=\"error\" serverbuildtime=\"0\" localbuildtime=\"0\" "
                         "serverversion=\"\" localversion=\"\" kernelupdate=\"false\">"
                         "<description>relay text</description><dependencies /></component>"
                         "</components></release>"
                         "</releases>" +
                         tail);
}

TEST_F(ComponentsReporterTest, XmlReleasesSharingAnIdShareTheirComponents)
{
    release("panel-r", "First", true);
    release("panel-r", "Second", true);
    tree.add("core", QmComponent::NOT_INSTALLED);
    const std::string core = "<components><component id=\"core\" action=\"install\" serverbuildtime=\"0\" "
                             "localbuildtime=\"0\" serverversion=\"\" localversion=\"\" kernelupdate=\"false\">"
                             "<description>core text</description><dependencies /></component></components>";
    EXPECT_EQ(xml(), test::xmlDeclaration + head + "<releases><release id=\"panel-r\"><description>First</description>" +
                         core + "</release><release id=\"panel-r\"><description>Second</description>" + core +
                         "</release></releases>" + tail);
}

TEST_F(ComponentsReporterTest, XmlWithoutSelectedReleaseIsEmpty)
{
    release("panel-r", "Panel", false);
    tree.add("core", QmComponent::NOT_INSTALLED);
    EXPECT_EQ(xml(), test::xmlDeclaration + head + "<releases />" + tail);
}

TEST_F(ComponentsReporterTest, XmlRefusesShowOptionsOnceAComponentIsListed)
{
    Options::instance().showOptions = true;
    release("panel-r", "Panel", true);
    // No component under a selected release: nothing to refuse.
    EXPECT_EQ(xml(), test::xmlDeclaration + head +
                         "<releases><release id=\"panel-r\"><description>Panel</description><components />"
                         "</release></releases>" +
                         tail);

    tree.add("core", QmComponent::NOT_INSTALLED);
    Reporter::xml_output = true;
    std::ostringstream out;
    error e;
    EXPECT_EQ(test::failureOf([&] { ComponentsReporter(&catalogue, &tree.manager, &params).put(out); }, &e),
              "ComponentsReporter: --show-options with --enable-xml-output is not implemented.\n");
    EXPECT_EQ(e.getClass(), error::e_internal);
    EXPECT_EQ(e.getReportCode(), error::r_none);
    EXPECT_EQ(e.getState(), error::s_stable);
    EXPECT_EQ(e.getSupport(), error::su_need);
    EXPECT_EQ(out.str(), "");
}

TEST_F(ComponentsReporterTest, MissingLinksAndUncheckedComponentsAreInternalErrors)
{
    release("panel-r", "Panel", true);
    struct Case {
        bool xml;
        bool catalogue;
        bool components;
        bool parameters;
        bool fails;
    };
    // The text form needs the parameters even without options; XML needs the catalogue.
    const std::vector<Case> cases = {
        {false, false, true, true, false}, {false, true, false, true, true}, {false, true, true, false, true},
        {true, false, true, true, true},   {true, true, false, true, true},  {true, true, true, false, false},
    };
    for (const Case& c : cases) {
        Reporter::xml_output = c.xml;
        std::ostringstream out;
        error e;
        const std::string failure = test::failureOf(
            [&] {
                ComponentsReporter(c.catalogue ? &catalogue : nullptr, c.components ? &tree.manager : nullptr,
                                   c.parameters ? &params : nullptr)
                    .put(out);
            },
            &e);
        EXPECT_EQ(failure != "no failure", c.fails) << c.xml << c.catalogue << c.components << c.parameters;
        if (c.fails) {
            EXPECT_EQ(e.getClass(), error::e_internal);
        }
    }

    tree.add("core", QmComponent::NOT_CHECKED);
    for (bool asXml : {false, true}) {
        Reporter::xml_output = asXml;
        std::ostringstream out;
        error e;
        EXPECT_NE(test::failureOf([&] { ComponentsReporter(&catalogue, &tree.manager, &params).put(out); }, &e),
                  "no failure");
        EXPECT_EQ(e.getClass(), error::e_internal);
        EXPECT_EQ(out.str(), "") << asXml;
    }
}

} // namespace
