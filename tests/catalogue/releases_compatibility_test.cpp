#include <string>

#include <gtest/gtest.h>

#include "catalogue/releases_compatibility_checker.h"
#include "common/messages.h"
#include "release_fixture.h"
#include "support/failure.h"
#include "support/log_capture.h"

namespace {

using test::makeProduct;
using test::makeRelease;

// A catalogue of products whose releases the test adds; every release fits and
// none is installed unless the test installs its key package.
class CompatibilityTest : public ::testing::Test {
protected:
    boost::shared_ptr<Product> product(const std::string& id, const std::vector<std::string>& incompatible = {})
    {
        boost::shared_ptr<Product>& p = products[id];
        if (!p)
            p = makeProduct(id, "Product " + id, {id + "-core"}, incompatible);
        return p;
    }
    boost::shared_ptr<Release> add(const std::string& productId, const std::string& id, const std::string& version,
                                   bool selected = true)
    {
        boost::shared_ptr<Release> release = makeRelease(product(productId), id, version, "0.1");
        release->_selected = selected;
        catalogue._releases.push_back(release);
        return release;
    }
    void checkFitness()
    {
        for (const boost::shared_ptr<Release>& release : catalogue._releases)
            release->checkFitness(installed.repository, test::centos5());
    }
    // Checks the catalogue as the front ends do.
    void run(ReleasesCompatibilityChecker& checker)
    {
        checkFitness();
        catalogue.accept(checker);
    }
    std::string incompatible(const char* a, const char* b)
    {
        return formatMessage("err_incompatible_products", a, b);
    }

