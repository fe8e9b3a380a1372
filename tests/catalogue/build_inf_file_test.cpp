#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <tinyxml.h>

#include "catalogue/build_inf_file.h"
#include "catalogue/build_inf_text.h"
#include "catalogue/catalogue_hooks.h"
#include "common/error.h"
#include "common/messages.h"
#include "common/tinybind.h"
#include "support/failure.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

namespace {

using test::baseComponent;
using test::buildText;
using test::centosAttrs;
using test::readBuild;

class BuildInfFileTest : public ::testing::Test {
protected:
    void SetUp() override { Messages::setLocale("en_US"); }

    test::TempDir dir;
};

TEST_F(BuildInfFileTest, ReadsTheBuildsOwnAttributesAndProduct)
{
    const std::string attrs =
        "os_name='Linux' os_vendor='CentOS' os_version='5.3' os_arch='x86_64' environment='vz' "
        "os_release_name='Final' jorm-template-prefix='pre-' jorm-template-suffix='-suf' deprecated='maybe' "
        "repodata='yes' build_dir='dist-rpm' headers_file='headers.gz' send_feedback='yes' "
        "uninstall_support='true' apt_repository='deb http://x' apt_source='main'";
    const std::string body = "<yum source='yumsrc' minimal_version='3.0'/><yum source='later' minimal_version='9'/>"
                             "<product id='panel'>"
                             "<keypackages><keypackage>core</keypackage><keypackage>web</keypackage>"
                             "<upgrade_code>U1</upgrade_code><product_code>P1</product_code></keypackages>"
                             "<keypackages><keypackage>alt</keypackage><upgrade_code>U2</upgrade_code></keypackages>"
                             "<release id='panel_10' name='Panel 10' version='10.4' upgrade_allowed_from='9.0' "
                             "parameters_file='params.xml'/></product>" +
                             baseComponent();
    const test::InfPtr inf = readBuild(dir, buildText(body, attrs));

    EXPECT_EQ(inf->_display_name, "d.inf3");
    EXPECT_EQ(inf->_os_name, "Linux");
    EXPECT_EQ(inf->_os_vendor, "CentOS");
    EXPECT_EQ(inf->_os_version, "5.3");
    EXPECT_EQ(inf->_os_arch, "x86_64");
    EXPECT_EQ(inf->_environment, "vz");
    EXPECT_EQ(inf->_os_release_name, "Final");
    EXPECT_EQ(inf->_jorm_template_prefix, "pre-");
    EXPECT_EQ(inf->_jorm_template_suffix, "-suf");
    EXPECT_EQ(inf->_deprecated, "maybe");
    EXPECT_TRUE(inf->_repodata);
    EXPECT_EQ(inf->_build_dir, "dist-rpm");
    EXPECT_EQ(inf->_headers_file, "headers.gz");
    EXPECT_TRUE(inf->_send_feedback);
    EXPECT_TRUE(inf->_uninstall_support);
    EXPECT_EQ(inf->_apt_repository, "deb http://x");
    EXPECT_EQ(inf->_apt_source, "main");
    EXPECT_EQ(inf->_yum_source, "yumsrc");
    EXPECT_EQ(inf->_yum_minimal_version, "3.0");

    EXPECT_EQ(inf->_product_id, "panel");
    EXPECT_EQ(inf->_keypackages, (std::vector<std::vector<std::string> >{{"core", "web"}, {"alt"}}));
    EXPECT_EQ(inf->_upgrade_codes, (std::vector<std::string>{"U1", "U2"}));
    EXPECT_EQ(inf->_product_codes, (std::vector<std::string>{"P1"}));
    EXPECT_EQ(inf->_release_id, "panel_10");
    EXPECT_EQ(inf->_release_name, "Panel 10");
    EXPECT_EQ(inf->_release_version, "10.4");
    EXPECT_EQ(inf->_upgrade_allowed_from, "9.0");
    EXPECT_EQ(inf->_parameters_file, "params.xml");
    ASSERT_EQ(inf->_components.size(), 1u);
}

TEST_F(BuildInfFileTest, RootNamedBuild1ReadsTheSame)
{
    const std::string body = "<product id='p'><release id='r'/></product>" + baseComponent();
    const test::InfPtr a = readBuild(dir, buildText(body, centosAttrs(), "build"));
    const test::InfPtr b = readBuild(dir, buildText(body, centosAttrs(), "build_1"));
    EXPECT_EQ(a->_os_vendor, b->_os_vendor);
    EXPECT_EQ(a->_release_id, b->_release_id);
    EXPECT_EQ(b->_release_id, "r");
    EXPECT_EQ(b->_components.size(), 1u);
}

TEST_F(BuildInfFileTest, FlagsCompareTheirWordsExactly)
{
    struct Case {
        const char* value;
        bool repodata;
        bool yesOrTrue;
    };
    const Case cases[] = {{"yes", true, true}, {"true", false, true}, {"TRUE", false, false},
                          {"Yes", false, false}, {"", false, false}, {"no", false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        const std::string v = std::string("'") + c.value + "'";
        const test::InfPtr inf = readBuild(
            dir, buildText(baseComponent(), centosAttrs() + " repodata=" + v + " send_feedback=" + v +
                                                " uninstall_support=" + v));
        EXPECT_EQ(inf->_repodata, c.repodata);
        EXPECT_EQ(inf->_send_feedback, c.yesOrTrue);
        EXPECT_EQ(inf->_uninstall_support, c.yesOrTrue);
    }
    const test::InfPtr plain = readBuild(dir, buildText(baseComponent()));
    EXPECT_FALSE(plain->_repodata || plain->_send_feedback || plain->_uninstall_support);
}

TEST_F(BuildInfFileTest, ProductSectionIsOptionalAndOnlyWarns)
{
    const std::string warning = "Warning: There is some error during read optional config section 'product': ";
    struct Case {
        const char* name;
        std::string product;
        std::string log;
        std::string productId;
        std::vector<std::vector<std::string> > keypackages;
    };
    const Case cases[] = {
        {"no product", "", warning + "There is no child element 'product' in tag 'build'\n", "", {}},
        {"no release", "<product id='p'><keypackages><keypackage>k</keypackage></keypackages></product>",
         warning + "There is no child element 'release' in tag 'product'\n", "p", {{"k"}}},
        {"empty keypackages", "<product id='p'><keypackages/><release id='r'/></product>", "", "p", {{}}},
        // The first list is kept; the bad one stops the section.
        {"keypackage without text",
         "<product id='p'><keypackages><keypackage>a</keypackage></keypackages>"
         "<keypackages>\n<keypackage/></keypackages><release id='r'/></product>",
         warning + "Text node not found in element 'keypackage' (row:4 col:1)\n", "p", {{"a"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::LogCapture log(1);
        const test::InfPtr inf = readBuild(dir, buildText(c.product + baseComponent() +
                                                          "<updates updates_dir='u'/><thirdparty thirdparty_dir='t'/>"
                                                          "<removable_packages/><force_remove_packages/>"
                                                          "<preferred_packages/>"));
        EXPECT_EQ(log.text(), c.log);
        EXPECT_EQ(inf->_product_id, c.productId);
        EXPECT_EQ(inf->_keypackages, c.keypackages);
        if (!c.log.empty()) {
            EXPECT_EQ(inf->_release_id, "");
        }
    }
}

TEST_F(BuildInfFileTest, AbsentSectionsAreLoggedAndLeaveFieldsEmpty)
{
    test::LogCapture log(2);
    const test::InfPtr inf = readBuild(dir, buildText("<product id='p'><release/></product>" + baseComponent()));
    EXPECT_EQ(log.text(),
              "Warning: no 'diskspace' section in config\n"
              "No updates section in this build\n"
              "No thirdparty section in this build\n"
              "No removers section in this build.\n"
              "No force remove packages list in this build.\n"
              "No preferrers section in this build.\n");
    EXPECT_TRUE(inf->_insttypes.empty() && inf->_groups.empty() && inf->_diskspace.empty());
    EXPECT_TRUE(inf->_updates_dir.empty() && inf->_update_packages.empty() && inf->_thirdparty_dir.empty());
    EXPECT_TRUE(inf->_removable_packages.empty() && inf->_ports_archives.empty());
}

// Every catalogue failure: class repository, report none, stable, support need;
// only the sections' failures carry the tail naming the file.
TEST_F(BuildInfFileTest, FailuresNameWhatIsWrong)
{
    const std::string path = dir.file("build.inf3");
    const std::string tail = ". Error while parse " + path;
    // A message that ends its sentence gets no second period.
    const std::string afterPeriod = " Error while parse " + path;
    const std::string noEnvironment =
        "os_name='Linux' os_vendor='CentOS' os_version='5.3' os_arch='x86_64' build_dir='dist'";
    const std::string component = "<component name='c' description='C'><keypackages><keypackage name='k'/>"
                                  "</keypackages>";
    struct Case {
        const char* name;
        std::string text;
        std::string failure;
    };
    const Case cases[] = {
        {"wrong root", "<product/>", "The root element is named incorrectly in the file " + path},
        {"no root", "<!-- nothing -->", "An XML root element was not found in the file " + path},
        {"no environment", buildText(baseComponent(), noEnvironment), "The attribute environment was not found."},
        {"yum without minimal_version", buildText("<yum source='s'/>" + baseComponent()),
         "The attribute minimal_version was not found."},
        {"no build_dir",
         buildText(baseComponent(), "os_name='' os_vendor='' os_version='' os_arch='' environment=''"),
         "The attribute build_dir was not found."},
        {"no component", buildText(""), "The list of product components was not found in the file d.inf3" + tail},
        {"component without description", buildText("<component name='c'/>"),
         "The attribute description was not found." + afterPeriod},
        {"empty keypackages", buildText(component + "<keypackages/></component>"),
         "The list of key packages of the component c is empty." + afterPeriod},
        {"keypackage without name", buildText(component + "<keypackages><nokeypackage/></keypackages></component>"),
         "The attribute name was not found." + afterPeriod},
        {"include without config", buildText("<include/>"), "The attribute config was not found." + afterPeriod},
        {"examine without script", buildText(component + "<examine scope='s' name='n'/></component>"),
         "The attribute script was not found." + afterPeriod},
        {"updates without dir", buildText(baseComponent() + "<updates/>"),
         "The attribute updates_dir was not found." + afterPeriod},
        {"port options without name", buildText(baseComponent() + "<updates updates_dir='u'><package/></updates>"),
         "The attribute name was not found." + afterPeriod},
        {"port option without value",
         buildText(baseComponent() + "<updates updates_dir='u'><package name='p'><option name='o'/></package>"
                                     "</updates>"),
         "The attribute value was not found." + afterPeriod},
        {"thirdparty without dir", buildText(baseComponent() + "<thirdparty/>"),
         "The attribute thirdparty_dir was not found." + afterPeriod},
        {"preferred without name", buildText(baseComponent() + "<preferred_packages><package/></preferred_packages>"),
         "The attribute name was not found." + afterPeriod},
        {"removable without name", buildText(baseComponent() + "<removable_packages><package/></removable_packages>"),
         "The attribute name was not found." + afterPeriod},
        {"directory_use without value", buildText(baseComponent() + "<diskspace><directory_use path='/'/></diskspace>"),
         "The attribute value was not found." + afterPeriod},
        {"package element without size",
         buildText(baseComponent() + "<thirdparty thirdparty_dir='t'><package name='a' file='a.rpm' version='1' "
                                     "release='1' arch='' md5='' buildtime=''/></thirdparty>"),
         "There is an error in Brimcore Installer's configuration file." + afterPeriod},
        {"oversized buildtime",
         buildText(baseComponent() + "<thirdparty thirdparty_dir='t'>\n<package name='a' file='a.rpm' version='1' "
                                     "release='1' arch='' md5='' buildtime='99999999999999999999' size=''/>"
                                     "</thirdparty>"),
         "The package build time '99999999999999999999' (line 4) is not a number within range" + tail +
             "\nInvalid number format."},
        {"FreeBSD ports without archives",
         buildText(baseComponent() + "<ports freebsd-ports-date='2010'/>",
                   "os_name='FreeBSD' os_vendor='FreeBSD' os_version='8' os_arch='amd64' environment='' "
                   "build_dir='d'"),
         "The list of ports archives was not found in file d.inf3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dir.write("build.inf3", c.text);
        error err;
        EXPECT_EQ(test::failureOf([&] { BuildInfFile inf(path, "d.inf3"); }, &err), c.failure + "\n");
        EXPECT_EQ(err.getClass(), error::e_repository);
        EXPECT_EQ(err.getReportCode(), error::r_none);
        EXPECT_EQ(err.getState(), error::s_stable);
        EXPECT_EQ(err.getSupport(), error::su_need);
    }
}

TEST_F(BuildInfFileTest, UnreadableFilesFailBeforeReading)
{
    EXPECT_EQ(test::failureOf([] { BuildInfFile inf("", "d.inf3"); }), "The 'config' build attribute is empty.\n");

    const std::string missing = dir.file("missing.inf3");
    EXPECT_EQ(test::failureOf([&] { BuildInfFile inf(missing, "d.inf3"); }),
              "Syntax error in file " + missing + ":\nFile " + missing + " not exists\n");

    const std::string broken = dir.write("broken.inf3", "<build os_name='Linux'");
    const std::string text = test::failureOf([&] { BuildInfFile inf(broken, "d.inf3"); });
    EXPECT_EQ(text.rfind("Syntax error in file " + broken + ":\n", 0), 0u) << text;
    EXPECT_GT(text.size(), ("Syntax error in file " + broken + ":\n\n").size()) << "the parser's own description";
}

TEST_F(BuildInfFileTest, BindingLayerFailuresPassUnchanged)
{
    struct Case {
        const char* name;
        std::string body;
        std::string text;
    };
    const Case cases[] = {
        {"group component without name",
         "<component_groups><group name='g'>\n<component/></group></component_groups>",
         "There is no attribute 'name' in element component (row:4 col:1)"},
        {"installation type component with no text",
         "<installation_types><type name='t'>\n<component/></type></installation_types>",
         "Text node not found in element 'component' (row:4 col:1)"},
        {"installation type component with two texts",
         "<installation_types><type name='t'>\n<component>a<!-- x -->b</component></type></installation_types>",
         "There is not only text node in element 'component' (row:4 col:1)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dir.write("build.inf3", buildText(baseComponent() + c.body));
        try {
            BuildInfFile inf(dir.file("build.inf3"), "d.inf3");
            ADD_FAILURE() << "no failure";
        } catch (const tinybind::err& e) {
            EXPECT_EQ(e.code, 1);
            EXPECT_EQ(e.text, c.text);
        }
    }
}

TEST_F(BuildInfFileTest, InstallationTypeWithoutComponentsIsAnInternalError)
{
    const std::string bodies[] = {
        "<installation_types><type name='t'/></installation_types>",
        "<installation_types><type name='t'><component><![CDATA[]]></component></type></installation_types>",
    };
    for (const std::string& body : bodies) {
        SCOPED_TRACE(body);
        dir.write("build.inf3", buildText(baseComponent() + body));
        error err;
        const std::string text = test::failureOf([&] { BuildInfFile inf(dir.file("build.inf3"), "d.inf3"); }, &err);
        EXPECT_EQ(text.rfind("An internal error occured in quillmate", 0), 0u) << text;
        EXPECT_NE(text.find(" BuildInfFile, line "), std::string::npos) << text;
        EXPECT_EQ(err.getClass(), error::e_internal);
        EXPECT_EQ(err.getSupport(), error::su_need);
    }
}

// Packages made before a failure reach no source: the leak check of the test
// run shows whether they were freed.
TEST_F(BuildInfFileTest, FailureLeavesNothingMade)
{
    const std::string body = "<component name='c' description='C'><bootstrapper>" + test::packageElement("boot") +
                             "</bootstrapper>" + test::packageElement("c1") + "<keypackages/></component>";
    dir.write("build.inf3", buildText(baseComponent() + body));
    EXPECT_NE(test::failureOf([&] { BuildInfFile inf(dir.file("build.inf3"), "d.inf3"); }), "no failure");

    dir.write("build.inf3", buildText("<component name='a' description='A'>" + test::packageElement("a") +
                                      "</component><updates updates_dir='u'>" + test::packageElement("u") +
                                      "</updates><thirdparty>" + test::packageElement("t") + "</thirdparty>"));
    EXPECT_NE(test::failureOf([&] { BuildInfFile inf(dir.file("build.inf3"), "d.inf3"); }), "no failure");

    // The last failure comes after every section.
    dir.write("build.inf3", buildText("<component name='a' description='A'>" + test::packageElement("a") +
                                          "</component><updates updates_dir='u'>" + test::packageElement("u") +
                                          "</updates><ports/>",
                                      "os_name='FreeBSD' os_vendor='FreeBSD' os_version='8' os_arch='amd64' "
                                      "environment='' build_dir='d'"));
    EXPECT_NE(test::failureOf([&] { BuildInfFile inf(dir.file("build.inf3"), "d.inf3"); }), "no failure");
}

TEST_F(BuildInfFileTest, InstallerCheckSeesTheRootBeforeItsNameIsChecked)
{
    struct NeedUpgrade {};
    std::string seen;
    cataloguehooks::requiredInstallerCheck().install([&](const TiXmlElement& root) {
        seen = root.ValueStr();
        throw NeedUpgrade();
    });
    dir.write("build.inf3", "<product/>");
    EXPECT_THROW(BuildInfFile(dir.file("build.inf3"), "d.inf3"), NeedUpgrade);
    cataloguehooks::requiredInstallerCheck().install(nullptr);
    EXPECT_EQ(seen, "product");
}

} // namespace
