#include <fstream>
#include <string>

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include "catalogue/catalogue_fixture.h"
#include "catalogue/product.h"
#include "catalogue/release.h"
#include "components/component_manager.h"
#include "microupdates/micro_update_manager.h"
#include "microupdates/mu_installed_db.h"
#include "reporters/micro_update_release_patches.h"
#include "reporters/releases_reporter.h"
#include "report_fixture.h"
#include "support/temp_dir.h"

namespace {

// The releases report over a real manager and database: an installed panel
// 12.0 with patch 3 recorded and patches 4 and 5 published.
class MicroUpdateReleasePatchesTest : public ::testing::Test {
protected:
    MicroUpdateReleasePatchesTest()
    {
        // The manager flushes the process-wide database when it goes: keep it here.
        static test::TempDir processDb;
        MUInstalledDB::setInstancePaths({processDb.file("microupdates.xml"), processDb.file("installed-patches")});

        std::ofstream(dir.file("microupdates.xml").c_str())
            << "<patches><product id='panel' version='12.0' installed-at='20130120T100000'>"
               "<patch version='3' timestamp='1' installed-at='20130305T081502'/></product></patches>";
        db.reset(new MUInstalledDB(MUInstalledDB::Paths{dir.file("microupdates.xml"), dir.file("installed-patches")}));

        boost::shared_ptr<Product> product = boost::make_shared<Product>();
        product->_id = "panel";
        boost::shared_ptr<Release> release(new Release(product, "panel-12", "Panel 12", "12.0", "1.0"));
        release->_state = 2;
        release->_installed_version = "12.0";
        release->_update_mode = 4;
        catalogue._releases.push_back(release);
        test::ReportSettings::selectProduct("panel");
        Reporter::xml_output = true;

        // Out of order on purpose: the report lists them by ascending version.
        add("5", "", "", false, false);
        add("4", "1362470102", "bugfix", true, true);
        add("9", "", "", false, false, "11.0"); // another release
    }

    void add(const std::string& version, const std::string& timestamp, const std::string& type, bool security,
             bool forced, const std::string& release = "12.0")
    {
        boost::shared_ptr<MUPatch> patch(new MUPatch("panel", release, version, timestamp, security, forced, type));
        manager.productPatches("panel", release).patches.insert(patch);
    }

    std::string report(const MicroUpdateManager* withManager)
    {
        MicroUpdateReleasePatches patches(withManager, db.get());
        const std::string answer =
            test::print(ReleasesReporter(&catalogue, patches.installed(), patches.available(), 0));
        test::expectWellFormed(answer);
        return answer;
    }

    test::ReportSettings settings;
    test::TempDir dir;
    std::unique_ptr<MUInstalledDB> db;
    test::EmptyCatalogue catalogue;
    ComponentManager components;
    MicroUpdateManager manager{nullptr, &components};
};

TEST_F(MicroUpdateReleasePatchesTest, ListsInstalledAndAvailablePatches)
{
    EXPECT_EQ(report(&manager),
              test::xmlDeclaration + std::string("<quillmate status=\"ok\"><releases>") +
                  "<release id=\"panel-12\" action=\"up2date\" installed_patch=\"3\" "
                  "last_update=\"2013-Mar-05 08:15:02\" available_patch=\"5\">"
                  "<patches><patch version=\"4\" timestamp=\"1362470102\" type=\"bugfix\" security=\"true\" "
                  "forced=\"true\" /><patch version=\"5\" /></patches>"
                  "<description>Panel 12</description><version>12.0</version></release>"
                  "</releases></quillmate>\n");
}

TEST_F(MicroUpdateReleasePatchesTest, WithoutManagerOnlyTheInstalledState)
{
    MicroUpdateReleasePatches patches(nullptr, db.get());
    EXPECT_EQ(patches.available(), nullptr);
    EXPECT_EQ(report(nullptr),
              test::xmlDeclaration + std::string("<quillmate status=\"ok\"><releases>") +
                  "<release id=\"panel-12\" action=\"up2date\" installed_patch=\"3\" "
                  "last_update=\"2013-Mar-05 08:15:02\">"
                  "<description>Panel 12</description><version>12.0</version></release>"
                  "</releases></quillmate>\n");
}

TEST_F(MicroUpdateReleasePatchesTest, DriversHandTheManagerItself)
{
    // The process-wide database knows nothing of the panel: only available patches.
    const std::string release = "<release id=\"panel-12\" action=\"up2date\" available_patch=\"5\">"
                                "<patches><patch version=\"4\" timestamp=\"1362470102\" type=\"bugfix\" "
                                "security=\"true\" forced=\"true\" /><patch version=\"5\" /></patches>"
                                "<description>Panel 12</description><version>12.0</version></release>";
    EXPECT_EQ(test::print(ReleasesReporter(&catalogue, &manager, ReleasesReporter::MODE_LIST)),
              test::xmlDeclaration + std::string("<quillmate status=\"ok\"><releases>") + release +
                  "</releases></quillmate>\n");
    const std::string bare = "<release id=\"panel-12\" action=\"up2date\"><description>Panel 12</description>"
                             "<version>12.0</version></release>";
    EXPECT_EQ(test::print(ReleasesReporter(&catalogue, nullptr, ReleasesReporter::MODE_LIST)),
              test::xmlDeclaration + std::string("<quillmate status=\"ok\"><releases>") + bare +
                  "</releases></quillmate>\n");
}

} // namespace
