#include <string>

#include <gtest/gtest.h>

#include "catalogue/catalogue_hooks.h"
#include "common/messages.h"
#include "main/upward_hooks.h"
#include "sources/std_version_test.h"

namespace {

TEST(UpwardHooksTest, CatalogueAsksTheStandardProductsSourceForInstalledVersions)
{
    test::StdVersionFiles files;
    files.writeOrvane("10.4.4 w2 w3 45\n");
    files.writeLumbrel("4.5.0 build 7\n");
    cataloguehooks::stdProductVersion().install(nullptr);
    EXPECT_EQ(cataloguehooks::stdProductVersion()("orvane", "Linux"), "");

    installUpwardHooks();
    EXPECT_EQ(cataloguehooks::stdProductVersion()("orvane", "Linux"), "10.4.4");
    EXPECT_EQ(cataloguehooks::stdProductVersion()("lumbrel", "Linux"), "4.5.0");
    EXPECT_EQ(cataloguehooks::stdProductVersion()("orvane", "FreeBSD"), "");

    cataloguehooks::stdProductVersion().install(nullptr);
}

TEST(UpwardHooksTest, CatalogueExpandsTheParametersBuiltInVariables)
{
    cataloguehooks::substituteVariables().install(nullptr);
    Messages::setLocale("de_DE");
    EXPECT_EQ("http://host/[LOCALE]/notes", cataloguehooks::substituteVariables()("http://host/[LOCALE]/notes"));

    installUpwardHooks();
    EXPECT_EQ("http://host/de-DE/notes", cataloguehooks::substituteVariables()("http://host/[LOCALE]/notes"));
    EXPECT_EQ("[home]/[x", cataloguehooks::substituteVariables()("[home]/[x"));

    cataloguehooks::substituteVariables().install(nullptr);
    cataloguehooks::stdProductVersion().install(nullptr);
    Messages::setLocale("en_US");
}

} // namespace
