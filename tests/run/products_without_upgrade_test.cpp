#include <set>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "catalogue/release_fixture.h"
#include "common/messages.h"
#include "run/products_without_upgrade.h"
#include "support/failure.h"

namespace {

using ::testing::HasSubstr;

class ProductsWithoutUpgradeTest : public ::testing::Test {
protected:
    boost::shared_ptr<Product> add(const std::string& productId, int mode, bool selected)
    {
        boost::shared_ptr<Release> release = test::checkedRelease(productId, productId + "-r", "", selected);
        release->_update_mode = mode;
        catalogue._releases.push_back(release);
        return release->_product;
    }

    std::set<std::string> ids()
    {
        std::set<std::string> out;
        for (const boost::shared_ptr<Product>& product : collectProductsWithoutUpgrade(&catalogue))
            out.insert(product->_id);
        return out;
    }

    test::EmptyCatalogue catalogue;
};

TEST_F(ProductsWithoutUpgradeTest, OnlySelectedReleasesThatUpgradeNothingCount)
{
    add("new", 1, true);
    add("same", 4, true);
    add("minor", 2, true);
    add("major", 3, true);
    add("unselected", 1, false);
    EXPECT_EQ((std::set<std::string>{"new", "same"}), ids());
}

TEST_F(ProductsWithoutUpgradeTest, AProductIsListedOnce)
{
    boost::shared_ptr<Product> product = add("p", 1, true);
    boost::shared_ptr<Release> second = test::checkedRelease("p", "p-r2", "", true);
    second->_product = product;
    catalogue._releases.push_back(second);
    EXPECT_EQ(1u, collectProductsWithoutUpgrade(&catalogue).size());
}

TEST_F(ProductsWithoutUpgradeTest, UncheckedReleasesAndNoCatalogueAreInternalErrors)
{
    Messages::setLocale("en_US");
    boost::shared_ptr<Release> unchecked = test::checkedRelease("p", "p-r", "", true);
    unchecked->_state = 0;
    catalogue._releases.push_back(unchecked);
    error e;
    EXPECT_THAT(test::failureOf([&] { ids(); }, &e), HasSubstr("not checked yet"));
    EXPECT_EQ(error::e_internal, e.getClass());
    EXPECT_THAT(test::failureOf([] { collectProductsWithoutUpgrade(nullptr); }), HasSubstr("Try of use NULL pointer"));
}

} // namespace
