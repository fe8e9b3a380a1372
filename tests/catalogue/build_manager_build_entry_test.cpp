// A build descriptor given as the source. Switched on once the build
// descriptor reader is in place.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "catalogue/build.h"
#include "catalogue/build_manager.h"
#include "catalogue/product.h"
#include "catalogue/release.h"
#include "catalogue_fixture.h"

namespace {

// A descriptor needs one component that is kept, which takes a key package.
const std::string component =
    "<component name=\"base\" description=\"Base\"><keypackages><keypackage name=\"base\"/></keypackages></component>";

std::string buildDescriptor(const std::string& productId, const std::string& os, const std::string& product)
{
    return "<build " + os + " environment=\"\" build_dir=\"dist\" deprecated=\"true\" os_release_name=\"Final\">" +
           "<product id=\"" + productId + "\">" + product +
           "<release id=\"r1\" name=\"Release 1\" version=\"10.4\" upgrade_allowed_from=\"9.0\"/></product>" +
           component + "</build>";
}

const std::string centos = "os_name=\"Linux\" os_vendor=\"CentOS\" os_version=\"5\" os_arch=\"x86_64\"";
const std::string keys = "<keypackages><keypackage>core</keypackage><upgrade_code>U</upgrade_code>"
                         "<product_code>P</product_code></keypackages><keypackages/>";

TEST(BuildManagerBuildEntry, OneProductReleaseAndBuild)
{
    test::CatalogueSource source;
    source.write("build.xml", buildDescriptor("lumbrel", centos, keys));
    const test::LoadedCatalogue manager = source.load("build.xml");

    ASSERT_EQ(manager->_releases.size(), 1u);
    const Release& release = *manager->_releases[0];
    EXPECT_EQ(release._id, "r1");
    EXPECT_EQ(release._name, "Release 1");
    EXPECT_EQ(release._version.toString(), "10.4");
    EXPECT_EQ(release._upgrade_allowed_from.toString(), "9.0");
    const Product& product = *release._product;
    EXPECT_EQ(product._id, "lumbrel");
    EXPECT_EQ(product._name, "Lumbrel");
    EXPECT_EQ(product._keypackages, (std::vector<std::vector<std::string> >{{"core"}, {}}));
    EXPECT_EQ(product._upgrade_codes, std::vector<std::string>{"U"});
    EXPECT_EQ(product._product_codes, std::vector<std::string>{"P"});
    EXPECT_TRUE(product._incompatible_with.empty() && product._active_icon.empty());
    ASSERT_EQ(release._builds.size(), 1u);
    const Build& build = **release._builds.begin();
    EXPECT_EQ(build._parent.get(), &release);
    EXPECT_EQ(build._config, "build.xml");
    EXPECT_EQ(build._product_dir, "");
    EXPECT_EQ(build._os_release_name, "Final");
    EXPECT_TRUE(build._deprecated);
    EXPECT_FALSE(build._inf);
    EXPECT_TRUE(manager->_addons.empty());
}

TEST(BuildManagerBuildEntry, ProductNames)
{
    struct Case {
        const char* id;
        const char* name;
    } cases[] = {{"orvane", "Orvane"}, {"lumbrel", "Lumbrel"}, {"vav", "VAV"}, {"VAV", "VAV"}, {"Vav", "Vav"},
                 {"other", "other"}};
    for (const Case& c : cases) {
        test::CatalogueSource source;
        source.write("build.xml", buildDescriptor(c.id, centos, keys));
        EXPECT_EQ(source.load("build.xml")->_releases[0]->_product->_name, c.name) << c.id;
    }
}

TEST(BuildManagerBuildEntry, SeveralOperatingSystems)
{
    struct Case {
        const char* os;
        const char* vendor;
        const char* arch;
    } cases[] = {
        {"os_name=\"Linux\" os_vendor=\"Debian\" os_version=\"4.0\" os_arch=\"i386\"", "Debian", "i386"},
        {"os_name=\"FreeBSD\" os_vendor=\"FreeBSD\" os_version=\"6.2\" os_arch=\"amd64\"", "FreeBSD", "amd64"},
        {"os_name=\"Linux\" os_vendor=\"Ubuntu\" os_version=\"8.04\" os_arch=\"x86_64\"", "Ubuntu", "x86_64"},
    };
    for (const Case& c : cases) {
        test::CatalogueSource source;
        source.write("sub/build.xml", buildDescriptor("orvane", c.os, keys));
        const test::LoadedCatalogue manager = source.load("sub/build.xml");
        const Build& build = **manager->_releases[0]->_builds.begin();
        EXPECT_EQ(build._os_vendor, c.vendor);
        EXPECT_EQ(build._os_arch, c.arch);
        EXPECT_EQ(build._config, "build.xml");
    }
}

TEST(BuildManagerBuildEntry, WithoutKeyPackagesIsAccepted)
{
    test::CatalogueSource source;
    source.write("build_1.xml", "<build_1 " + centos + " environment=\"\" build_dir=\"d\"><product id=\"x\">"
                                "<release id=\"r\" name=\"n\" version=\"1.0\" upgrade_allowed_from=\"1.0\"/>"
                                "</product>" + component + "</build_1>");
    const test::LoadedCatalogue manager = source.load("build_1.xml");
    ASSERT_EQ(manager->_releases.size(), 1u);
    EXPECT_TRUE(manager->_releases[0]->_product->_keypackages.empty());
}

} // namespace
