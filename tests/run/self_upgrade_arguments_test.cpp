#include <string>
#include <vector>

#include <boost/shared_ptr.hpp>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "catalogue/catalogue_fixture.h"
#include "catalogue/product.h"
#include "catalogue/release.h"
#include "common/error.h"
#include "run/self_upgrade.h"
#include "run/self_upgrade_fixture.h"

namespace {

using ::testing::ElementsAreArray;
using ::testing::Not;
using ::testing::HasSubstr;

class Catalogue : public test::EmptyCatalogue {
public:
    void add(const std::string& productId, const std::string& id, bool selected = true)
    {
        boost::shared_ptr<Product>& product = products_[productId];
        if (!product) {
            product.reset(new Product);
            product->_id = productId;
        }
        boost::shared_ptr<Release> release(new Release(product, id, id, "1.0", "1.0"));
        release->_selected = selected;
        _releases.push_back(release);
    }

private:
    std::map<std::string, boost::shared_ptr<Product> > products_;
};

std::vector<std::string> words(char** args)
{
    std::vector<std::string> result;
    for (; *args; ++args)
        result.push_back(*args);
    return result;
}

class ArgumentsTest : public test::SelfUpgradeTest {};

TEST_F(ArgumentsTest, CarryTheRunsStateAfterItsOwnArguments)
{
    setArguments({"/usr/sbin/brimcore_installer", "--console"});
    Catalogue catalogue;
    catalogue.add("orvane", "o1");
    catalogue.add("lumbrel", "skipped", false);
    catalogue.add("orvane", "o2");
    catalogue.add("lumbrel", "l1");
    catalogue.add("orvane", "o3");
    SelfUpgrade::Proxy proxy;
    proxy.host = "proxy.example";
    proxy.port = 3128;
    const std::vector<std::string> args = words(SelfUpgrade::get_arguments_with_state(
        "textUI", SourceUrl("http://updates.example/"), "/root/target", proxy, &catalogue));
    EXPECT_THAT(args, ElementsAreArray(std::vector<std::string>{
                          "/usr/sbin/brimcore_installer", "--console", "--source", "http://updates.example/",
                          "--target", "/root/target", "--proxy-host", "proxy.example", "--proxy-port", "3128",
                          "--select-release-id", "o1", "--select-release-id", "o2", "--select-product-id",
                          "lumbrel", "--select-release-id", "l1", "--select-product-id", "orvane",
                          "--select-release-id", "o3", "--disable-browser", "--set-user-interaction-mode",
                          "textUI"}));
}

TEST_F(ArgumentsTest, TheProxyPasswordNeverGoesOnTheCommandLine)
{
    setArguments({"brimcore_installer"});
    SelfUpgrade::Proxy proxy;
    proxy.host = "proxy.example";
    proxy.port = 8080;
    proxy.user = "bob";
    proxy.password = "s3cret-word";
    const std::vector<std::string> args = words(
        SelfUpgrade::get_arguments_with_state("webUI", SourceUrl("http://u.example/"), "", proxy, nullptr));
    EXPECT_THAT(args, ElementsAreArray(std::vector<std::string>{
                          "brimcore_installer", "--source", "http://u.example/", "--target", "", "--proxy-host",
                          "proxy.example", "--proxy-port", "8080", "--proxy-user", "bob", "--disable-browser",
                          "--set-user-interaction-mode", "webUI"}));
}

TEST_F(ArgumentsTest, ASelectedReleaseWithoutProductIsAnInternalError)
{
    // Only once another product was named: before that it passes as the
    // product last named.
    Catalogue catalogue;
    catalogue.add("lumbrel", "l1");
    catalogue.add("", "nameless");
    EXPECT_THROW(SelfUpgrade::get_arguments_with_state("textUI", SourceUrl(), "", SelfUpgrade::Proxy(), &catalogue),
                 error);
}

} // namespace