    std::map<std::string, boost::shared_ptr<Product> > products;
    test::InstalledPackages installed;
    test::EmptyCatalogue catalogue;
};

TEST_F(CompatibilityTest, IncompatibilityDeclaredByOneSide)
{
    product("a", {"b"});
    add("a", "a1", "1.0");
    add("b", "b1", "1.0");
    ReleasesCompatibilityChecker checker(catalogue);
    run(checker);
    EXPECT_TRUE(checker.isError());
    EXPECT_FALSE(checker.isWarning());
    EXPECT_EQ(checker.getErrorText(), incompatible("Product a", "Product b"));
    EXPECT_EQ(checker.getErrorText(),
              "The products 'Product a' and 'Product b' cannot be installed on the same server.");
}

TEST_F(CompatibilityTest, IncompatibilityDeclaredByBothSides)
{
    product("a", {"b"});
    product("b", {"a"});
    add("a", "a1", "1.0");
    add("b", "b1", "1.0");
    ReleasesCompatibilityChecker checker(catalogue);
    run(checker);
    EXPECT_EQ(checker.getErrorText(),
              incompatible("Product a", "Product b") + "\n" + incompatible("Product b", "Product a"));
}

TEST_F(CompatibilityTest, OnlySelectedReleasesThatAreNotInstalledAreCompared)
{
    product("a", {"b", "c", "d"});
    product("e", {"a"});
    add("a", "a1", "1.0");
    add("a", "a2", "2.0");      // same product: never compared with a1
    add("b", "b1", "1.0", false); // not selected
    add("c", "c1", "1.0");      // installed
    installed.install("c-core", "1.0");
    add("d", "d1", "1.0", false);
    add("d", "d2", "2.0");
    boost::shared_ptr<Release> unfit = add("e", "e1", "1.0");
    unfit->_builds = BuildList();
    ReleasesCompatibilityChecker checker(catalogue);
    test::LogCapture log(3);
    run(checker);
    // a1 and a2 each meet d2; the unfit e1 is skipped as the visited release.
    EXPECT_EQ(checker.getErrorText(),
              incompatible("Product a", "Product d") + "\n" + incompatible("Product a", "Product d"));
    EXPECT_NE(log.text().find("e1 name not actual, skip check\n"), std::string::npos);
    EXPECT_NE(log.text().find("c1 name is currently installed, skip check\n"), std::string::npos);
    EXPECT_NE(log.text().find("b1 name not checked, skip check\n"), std::string::npos);
    EXPECT_NE(log.text().find("  secondary c1 name is current, skip\n"), std::string::npos);
    EXPECT_NE(log.text().find("  secondary b1 name is not checked for install, skip\n"), std::string::npos);
    EXPECT_NE(log.text().find("  secondary is d2 name checked and current, check it\n"), std::string::npos);
}

TEST_F(CompatibilityTest, BestWithAdviceNamesTheHighestVersion)
{
    boost::shared_ptr<Release> a = add("a", "a1", "3.0-2");
    a->_best_with.insert(std::make_pair("b", "1.0"));
    a->_best_with.insert(std::make_pair("b", "2.0-1"));
    a->_best_with.insert(std::make_pair("c", "9.0"));
    add("b", "b1", "1.5-4");
    ReleasesCompatibilityChecker checker(catalogue);
    run(checker);
    EXPECT_FALSE(checker.isError());
    EXPECT_TRUE(checker.isWarning());
    EXPECT_EQ(checker.getWarningText(), "\na1 name works better with Product b 2.0-1, but b1 name was selected");
    ASSERT_EQ(checker.getBestWithReport().size(), 1u);
    const BestWithInfo& info = checker.getBestWithReport()[0];
    EXPECT_EQ(info.productId, "a");
    EXPECT_EQ(info.productName, "Product a");
    EXPECT_EQ(info.version, "3.0");
    ASSERT_EQ(info.advice.size(), 1u);
    EXPECT_EQ(info.advice[0].productId, "b");
    EXPECT_EQ(info.advice[0].productName, "Product b");
    EXPECT_EQ(info.advice[0].version, "2.0");
    EXPECT_EQ(info.advice[0].insteadOf, "1.5");
}

TEST_F(CompatibilityTest, NoAdvice)
{
    struct Case {
        const char* what;
        std::vector<const char*> versions; // a's best-with versions of b
        bool onOtherRelease;               // given to another release of a's product
    };
    const Case cases[] = {
        {"the selected version is among those named", {"1.0", "1.5", "2.0"}, false},
        {"only 0.0 named", {"0.0"}, false},
        {"only another release of the product names b", {"2.0"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        catalogue._releases.clear();
        boost::shared_ptr<Release> a = add("a", "a1", "1.0");
        boost::shared_ptr<Release> sibling = add("a", "a2", "2.0", false);
        for (const char* version : c.versions)
            (c.onOtherRelease ? sibling : a)->_best_with.insert(std::make_pair("b", version));
        add("b", "b1", "1.5");
        ReleasesCompatibilityChecker checker(catalogue);
        test::LogCapture log(3);
        run(checker);
        EXPECT_FALSE(checker.isWarning());
        EXPECT_TRUE(checker.getBestWithReport().empty());
        // The link is still seen, so the advice was looked for.
        EXPECT_NE(log.text().find("any best with link?... yes \n"), std::string::npos);
    }
}

TEST_F(CompatibilityTest, BothSidesCanReceiveAdvice)
{
    boost::shared_ptr<Release> a = add("a", "a1", "1.0");
    boost::shared_ptr<Release> b = add("b", "b1", "1.0");
    boost::shared_ptr<Release> c = add("c", "c1", "1.0");
    a->_best_with.insert(std::make_pair("b", "2.0"));
    a->_best_with.insert(std::make_pair("c", "3.0"));
    b->_best_with.insert(std::make_pair("a", "4.0"));
    ReleasesCompatibilityChecker checker(catalogue);
    run(checker);
    EXPECT_EQ(checker.getWarningText(), "\na1 name works better with Product b 2.0, but b1 name was selected"
                                        "\na1 name works better with Product c 3.0, but c1 name was selected"
                                        "\nb1 name works better with Product a 4.0, but a1 name was selected");
    const std::vector<BestWithInfo>& report = checker.getBestWithReport();
    ASSERT_EQ(report.size(), 2u);
    EXPECT_EQ(report[0].productId, "a");
    ASSERT_EQ(report[0].advice.size(), 2u);
    EXPECT_EQ(report[0].advice[1].productId, "c");
    EXPECT_EQ(report[1].productId, "b");
    ASSERT_EQ(report[1].advice.size(), 1u);
    EXPECT_EQ(report[1].advice[0].version, "4.0");
}

TEST_F(CompatibilityTest, BestWithOfOneProductIsAMisuse)
{
    boost::shared_ptr<Release> a1 = add("a", "a1", "1.0");
    boost::shared_ptr<Release> a2 = add("a", "a2", "2.0");
    ReleasesCompatibilityChecker checker(catalogue);
    error caught;
    EXPECT_EQ(test::failureOf([&] { checker.isBestWith(*a1, *a2); }, &caught),
              "An internal error occured in quillmate, rev.313616 ReleasesCompatibilityChecker, line 98.\n");
    EXPECT_EQ(caught.getClass(), error::e_internal);
}

TEST_F(CompatibilityTest, ConstructionIsLogged)
{
    test::LogCapture log(3);
    ReleasesCompatibilityChecker checker(catalogue);
    EXPECT_EQ(log.text(), "DEBUG: Checking selected releases for compatibility with each others.\n");
}

} // namespace
