#include <functional>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "catalogue/release_fixture.h"
#include "common/error.h"
#include "page_stub.h"
#include "scripted_dlg_maker.h"
#include "support/log_capture.h"
#include "textui/dlg_releases.h"

namespace {

enum { majorUpgrade = 3 };

// Products a, b and c; a is installed at 1.0 (release a1), and every release
// the test adds is checked against that.
class ReleasesCheck {
public:
    ReleasesCheck() { installed.install("a-core", "1.0"); }

    boost::shared_ptr<Release> add(const std::string& productId, const std::string& id, const std::string& version,
                                   bool selected)
    {
        boost::shared_ptr<Product>& p = products[productId];
        if (!p)
            p = test::makeProduct(productId, "Product " + productId, {productId + "-core"});
        boost::shared_ptr<Release> release = test::makeRelease(p, id, version, "0.1");
        release->_selected = selected;
        catalogue._releases.push_back(release);
        return release;
    }
    // Checks the releases, then turns the named ones into major upgrades.
    bool run(const std::vector<std::string>& majorUpgrades = {})
    {
        for (const boost::shared_ptr<Release>& release : catalogue._releases) {
            release->checkFitness(installed.repository, test::centos5());
            for (const std::string& id : majorUpgrades)
                if (release->_id == id)
                    release->_update_mode = majorUpgrade;
        }
        test::PageStub<DlgReleases> dialog(&catalogue, &installed.repository, questions);
        test::LogCapture log(3);
        return dialog.canContinue();
    }
    std::string asked() const
    {
        std::string text;
        for (const test::ScriptedDlgMaker::Asked& a : questions.asked)
            text += "[" + a.kind + "] " + a.text + "\n";
        return text;
    }

    std::map<std::string, boost::shared_ptr<Product> > products;
    test::InstalledPackages installed;
    test::EmptyCatalogue catalogue;
    test::ScriptedDlgMaker questions;
};

const char* upgradeA = "[yesno] You have the product version Product a 1.0 installed.\nDo you want to upgrade it?\n";

TEST(DlgReleasesTest, CanContinueAsksInOrderAndStopsAtTheFirstRefusal)
{
    struct Case {
        const char* what;
        std::function<void(ReleasesCheck&)> setup;
        std::vector<std::string> majorUpgrades;
        std::vector<int> answers;
        bool result;
        std::string asked;
    } cases[] = {
        {"nothing chosen",
         [](ReleasesCheck& r) {
             r.add("a", "a1", "1.0", false);
             r.add("b", "b1", "1.0", false);
         },
         {}, {}, false, "[message] You did not select any version.\n"},
        {"first installation and minor upgrade go on without a question",
         [](ReleasesCheck& r) {
             r.add("a", "a2", "1.5", true);
             r.add("b", "b1", "1.0", true);
         },
         {}, {}, true, ""},
        {"the version already installed goes on without a question",
         [](ReleasesCheck& r) { r.add("a", "a1", "1.0", true); }, {}, {}, true, ""},
        {"major upgrade confirmed",
         [](ReleasesCheck& r) {
             r.add("a", "a1", "1.0", false);
             r.add("a", "a2", "2.0", true);
         },
         {"a2"}, {Dialog::yes}, true, upgradeA},
        {"major upgrade refused",
         [](ReleasesCheck& r) {
             r.add("a", "a1", "1.0", false);
             r.add("a", "a2", "2.0", true);
         },
         {"a2"}, {Dialog::no}, false, upgradeA},
        {"upgrades asked in product-id order; the first no ends it",
         [](ReleasesCheck& r) {
             r.add("b", "b2", "2.0", true);
             r.add("a", "a1", "1.0", false);
             r.add("a", "a2", "2.0", true);
         },
         {"a2", "b2"}, {Dialog::no}, false, upgradeA},
        {"an installed release that cannot be named leaves the version empty",
         [](ReleasesCheck& r) { r.add("b", "b2", "2.0", true); }, {"b2"}, {Dialog::yes}, true,
         "[yesno] You have the product version Product b  installed.\nDo you want to upgrade it?\n"},
        {"incompatible after the upgrade was confirmed",
         [](ReleasesCheck& r) {
             r.products["c"] = test::makeProduct("c", "Product c", {"c-core"}, {"b"});
             r.add("a", "a1", "1.0", false);
             r.add("a", "a2", "2.0", true);
             r.add("b", "b1", "1.0", true)->_best_with.insert(std::make_pair("c", "9.0"));
             r.add("c", "c1", "1.0", true);
         },
         {"a2"}, {Dialog::yes}, false,
         std::string(upgradeA) +
             "[message] The products 'Product c' and 'Product b' cannot be installed on the same server.\n\n"},
        {"a warning accepted",
         [](ReleasesCheck& r) {
             r.add("b", "b1", "1.0", true)->_best_with.insert(std::make_pair("c", "9.0"));
             r.add("c", "c1", "1.0", true);
         },
         {}, {Dialog::yes}, true,
         "[yesno] \nb1 name works better with Product c 9.0, but c1 name was selected\n\nDo you want to continue?\n"},
        {"a warning refused",
         [](ReleasesCheck& r) {
             r.add("b", "b1", "1.0", true)->_best_with.insert(std::make_pair("c", "9.0"));
             r.add("c", "c1", "1.0", true);
         },
         {}, {Dialog::no}, false,
         "[yesno] \nb1 name works better with Product c 9.0, but c1 name was selected\n\nDo you want to continue?\n"},
    };
    for (const Case& c : cases) {
        ReleasesCheck check;
        c.setup(check);
        check.questions.answers.assign(c.answers.begin(), c.answers.end());
        EXPECT_EQ(c.result, check.run(c.majorUpgrades)) << c.what;
        EXPECT_EQ(c.asked, check.asked()) << c.what;
        EXPECT_TRUE(check.questions.answers.empty()) << c.what;
    }
}

TEST(DlgReleasesTest, TwoChosenReleasesOfOneProductAreAMisuse)
{
    ReleasesCheck check;
    check.add("b", "b1", "1.0", true);
    check.add("b", "b2", "2.0", true);
    EXPECT_THROW(check.run(), error);
    EXPECT_EQ("", check.asked());
}

TEST(DlgReleasesTest, MissingRepositoryIsTheNullPointerErrorAtTheCheck)
{
    ReleasesCheck check;
    check.add("b", "b1", "1.0", true)->checkFitness(check.installed.repository, test::centos5());
    test::PageStub<DlgReleases> dialog(&check.catalogue, nullptr, check.questions);
    try {
        dialog.canContinue();
        FAIL() << "no error";
    } catch (const error& e) {
        EXPECT_NE(std::string::npos, e.getText().find("Try of use NULL pointer: ")) << e.getText();
    }
}

} // namespace
