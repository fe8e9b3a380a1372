#include <string>

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include "catalogue/catalogue_fixture.h"
#include "catalogue/product.h"
#include "catalogue/release.h"
#include "components/tree_fixture.h"
#include "reporters/to_install_reporter.h"
#include "report_fixture.h"
#include "support/failure.h"

namespace {

const std::string releasesRule = "==== Releases ======================\n";
const std::string componentsRule = "==== Components ====================\n";
const std::string header = "chked component         mode      'from => to' versions (use only as a hint)" +
                           std::string(28, ' ') + "   description\n";
const std::string closing = "====================================\n";

// `text` padded with blanks to `width`; a longer text stays whole.
std::string pad(const std::string& text, std::string::size_type width)
{
    return text.size() >= width ? text : text + std::string(width - text.size(), ' ');
}

class ToInstallReporterTest : public ::testing::Test {
protected:
    // A release whose fitness was checked: state 2 fits, 1 does not; update
    // mode 0 was never worked out.
    Release& release(const std::string& productId, const std::string& id, const std::string& version,
                     const std::string& installed, bool selected, int state = 2, int mode = 1)
    {
        boost::shared_ptr<Product> product = boost::make_shared<Product>();
        product->_id = productId;
        boost::shared_ptr<Release> r(new Release(product, id, id, version, "1.0"));
        r->_selected = selected;
        r->_state = state;
        r->_installed_version = installed;
        r->_update_mode = mode;
        catalogue._releases.push_back(r);
        return *r;
    }
    QmComponent& component(QmComponent& c, int request, const std::string& from, const std::string& to)
    {
        c.request = request;
        c.installedVersion = from;
        c.availableVersion = to;
        return c;
    }

    std::string print() { return test::print(ToInstallReporter(&catalogue, &tree.manager)); }

    test::ReportSettings settings;
    test::EmptyCatalogue catalogue;
    test::Tree tree;
};

TEST_F(ToInstallReporterTest, EmptyRunGivesFourLines)
{
    EXPECT_EQ(header.size(), 119u); // 118 and the newline
    EXPECT_EQ(print(), releasesRule + componentsRule + header + closing);
}

TEST_F(ToInstallReporterTest, ReleaseLines)
{
    release("panel", "panel-12", "12.0", "11.0", true, 2, 2);
    release("panel", "panel-11", "11.0", "11.0", false, 2, 4);
    release("mail", "mail-2", "2.0", "2.0", true, 1, 4);      // selected and installed, does not fit
    release("dns", "dns-1", "1.0", "", false, 1, 1);          // neither: no line though it does not fit
    Release& unworked = release("web", "web-1", "1.0", "", true, 2, 0);
    release("a-product-id-of-21ch", "a-release-id-longer", "1.0", "", true);

    const std::string failure = test::failureOf([&] { unworked.getReportActionName(); });
    ASSERT_NE(failure, "no failure");
    EXPECT_EQ(print(), releasesRule +
                           "Selected  panel           panel-12        [update]\n"
                           "Installed panel           panel-11        [up2date]\n"
                           "Selected  mail            mail-2          [up2date] (release not installable!)\n"
                           "Selected  web             web-1           < " + failure + " >\n"
                           "Selected  a-product-id-of-21ch a-release-id-longer [install]\n" +
                           componentsRule + header + closing);
}

TEST_F(ToInstallReporterTest, ComponentLinesInTreeOrder)
{
    component(tree.add("base", QmCompNode::INSTALLED), QmCompNode::REQ_LEAVE, "12.0", "12.0");
    component(tree.add("mail", QmCompNode::NOT_INSTALLED), QmCompNode::REQ_INSTALL, "", "2.0");
    boost::shared_ptr<QmComponent> old = tree.make("old", QmCompNode::OLDER_INSTALLED);
    component(*old, QmCompNode::REQ_LEAVE, "1", "2");
    tree.sub("group", {old});
    boost::shared_ptr<QmComponent> gone = tree.make("gone", QmCompNode::NOT_INSTALLED);
    boost::shared_ptr<QmComponent> drop = tree.make("drop", QmCompNode::INSTALLED);
    component(*gone, QmCompNode::REQ_REMOVE, "", "3");
    component(*drop, QmCompNode::REQ_REMOVE, "3", "3");
    tree.radio("choice", {gone, drop});
    const std::string longHint(80, '9');
    component(tree.add("a-very-long-name-xyz", QmCompNode::NOT_AVAILABLE), QmCompNode::REQ_UNSPECIFIED, "", longHint);
    QmComponent& unchecked = component(tree.add("unchecked", QmCompNode::NOT_CHECKED), QmCompNode::REQ_REMOVE, "", "");

    const std::string failure = test::failureOf([&] { unchecked.getStatusName(); });
    ASSERT_NE(failure, "no failure");
    EXPECT_EQ(print(), releasesRule + componentsRule + header +
                           "L [=] base              [up2date] " + pad("'12.0 => 12.0'", 70) + " - base text\n" +
                           "I [*] mail              [install] " + pad("' => 2.0'", 70) + " - mail text\n" +
                           "L [ ] old               [       ] " + pad("'1 => 2'", 70) + " - old text\n" +
                           "R [X] gone              [       ] " + pad("' => 3'", 70) + " - gone text\n" +
                           "R [X] drop              [remove ] " + pad("'3 => 3'", 70) + " - drop text\n" +
                           "L [!] a-very-long-name-xyz[error  ] ' => " + longHint + "' - a-very-long-name-xyz text\n" +
                           "R [X] unchecked         < " + failure + " >\n" + closing);
}

TEST_F(ToInstallReporterTest, MissingLinksEndTheSummaryWhereTheyAreNeeded)
{
    std::ostringstream out;
    EXPECT_NE(test::failureOf([&] { ToInstallReporter(nullptr, &tree.manager).put(out); }), "no failure");
    EXPECT_EQ(out.str(), releasesRule);

    std::ostringstream partial;
    EXPECT_NE(test::failureOf([&] { ToInstallReporter(&catalogue, nullptr).put(partial); }), "no failure");
    EXPECT_EQ(partial.str(), releasesRule + componentsRule + header);
}

} // namespace
