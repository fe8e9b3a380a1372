#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "catalogue/build_inf_file.h"
#include "catalogue/build_inf_text.h"
#include "common/messages.h"
#include "support/failure.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

namespace {

using test::baseComponent;
using test::buildText;
using test::packageElement;
using test::readBuild;

typedef std::vector<std::string> names;

const std::string freebsd =
    "os_name='FreeBSD' os_vendor='FreeBSD' os_version='8.1' os_arch='amd64' environment='' build_dir='d'";

class BuildInfSectionsTest : public ::testing::Test {
protected:
    void SetUp() override { Messages::setLocale("en_US"); }

    test::InfPtr read(const std::string& sections, const std::string& attrs = test::centosAttrs())
    {
        return readBuild(dir, buildText(baseComponent() + sections, attrs));
    }

    test::TempDir dir;
};

TEST_F(BuildInfSectionsTest, InstallationTypesInDocumentOrder)
{
    const test::InfPtr inf = read("<installation_types><type name='Typical' description='Most'>"
                                  "<component>base</component><component>web</component></type>"
                                  "<type><component>base</component></type></installation_types>"
                                  "<installation_types><type name='ignored'><component>x</component></type>"
                                  "</installation_types>");
    ASSERT_EQ(inf->_insttypes.size(), 2u);
    EXPECT_EQ(inf->_insttypes[0].name, "Typical");
    EXPECT_EQ(inf->_insttypes[0].description, "Most");
    EXPECT_EQ(inf->_insttypes[0].components, (names{"base", "web"}));
    EXPECT_EQ(inf->_insttypes[1].name, "");
    EXPECT_EQ(inf->_insttypes[1].components, (names{"base"}));
}

TEST_F(BuildInfSectionsTest, GroupsNestWithDefaultsAndSwitchRules)
{
    const test::InfPtr inf = read(
        "<component_groups>"
        "<group name='mail' description='Mail' type='radio'>"
        "<component name='a' default='true'/><component name='b' default='yes'/><component name='c' default='true'/>"
        "<switch_rules><allow from='a' to='b'/><allow to='c'/></switch_rules><switch_rules><allow from='x'/>"
        "</switch_rules>"
        "<group name='inner' type='Radio'><component name='d'/><switch_rules/>"
        "<group name='deepest'/></group>"
        "</group>"
        "<group name='plain'/>"
        "</component_groups>");
    ASSERT_EQ(inf->_groups.size(), 2u);
    const BuildInfFile::group_t& mail = inf->_groups[0];
    EXPECT_EQ(mail.name, "mail");
    EXPECT_EQ(mail.description, "Mail");
    EXPECT_TRUE(mail.radio);
    EXPECT_EQ(mail.components, (names{"a", "b", "c"}));
    EXPECT_EQ(mail.default_choice, "c");
    EXPECT_TRUE(mail.switch_rules);
    EXPECT_EQ(mail.allow, (std::vector<std::pair<std::string, std::string> >{{"a", "b"}, {"", "c"}}));
    ASSERT_EQ(mail.groups.size(), 1u);
    const BuildInfFile::group_t& inner = mail.groups[0];
    EXPECT_FALSE(inner.radio);
    EXPECT_TRUE(inner.switch_rules);
    EXPECT_TRUE(inner.allow.empty());
    EXPECT_EQ(inner.default_choice, "");
    ASSERT_EQ(inner.groups.size(), 1u);
    EXPECT_EQ(inner.groups[0].name, "deepest");
    EXPECT_FALSE(inf->_groups[1].switch_rules);
    EXPECT_TRUE(inf->_groups[1].groups.empty());
}

TEST_F(BuildInfSectionsTest, GroupBelowAComponentIsNotRead)
{
    const test::InfPtr inf =
        read("<component_groups><group name='g'><component name='a'><group name='hidden'/></component></group>"
             "</component_groups>");
    ASSERT_EQ(inf->_groups.size(), 1u);
    EXPECT_TRUE(inf->_groups[0].groups.empty());
}

TEST_F(BuildInfSectionsTest, DiskSpaceIsKilobytesIn64Bits)
{
    const test::InfPtr inf = read("<diskspace><directory_use path='/usr' value='250M'/>"
                                  "<directory_use path='/var' value='1M'/><directory_use path='/var' value='3'/>"
                                  "<directory_use path='/opt' value='3000000M'/>"
                                  "<directory_use path='/srv' value='0M'/>"
                                  "<directory_use path='/max' value='9007199254740991M'/></diskspace>");
    const std::map<std::string, std::int64_t> expected = {{"/usr", 256000},
                                                          {"/var", 3072},
                                                          {"/opt", 3072000000LL},
                                                          {"/srv", 0},
                                                          {"/max", 9223372036854774784LL}};
    EXPECT_EQ(inf->_diskspace, expected);
}

TEST_F(BuildInfSectionsTest, DiskSpaceValueThatIsNoNumberIsRefused)
{
    const std::string path = dir.file("build.inf3");
    const char* const values[] = {"", "M", "-5M", "+5M", " 5M", "lots", "9007199254740992M",
                                  "99999999999999999999999M"};
    for (const char* value : values) {
        SCOPED_TRACE(value);
        dir.write("build.inf3", buildText(baseComponent() + "\n<diskspace>\n<directory_use path='/' value='" +
                                          value + "'/></diskspace>"));
        error err;
        EXPECT_EQ(test::failureOf([&] { BuildInfFile inf(path, "d.inf3"); }, &err),
                  "The disk space value '" + std::string(value) +
                      "' in d.inf3 (line 5) is not a non-negative number of megabytes within range. Error while "
                      "parse " +
                      path + "\n");
        EXPECT_EQ(err.getClass(), error::e_repository);
        EXPECT_EQ(err.getReportCode(), error::r_none);
        EXPECT_EQ(err.getState(), error::s_stable);
        EXPECT_EQ(err.getSupport(), error::su_need);
    }
}

TEST_F(BuildInfSectionsTest, UpdatesHoldPackagesAndPortOptions)
{
    const test::InfPtr inf =
        read("<updates updates_dir='updates' headers_file='uh.gz'>" + packageElement("u1") +
             "<package name='www/apache'><option name='SSL' value='on'/><option name='SSL' value='off'/>"
             "<option name='IPV6' value='on'/></package>" +
             packageElement("u2") + "<package name='www/apache'><option name='X' value='1'/></package></updates>"
             "<thirdparty thirdparty_dir='tp' headers_file='th.gz'>" + packageElement("t1") + "</thirdparty>");
    EXPECT_EQ(inf->_updates_dir, "updates");
    EXPECT_EQ(inf->_updates_headers_file, "uh.gz");
    ASSERT_EQ(inf->_update_packages.size(), 2u);
    EXPECT_EQ(inf->_update_packages[1]->getFileName(), "u2-1.0-1.x86_64.rpm");
    EXPECT_EQ(inf->_update_packages[0]->getType(), 'u');
    EXPECT_EQ(inf->_update_port_options,
              (std::map<std::string, BuildInfFile::options_t>{{"www/apache", {{"X", "1"}}}}));
    EXPECT_EQ(inf->_thirdparty_dir, "tp");
    EXPECT_EQ(inf->_thirdparty_headers_file, "th.gz");
    ASSERT_EQ(inf->_thirdparty_packages.size(), 1u);
    EXPECT_EQ(inf->_thirdparty_packages[0]->getType(), 't');

    const test::InfPtr options = read("<updates updates_dir='u'><package name='www/a'><option name='SSL' value='on'/>"
                                      "<option name='SSL' value='off'/><option name='V6' value='on'/></package>"
                                      "</updates>");
    EXPECT_TRUE(options->_update_packages.empty());
    EXPECT_EQ(options->_update_port_options.at("www/a"), (BuildInfFile::options_t{{"SSL", "off"}, {"V6", "on"}}));
}

TEST_F(BuildInfSectionsTest, NameLists)
{
    const test::InfPtr inf =
        read("<removable_packages><package name='r1'/><package name='r2'/></removable_packages>"
             "<force_remove_packages><package name='f1'/><package/></force_remove_packages>"
             "<preferred_packages><package name='p1'/></preferred_packages>"
             "<preferred_packages><package name='ignored'/></preferred_packages>");
    EXPECT_EQ(inf->_removable_packages, (names{"r1", "r2"}));
    EXPECT_EQ(inf->_force_remove_packages, (names{"f1", ""}));
    EXPECT_EQ(inf->_preferred_packages, (names{"p1"}));
}

TEST_F(BuildInfSectionsTest, PortsAreReadForFreeBsdOnly)
{
    struct Case {
        const char* name;
        std::string attrs;
        std::string sections;
        std::string date;
        names archives;
        std::string log;
    };
    const std::string ports =
        "<ports freebsd-ports-date='2010-05-01'><archive filename='a.tgz'/><archive/><archive filename='b.tgz'/>"
        "</ports><ports><archive filename='ignored'/></ports>";
    const Case cases[] = {
        {"ports element", freebsd, ports, "2010-05-01", {"a.tgz", "", "b.tgz"}, ""},
        {"ports_file wins", freebsd + " ports_file='old.tgz'", ports, "", {"old.tgz"},
         "Warning: deprecated attribute in build tag: 'ports_file'\n"},
        {"empty ports_file", freebsd + " ports_file=''", ports, "2010-05-01", {"a.tgz", "", "b.tgz"}, ""},
        {"neither", freebsd, "", "", {}, ""},
        {"not FreeBSD", test::centosAttrs() + " ports_file='old.tgz'", ports, "", {}, ""},
        {"vendor, not name", "os_name='FreeBSD' os_vendor='freebsd' os_version='8' os_arch='' environment='' "
                             "build_dir='d'", "<ports/>", "", {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::LogCapture log(2);
        const test::InfPtr inf = read(c.sections + "<diskspace/><updates updates_dir='u'/>"
                                                   "<thirdparty thirdparty_dir='t'/><removable_packages/>"
                                                   "<force_remove_packages/><preferred_packages/>"
                                                   "<product><release/></product>",
                                      c.attrs);
        EXPECT_EQ(inf->_ports_date, c.date);
        EXPECT_EQ(inf->_ports_archives, c.archives);
        EXPECT_EQ(log.text(), c.log);
    }
}

} // namespace
