#include <iomanip>
#include <sstream>
#include <string>

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include "catalogue/build.h"
#include "catalogue/catalogue_fixture.h"
#include "catalogue/product.h"
#include "catalogue/release.h"
#include "reporters/os_list_reporter.h"
#include "report_fixture.h"
#include "support/failure.h"

namespace {

class OSListReporterTest : public ::testing::Test {
protected:
    boost::shared_ptr<Release> add(const std::string& id, bool selected)
    {
        boost::shared_ptr<Product> product = boost::make_shared<Product>();
        product->_id = "panel";
        boost::shared_ptr<Release> release(new Release(product, id, id, "12.0", "1.0"));
        release->_selected = selected;
        catalogue._releases.push_back(release);
        return release;
    }
    // The catalogue cuts the build's link back to its release when the test ends.
    static void build(Release& release, const std::string& vendor, const std::string& version,
                      const std::string& config)
    {
        release.addBuild(boost::shared_ptr<Build>(
            new Build(boost::shared_ptr<Release>(), "Linux", vendor, version, "x86_64", "", "", config, "")));
    }

    test::ReportSettings settings;
    test::EmptyCatalogue catalogue;
};

TEST_F(OSListReporterTest, SelectedReleasesBuildsRightAlignedLabels)
{
    boost::shared_ptr<Release> first = add("r1", true);
    build(*first, "CentOS", "5", "panel/12/centos5/build.inf3");
    build(*first, "Debian", "12", "debian.inf3");                     // no '/': written whole
    build(*first, "RedHatEnterprise", "9", "rh/9/rhel.inf3");          // 19 characters: no blank
    build(*first, "SuperLinuxSr", "1", "s/super.inf3");                // exactly 15 characters
    build(*add("r2", false), "CentOS", "6", "centos6/build.inf3");     // not selected
    add("r3", true);                                                   // no builds
    build(*add("r4", true), "", "", "");

    std::ostringstream out;
    out << std::left; // the caller's stream settings do not leak into the labels, and stay
    OSListReporter(&catalogue).put(out);
    EXPECT_EQ(out.str(), "      CentOS5: build.inf3\n"
                         "     Debian12: debian.inf3\n"
                         "RedHatEnterprise9: rhel.inf3\n"
                         "SuperLinuxSr1: super.inf3\n"
                         "             : \n");
    EXPECT_TRUE(out.flags() & std::ios::left);
}

TEST_F(OSListReporterTest, XmlIsRefusedWithAUserErrorAndNothingWritten)
{
    build(*add("r1", true), "CentOS", "5", "build.inf3");
    Reporter::xml_output = true;
    std::ostringstream out;
    error e;
    EXPECT_EQ(test::failureOf([&] { OSListReporter(&catalogue).put(out); }, &e),
              "You cannot use the options --enable-xml-output and --show-os-list at once.\n");
    EXPECT_EQ(e.getClass(), error::e_user);
    EXPECT_EQ(e.getReportCode(), error::r_none);
    EXPECT_EQ(e.getState(), error::s_stable);
    EXPECT_EQ(e.getSupport(), error::su_maybe);
    EXPECT_EQ(out.str(), "");
}

TEST_F(OSListReporterTest, MissingCatalogueIsAnInternalError)
{
    std::ostringstream out;
    EXPECT_EQ(test::failureOf([&] { OSListReporter(nullptr).put(out); }),
              "Try of use NULL pointer: ../common/checked_pointer:46\n");
    EXPECT_EQ(out.str(), "");
}

} // namespace
