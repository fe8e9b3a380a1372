// The demo catalogue bundled under demo/ reads as the end-to-end tests and the
// demo command expect it: two releases for Debian 12, each build pinning its
// own package versions, with the installation types, actions, checker,
// parameters and micro-update list they use. Runs without root, so a broken
// descriptor shows up even where the throwaway-root tests skip.
#include <string>
#include <vector>

#include <boost/filesystem.hpp>
#include <gtest/gtest.h>

#include "catalogue/build.h"
#include "catalogue/build_inf_text.h"
#include "catalogue/catalogue_fixture.h"
#include "catalogue/release.h"
#include "common/messages.h"
#include "packages/package.h"
#include "support/temp_dir.h"
#include "system/file_fetcher.h"

namespace {

const std::string demoDir = std::string(PROJECT_SOURCE_DIR) + "/demo/catalogue";

std::vector<std::string> componentNames(const BuildInfFile& inf)
{
    std::vector<std::string> names;
    for (const auto& c : inf._components)
        names.push_back(c->name);
    return names;
}

const BuildInfFile::component_t& component(const BuildInfFile& inf, const std::string& name)
{
    for (const auto& c : inf._components)
        if (c->name == name)
            return *c;
    throw std::runtime_error("no component " + name);
}

TEST(DemoCatalogue, OffersTwoReleasesForDebian12)
{
    Messages::setLocale("en_US");
    test::TempDir target;
    FileFetcher fetcher(demoDir + "/", target.path());
    test::LoadedCatalogue catalogue(new BuildManager(fetcher, "", Opsys("Linux", "Debian", "12.11", "x86_64", "")),
                                    test::CatalogueDeleter{});
    std::vector<std::string> ids;
    for (const boost::shared_ptr<Release>& release : catalogue->_releases) {
        ids.push_back(release->_id);
        ASSERT_EQ(1u, release->_builds.size()) << release->_id;
    }
    EXPECT_EQ((std::vector<std::string>{"plumwick-1.0", "plumwick-2.0"}), ids);
    const Release& newer = *catalogue->findRelease("plumwick-2.0");
    const boost::shared_ptr<Build> build = *newer._builds.begin();
    EXPECT_EQ("plumwick/debian12-2.0.inf3", build->_config);
    EXPECT_EQ((std::vector<std::string>{"plumwick/patches-2.0.xml"}), build->_patches);
    EXPECT_TRUE(boost::filesystem::exists(demoDir + "/plumwick/patches-2.0.xml"));
}

TEST(DemoCatalogue, EachBuildPinsItsReleasesPackagesAndCarriesWhatTheDemoShows)
{
    Messages::setLocale("en_US");
    for (const std::string version : {"1.0", "2.0"}) {
        SCOPED_TRACE(version);
        const test::InfPtr inf(new BuildInfFile(demoDir + "/plumwick/debian12-" + version + ".inf3", "debian12.inf3"));
        EXPECT_EQ("plumwick-" + version, inf->_release_id);
        EXPECT_EQ("repo bookworm-plumwick-" + version + " main", inf->_apt_source);
        EXPECT_EQ("bookworm", inf->_os_release_name);
        EXPECT_EQ((std::vector<std::string>{"base", "web", "mail"}), componentNames(*inf));
        for (const auto& c : inf->_components) {
            ASSERT_EQ(1u, c->packages.size()) << c->name;
            const Package& package = *c->packages.front();
            EXPECT_EQ("plumwick-" + (c->name == "base" ? std::string("core") : c->name),
                      std::string(package.getName()));
            EXPECT_EQ(version + "-1", package.getVersion().toString()) << c->name;
            EXPECT_EQ(std::string(package.getName()) + "_" + version + "-1_all.deb", package.getFileName());
        }
        ASSERT_EQ(2u, inf->_insttypes.size());
        EXPECT_EQ("typical", inf->_insttypes[0].name);
        EXPECT_EQ((std::vector<std::string>{"base", "web"}), inf->_insttypes[0].components);
        EXPECT_TRUE(component(*inf, "base").settings);
        EXPECT_TRUE(component(*inf, "base").bootstrapper);
        EXPECT_TRUE(component(*inf, "web").bootstrapper);
        const auto& checks = component(*inf, "web").examine;
        ASSERT_EQ(2u, checks.size());
        EXPECT_EQ("pre_install", checks[0].scope);
        EXPECT_EQ("checks/examine-web.sh", checks[0].script);
        EXPECT_TRUE(boost::filesystem::exists(demoDir + "/plumwick/" + checks[0].script));
    }
}

} // namespace
