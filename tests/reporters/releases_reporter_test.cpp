#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <boost/date_time/posix_time/posix_time.hpp>
#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include "catalogue/catalogue_fixture.h"
#include "catalogue/product.h"
#include "catalogue/release.h"
#include "reporters/release_patches.h"
#include "reporters/releases_reporter.h"
#include "report_fixture.h"
#include "support/failure.h"
#include "support/stderr_capture.h"

namespace {

using boost::posix_time::ptime;
using boost::posix_time::time_from_string;

const std::string head = "<quillmate status=\"ok\">";
const std::string tail = "</quillmate>\n";

// The installed-patches database of a test: entries keyed "product version".
class FakeInstalled : public InstalledPatches {
public:
    std::optional<InstalledPatchFacts> latestPatch(const std::string& productId,
                                                   const std::string& releaseVersion) const override
    {
        auto found = latest.find(productId + " " + releaseVersion);
        if (found == latest.end())
            return std::nullopt;
        return found->second;
    }
    ptime installedAt(const std::string& productId, const std::string& releaseVersion) const override
    {
        auto found = entries.find(productId + " " + releaseVersion);
        return found == entries.end() ? ptime(boost::posix_time::not_a_date_time) : found->second;
    }

    std::map<std::string, InstalledPatchFacts> latest;
    std::map<std::string, ptime> entries;
};

class FakeAvailable : public AvailablePatches {
public:
    std::optional<PatchFacts> latestPatch(const std::string& productId,
                                          const std::string& releaseVersion) const override
    {
        const std::vector<PatchFacts> list = getPatches(productId, releaseVersion);
        if (list.empty())
            return std::nullopt;
        return list.back();
    }
    std::vector<PatchFacts> getPatches(const std::string& productId, const std::string& releaseVersion) const override
    {
        auto found = patches.find(productId + " " + releaseVersion);
        return found == patches.end() ? std::vector<PatchFacts>() : found->second;
    }

    std::map<std::string, std::vector<PatchFacts> > patches;
};

class ReleasesReporterTest : public ::testing::Test {
protected:
    // A release whose fitness has been checked: `installed` names the installed
    // version of the product (empty: not installed).
    boost::shared_ptr<Release> add(const std::string& productId, const std::string& id, const std::string& name,
                                   const std::string& version, const std::string& installed = "")
    {
        boost::shared_ptr<Product>& product = products[productId];
        if (!product) {
            product = boost::make_shared<Product>();
            product->_id = productId;
        }
        boost::shared_ptr<Release> release(new Release(product, id, name, version, "1.0"));
        release->_state = 2;
        release->_installed_version = installed;
        release->_update_mode = installed.empty() ? 1 : installed == version ? 4 : 2;
        catalogue._releases.push_back(release);
        return release;
    }

    std::string xml(int mode, const InstalledPatches* db = nullptr, const AvailablePatches* mu = nullptr)
    {
        Reporter::xml_output = true;
        const std::string answer = test::print(ReleasesReporter(&catalogue, db, mu, mode));
        test::expectWellFormed(answer);
        return answer;
    }

