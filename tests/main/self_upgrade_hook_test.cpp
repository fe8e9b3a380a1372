#include <gtest/gtest.h>
#include <tinyxml.h>

#include "catalogue/catalogue_hooks.h"
#include "main/upward_hooks.h"
#include "run/self_upgrade.h"
#include "run/self_upgrade_record.h"

namespace {

TEST(SelfUpgradeHookTest, CatalogueRequirementsReachTheSelfUpgrade)
{
    TiXmlDocument document;
    document.Parse("<vendors><required_installer version='99.0' md5='0123'/></vendors>");
    cataloguehooks::requiredInstallerCheck().install(nullptr);
    EXPECT_NO_THROW(cataloguehooks::requiredInstallerCheck()(*document.RootElement()));

    installUpwardHooks();
    EXPECT_THROW(cataloguehooks::requiredInstallerCheck()(*document.RootElement()), SelfUpgrade::NeedSelfUpgrade);
    EXPECT_EQ(SelfUpgrade::requiredInstaller().md5, "0123");

    cataloguehooks::requiredInstallerCheck().install(nullptr);
    cataloguehooks::stdProductVersion().install(nullptr);
    cataloguehooks::substituteVariables().install(nullptr);
    SelfUpgrade::requiredInstaller() = SelfUpgrade::RequiredInstaller();
}

} // namespace
