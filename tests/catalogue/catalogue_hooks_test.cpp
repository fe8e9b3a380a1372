#include "catalogue/catalogue_hooks.h"

#include <gtest/gtest.h>

#include <tinyxml.h>

// Without the program frame the catalogue works on its own: nothing is required,
// texts stay as they are, no standard product is installed.
TEST(CatalogueHooksTest, FallbacksLeaveTheCatalogueOnItsOwn)
{
    TiXmlElement root("products");
    EXPECT_NO_THROW(cataloguehooks::requiredInstallerCheck()(root));
    EXPECT_EQ("http://host/[LOCALE]/notes", cataloguehooks::substituteVariables()("http://host/[LOCALE]/notes"));
    EXPECT_EQ("", cataloguehooks::stdProductVersion()("orvane", "FreeBSD"));
}

TEST(CatalogueHooksTest, TheInstalledCheckSeesTheRootAndMayStopTheReader)
{
    std::string seen;
    cataloguehooks::requiredInstallerCheck().install([&](const TiXmlElement& root) {
        seen = root.ValueStr();
        throw std::runtime_error("newer installer needed");
    });
    TiXmlElement root("products");
    EXPECT_THROW(cataloguehooks::requiredInstallerCheck()(root), std::runtime_error);
    cataloguehooks::requiredInstallerCheck().install(nullptr);
    EXPECT_EQ("products", seen);
}