    test::ReportSettings settings;
    test::EmptyCatalogue catalogue;
    std::map<std::string, boost::shared_ptr<Product> > products;
};

TEST_F(ReleasesReporterTest, TextListsEveryReleaseWithTheBranchOfVisibleOnes)
{
    add("panel", "panel-12", "Panel 12", "12.0", "12.0");
    boost::shared_ptr<Release> hidden = add("panel", "panel-13", "Panel 13", "13.0", "12.0");
    hidden->_hide_tags = 4 | 0x400; // hidden from the release listings while it has no tags
    add("mail", "mail-2", "Mail", "2.0")->_display_text = "beta";
    add("mail", "mail-3", "", "3.0"); // without a name and without tags

    const std::string expected = "---  prod_id  release_id  (description) (branch) ---\n"
                                 "panel panel-12 (Panel 12) (currently installed)\n"
                                 "panel panel-13 (Panel 13)\n"
                                 "mail mail-2 (Mail) (beta)\n"
                                 "mail mail-3 () (stable)\n";
    for (int mode : {ReleasesReporter::MODE_LIST, ReleasesReporter::MODE_UPDATES}) {
        FakeAvailable none;
        EXPECT_EQ(test::print(ReleasesReporter(&catalogue, nullptr, &none, mode)), expected) << mode;
    }
}

TEST_F(ReleasesReporterTest, EmptyCatalogueAnswersThroughAPlainReport)
{
    struct Case {
        int mode;
        bool xml;
        std::string out;
        std::string err;
    };
    const std::string noUpdates = "There are no updates. You have up-to-date versions of installed components";
    const std::string empty = "There are no suitable product versions";
    const std::vector<Case> cases = {
        {ReleasesReporter::MODE_LIST, false, "\nERROR: " + empty + "\n", ""},
        {ReleasesReporter::MODE_UPDATES, false, "\n" + noUpdates + "\n", ""},
        {ReleasesReporter::MODE_LIST, true,
         std::string(test::xmlDeclaration) + "<quillmate status=\"error\" error_message=\"" + empty + "\" />\n",
         "ERROR: " + empty + "\n"},
        {ReleasesReporter::MODE_UPDATES, true,
         std::string(test::xmlDeclaration) + "<quillmate status=\"ok\" error_message=\"" + noUpdates + "\" />\n", ""},
    };
    for (const Case& c : cases) {
        Reporter::xml_output = c.xml;
        test::StderrCapture err;
        const std::string out = test::print(ReleasesReporter(&catalogue, nullptr, nullptr, c.mode));
        err.restore();
        EXPECT_EQ(out, c.out) << c.mode << c.xml;
        EXPECT_EQ(err.text(), c.err) << c.mode << c.xml;
        if (c.xml)
            test::expectWellFormed(out);
    }
}

TEST_F(ReleasesReporterTest, XmlListOfSelectedProductsWithMicroUpdateState)
{
    test::ReportSettings::selectProduct("panel");
    add("panel", "panel-12", "Panel 12", "12.0", "12.0");
    add("panel", "panel-13", "Panel 13", "13.0", "12.0");
    add("mail", "mail-2", "Mail", "2.0"); // product not selected

    FakeInstalled db;
    db.latest["panel 12.0"] = InstalledPatchFacts{"3", time_from_string("2013-03-05 08:15:02")};
    db.entries["panel 12.0"] = time_from_string("2013-01-20 10:00:00");
    FakeAvailable mu;
    PatchFacts full{"4", "1362470102", "bugfix", true, true};
    PatchFacts bare{"5", "", "", false, false};
    mu.patches["panel 12.0"] = {full, bare};

    EXPECT_EQ(xml(ReleasesReporter::MODE_LIST, &db, &mu),
              test::xmlDeclaration + head +
                  "<releases>"
                  "<release id=\"panel-12\" action=\"up2date\" installed_patch=\"3\" last_update=\"2013-Mar-05 "
                  "08:15:02\" available_patch=\"5\">"
                  "<patches><patch version=\"4\" timestamp=\"1362470102\" type=\"bugfix\" security=\"true\" "
                  "forced=\"true\" /><patch version=\"5\" /></patches>"
                  "<description>Panel 12</description><version>12.0</version></release>"
                  "<release id=\"panel-13\" action=\"update\"><description>Panel 13</description>"
                  "<version>13.0</version></release>"
                  "</releases>" +
                  tail);
}

TEST_F(ReleasesReporterTest, XmlWithoutSelectionIsAnEmptyListing)
{
    add("panel", "panel-12", "Panel 12", "12.0", "12.0");
    EXPECT_EQ(xml(ReleasesReporter::MODE_LIST), test::xmlDeclaration + head + "<releases />" + tail);
}

TEST_F(ReleasesReporterTest, UpdateCheckLeavesOutCurrentReleasesAndGradesTheOthers)
{
    test::ReportSettings::selectProduct("panel");
    boost::shared_ptr<Release> current = add("panel", "panel-12", "Panel 12", "12.0", "12.0");
    EXPECT_EQ(xml(ReleasesReporter::MODE_UPDATES), test::xmlDeclaration + head + "<releases />" + tail);

    struct Case {
        bool micro;
        bool components;
        std::string grade;
    };
    for (const Case& c : std::vector<Case>{{true, false, " update_grade=\"minor\""},
                                           {false, true, " update_grade=\"major\""},
                                           {true, true, " update_grade=\"major\""}}) {
        current->_micro_updates_available = c.micro;
        current->_component_upgrades_available = c.components;
        EXPECT_EQ(xml(ReleasesReporter::MODE_UPDATES),
                  test::xmlDeclaration + head + "<releases><release id=\"panel-12\" action=\"update\"" + c.grade +
                      "><description>Panel 12</description><version>12.0</version></release></releases>" + tail);
    }
}

TEST_F(ReleasesReporterTest, LastUpdateIsTheLaterRealTime)
{
    test::ReportSettings::selectProduct("panel");
    add("panel", "panel-12", "", "12.0", "12.0");
    const ptime none(boost::posix_time::not_a_date_time);
    const ptime early = time_from_string("2013-01-20 10:00:00");
    const ptime late = time_from_string("2013-03-05 08:15:02.250");
    struct Case {
        bool patch;
        ptime patchTime;
        ptime entry;
        std::string attributes;
    };
    const std::vector<Case> cases = {
        {false, none, none, ""},
        {false, none, early, " last_update=\"2013-Jan-20 10:00:00\""},
        {true, late, early, " installed_patch=\"7\" last_update=\"2013-Mar-05 08:15:02.250000\""},
        {true, early, late, " installed_patch=\"7\" last_update=\"2013-Mar-05 08:15:02.250000\""},
        {true, ptime(boost::posix_time::pos_infin), early, " installed_patch=\"7\" last_update=\"2013-Jan-20 10:00:00\""},
        {true, none, none, " installed_patch=\"7\""},
    };
    for (const Case& c : cases) {
        FakeInstalled db;
        if (c.patch)
            db.latest["panel 12.0"] = InstalledPatchFacts{"7", c.patchTime};
        if (!c.entry.is_special())
            db.entries["panel 12.0"] = c.entry;
        // No micro-update manager: no available patch and no "patches" element.
        EXPECT_EQ(xml(ReleasesReporter::MODE_LIST, &db),
                  test::xmlDeclaration + head + "<releases><release id=\"panel-12\" action=\"up2date\"" +
                      c.attributes + "><description></description><version>12.0</version></release></releases>" +
                      tail)
            << c.attributes;
    }

    FakeAvailable nothing;
    EXPECT_EQ(xml(ReleasesReporter::MODE_LIST, nullptr, &nothing),
              test::xmlDeclaration + head +
                  "<releases><release id=\"panel-12\" action=\"up2date\"><patches /><description></description>"
                  "<version>12.0</version></release></releases>" +
                  tail);
}

TEST_F(ReleasesReporterTest, FailuresLeaveNothingOnTheStream)
{
    std::ostringstream out;
    error e;
    EXPECT_NE(test::failureOf([&] { ReleasesReporter(nullptr, nullptr, nullptr, 0).put(out); }, &e), "no failure");
    EXPECT_EQ(e.getClass(), error::e_internal);
    test::ReportSettings::selectProduct("panel");
    add("panel", "panel-12", "Panel 12", "12.0")->_update_mode = 0; // mode never computed
    Reporter::xml_output = true;
    EXPECT_NE(test::failureOf([&] { ReleasesReporter(&catalogue, nullptr, nullptr, 0).put(out); }, &e), "no failure");
    EXPECT_EQ(e.getClass(), error::e_internal);
    EXPECT_EQ(out.str(), "");
}

} // namespace
