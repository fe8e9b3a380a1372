#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <tinyxml.h>

#include "common/error.h"
#include "run/self_upgrade.h"
#include "run/self_upgrade_fixture.h"
#include "run/self_upgrade_record.h"
#include "support/log_capture.h"
#include "system/opsys.h"

namespace {

using ::testing::HasSubstr;
using SelfUpgrade::NeedSelfUpgrade;
using SelfUpgrade::RequiredInstaller;
using SelfUpgrade::requiredInstaller;

class RequirementTest : public test::SelfUpgradeTest {
protected:
    // Checks the root element of `xml`; true when an upgrade was requested.
    bool check(const std::string& xml)
    {
        TiXmlDocument document;
        document.Parse(xml.c_str());
        if (!document.RootElement())
            throw std::runtime_error("bad test XML");
        try {
            SelfUpgrade::check_required_QM_version(*document.RootElement());
        } catch (const NeedSelfUpgrade&) {
            return true;
        }
        return false;
    }
};

TEST_F(RequirementTest, AnOlderOrEqualRequirementIsRecordedWithItsDefaults)
{
    for (const char* version : {"3.14.0", "3.13.9", "1"}) {
        EXPECT_FALSE(check(std::string("<product><required_quillmate version='") + version + "'/></product>"))
            << version;
        EXPECT_EQ(requiredInstaller().version, version);
        EXPECT_EQ(requiredInstaller().binaryDirectory, "Brimcore_Installer");
        EXPECT_EQ(requiredInstaller().binaryName, SelfUpgrade::getBinaryName());
        EXPECT_EQ(requiredInstaller().md5, "");
    }
}

TEST_F(RequirementTest, ANewerRequirementAsksForAnUpgradeUnderEitherName)
{
    for (const char* name : {"required_quillmate", "required_installer"}) {
        EXPECT_TRUE(check(std::string("<vendors><") + name +
                          " version='3.14.1' binary_directory='bin' binary_name='qm' md5='abc'/></vendors>"))
            << name;
        EXPECT_EQ(requiredInstaller().version, "3.14.1");
        EXPECT_EQ(requiredInstaller().binaryDirectory, "bin");
        EXPECT_EQ(requiredInstaller().binaryName, "qm");
        EXPECT_EQ(requiredInstaller().md5, "abc");
    }
}

TEST_F(RequirementTest, TheOldNameWinsWhenBothArePresent)
{
    EXPECT_FALSE(check("<build><required_installer version='99'/><required_quillmate version='1.0'/>"
                       "<required_quillmate version='98'/></build>"));
    EXPECT_EQ(requiredInstaller().version, "1.0");
    // Only direct children of the root count.
    EXPECT_FALSE(check("<build><x><required_installer version='99'/></x></build>"));
    EXPECT_EQ(requiredInstaller().version, "1.0");
}

TEST_F(RequirementTest, AnEmptyOrMissingVersionClearsOnlyTheVersion)
{
    for (const char* element : {"<required_installer version='' binary_name='other'/>",
                                "<required_installer binary_directory='elsewhere'/>"}) {
        check("<p><required_installer version='1.0' binary_directory='d' binary_name='n' md5='m'/></p>");
        EXPECT_FALSE(check(std::string("<p>") + element + "</p>")) << element;
        EXPECT_EQ(requiredInstaller().version, "");
        EXPECT_EQ(requiredInstaller().binaryDirectory, "d");
        EXPECT_EQ(requiredInstaller().binaryName, "n");
        EXPECT_EQ(requiredInstaller().md5, "m");
    }
    // A document without the element leaves the record alone.
    check("<p><required_installer version='2.0' binary_name='n2'/></p>");
    check("<p/>");
    EXPECT_EQ(requiredInstaller().version, "2.0");
    EXPECT_EQ(requiredInstaller().binaryName, "n2");
}

TEST_F(RequirementTest, DisabledSelfUpgradeOnlyWarns)
{
    Options::instance().selfUpgrade = false;
    test::LogCapture log(1);
    EXPECT_FALSE(check("<p><required_quillmate version='4.0'/></p>"));
    EXPECT_EQ(log.text(), "Current quillmate version '3.14.0', required = '4.0', but won't upgrade self due "
                          "--disable-self-upgrade\n");
}

TEST(SelfUpgradeBinaryName, FollowsTheSystemsCompatibleLine)
{
    const struct {
        Opsys system;
        const char* name;
    } cases[] = {
        {Opsys("Linux", "CentOS", "5.8", "i686", ""), "brimcore_installer_CentOS_5_i386"},
        {Opsys("Linux", "Debian", "6.0.5", "x86_64", ""), "brimcore_installer_Debian_6.0_x86_64"},
        {Opsys("Linux", "Ubuntu", "12.04", "i586", ""), "brimcore_installer_Ubuntu_12.04_i386"},
        {Opsys("Linux", "CloudLinux", "6", "i486", ""), "brimcore_installer_CloudLinux_6_i386"},
        {Opsys("Linux", "RedHat", "el5.8", "x86_64", ""), "brimcore_installer_RedHat_el5_x86_64"},
        {Opsys("Linux", "SuSE", "11.3.1", "x86_64", ""), "brimcore_installer_SuSE_11.3.1_x86_64"},
        {Opsys("FreeBSD", "Debian", "8.2.1", "amd64", ""), "brimcore_installer_Debian_8.2.1_amd64"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SelfUpgrade::getBinaryName(c.system), c.name) << c.system;
}

} // namespace
