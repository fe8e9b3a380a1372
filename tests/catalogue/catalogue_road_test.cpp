#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "catalogue/build_selection.h"
#include "catalogue/catalogue_fixture.h"
#include "catalogue/release_fixture.h"
#include "catalogue/releases_compatibility_checker.h"
#include "common/options.h"

// The catalogue road of a run over one fixture source: load, fitness against
// what is installed, the release filters, selection and the compatibility
// check, as the release listings see the result.

namespace {

using test::entryXml;
using test::listXml;
using test::vendorXml;

std::string build(const std::string& vendor, const std::string& version, const std::string& config)
{
    return test::buildXml(config, vendor, version);
}

// panel: 1.0 (stable), 2.0 (stable, release), 3.0 (release), 4.0 (current,
// Debian only); sites names legacy as incompatible; legacy is installed.
struct RoadSource : test::CatalogueSource {
    RoadSource()
    {
        write("products.inf3",
              listXml(vendorXml(entryXml("product", "panel", "panel/product.inf3") +
                                entryXml("product", "sites", "sites/product.inf3",
                                         "<incompatible_with prod_id=\"legacy\"/>")) +
                      vendorXml(entryXml("product", "legacy", "legacy/product.inf3"))));
        write("panel/product.inf3",
              "<product id=\"panel\"><keypackages><keypackage>panel-core</keypackage></keypackages>" +
                  rel("p1", "1.0", "stable", build("CentOS", "5", "c5.inf3")) +
                  rel("p2", "2.0", "stable,release", build("CentOS", "5", "c5.inf3") + build("Debian", "12", "d.inf3")) +
                  rel("p3", "3.0", "release",
                      build("CentOS", "5", "c5.inf3") +
                          "<compatibility_info><best_with product_id=\"sites\"><version>7.0</version>"
                          "</best_with></compatibility_info>") +
                  rel("p4", "4.0", "current", build("Debian", "12", "d.inf3")) + "</product>");
        write("sites/product.inf3", "<product id=\"sites\"><keypackages><keypackage>sites-core</keypackage>"
                                    "</keypackages>" +
                                        rel("s1", "6.0", "", build("CentOS", "5", "s.inf3")) + "</product>");
        write("legacy/product.inf3", "<product id=\"legacy\"><keypackages><keypackage>legacy-core</keypackage>"
                                     "</keypackages>" +
                                         rel("l1", "1.0", "", build("CentOS", "5", "l.inf3")) + "</product>");
    }

    static std::string rel(const std::string& id, const std::string& version, const std::string& tags,
                           const std::string& body)
    {
        return "<release id=\"" + id + "\" name=\"" + id + " name\" version=\"" + version +
               "\" upgrade_allowed_from=\"1.0\"" + (tags.empty() ? "" : " tags=\"" + tags + "\"") + ">" + body +
               "</release>";
    }
};

std::vector<std::string> ids(const BuildManager& catalogue)
{
    std::vector<std::string> out;
    for (const boost::shared_ptr<Release>& release : catalogue._releases)
        out.push_back(release->_id);
    return out;
}

// What a release listing shows of each release: id, action word, branch.
std::vector<std::string> listing(const BuildManager& catalogue)
{
    std::vector<std::string> out;
    for (const boost::shared_ptr<Release>& release : catalogue._releases) {
        if (!release->isFit())
            out.push_back(release->_id + " -");
        else
            out.push_back(release->_id + " " + release->getReportActionName() + " " + release->getBranchText());
    }
    return out;
}

struct CatalogueRoad : ::testing::Test {
    CatalogueRoad()
    {
        installed.install("panel-core", "2.0-1");
        installed.install("legacy-core", "1.0-3");
    }
    RoadSource source;
    test::InstalledPackages installed;
    test::SavedTierOptions savedOptions;
};

TEST_F(CatalogueRoad, ShowAllReleasesListsEveryReleaseWithItsState)
{
    test::LoadedCatalogue catalogue = source.load("");
    catalogue->checkFitness(installed.repository, test::centos5());
    catalogue->cropReleasesByTags({}, {});

    EXPECT_EQ((std::vector<std::string>{"p1 -", "p2 up2date currently installed", "p3 update release", "p4 -",
                                        "s1 install stable", "l1 up2date currently installed"}),
              listing(*catalogue));
    EXPECT_EQ("p2", catalogue->getInstalledReleaseId("panel"));
    EXPECT_EQ("2.0", catalogue->getInstalledProductVersion("panel"));
    EXPECT_EQ("2.0", catalogue->getInstalledReleaseVersion("panel"));
    EXPECT_EQ("", catalogue->getInstalledReleaseId("sites"));
    EXPECT_EQ("p4", catalogue->getLatestReleaseId("panel"));
}

TEST_F(CatalogueRoad, ShowReleasesKeepsWhatFitsAndTheRequestedTiers)
{
    Options::instance().releaseTiers = {"stable", "release", "current"};
    test::LoadedCatalogue catalogue = source.load("");
    catalogue->checkFitness(installed.repository, test::centos5());
    catalogue->removeNotActualReleases();
    // p1 is older than what is installed, p4 has no build for this system and
    // sites conflicts with the installed legacy product.
    EXPECT_EQ((std::vector<std::string>{"p2", "p3", "l1"}), ids(*catalogue));

    // p2 takes both the stable and the release tier of its product, so p3
    // stays only because it is named by id.
    catalogue->cropReleasesByTags(Options::instance().releaseTiers, {"p3"});
    EXPECT_EQ((std::vector<std::string>{"p2 up2date currently installed", "p3 update release",
                                        "l1 up2date currently installed"}),
              listing(*catalogue));
    EXPECT_EQ("stable", catalogue->findRelease("p2")->_display_text);
    EXPECT_EQ("", catalogue->findRelease("p3")->_display_text);

    catalogue->cropReleasesByTags(Options::instance().releaseTiers, {});
    EXPECT_EQ((std::vector<std::string>{"p2", "l1"}), ids(*catalogue));
}

TEST_F(CatalogueRoad, TheChosenReleaseGetsItsBuildAndTheCheckSeesTheSelection)
{
    test::LoadedCatalogue catalogue = source.load("");
    catalogue->checkFitness(installed.repository, test::centos5());
    catalogue->selectRelease("panel", "p3");
    catalogue->selectRelease("sites", "s1");
    EXPECT_EQ((std::vector<std::string>{"p3", "s1"}), catalogue->getSelectedReleaseIds());

    boost::shared_ptr<Build> chosen = SelectBestBuild(*catalogue->findRelease("p3"), test::centos5());
    ASSERT_TRUE(chosen);
    EXPECT_EQ("panel/c5.inf3", chosen->_config);

    ReleasesCompatibilityChecker checker(*catalogue);
    catalogue->accept(checker);
    EXPECT_FALSE(checker.isError());
    EXPECT_EQ("\np3 name works better with sites name 7.0, but s1 name was selected", checker.getWarningText());
}

} // namespace
