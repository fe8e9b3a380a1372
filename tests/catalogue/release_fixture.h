#ifndef BRIM_TESTS_CATALOGUE_RELEASE_FIXTURE_H
#define BRIM_TESTS_CATALOGUE_RELEASE_FIXTURE_H

#include <string>
#include <vector>

#include <boost/shared_ptr.hpp>

#include "catalogue/build.h"
#include "catalogue/build_manager.h"
#include "catalogue/catalogue_fixture.h"
#include "catalogue/product.h"
#include "catalogue/release.h"
#include "common/options.h"
#include "resolver/fixture_source.h"
#include "resolver/repository.h"
#include "system/opsys.h"

namespace test {

inline boost::shared_ptr<Product> makeProduct(const std::string& id, const std::string& name,
                                              const std::vector<std::string>& keyPackages = {},
                                              const std::vector<std::string>& incompatibleWith = {})
{
    boost::shared_ptr<Product> product(new Product);
    product->_id = id;
    product->_name = name;
    if (!keyPackages.empty())
        product->_keypackages.push_back(keyPackages);
    product->_incompatible_with = incompatibleWith;
    return product;
}

// A build without a parent, so that release and build form no cycle the leak
// checker would report.
inline boost::shared_ptr<Build> makeBuild(const std::string& vendor, const std::string& version,
                                          const std::string& environment = "", const std::string& config = "",
                                          const std::string& deprecated = "")
{
    return boost::shared_ptr<Build>(
        new Build(boost::shared_ptr<Release>(), "Linux", vendor, version, "x86_64", "", environment, config,
                  deprecated));
}

// A release with one build for the test system unless told otherwise.
inline boost::shared_ptr<Release> makeRelease(const boost::shared_ptr<Product>& product, const std::string& id,
                                              const std::string& version, const std::string& upgradeFrom = "1.0",
                                              bool withBuild = true)
{
    boost::shared_ptr<Release> release(new Release(product, id, id + " name", version, upgradeFrom));
    if (withBuild)
        release->addBuild(makeBuild("CentOS", "5.3", "", id + ".inf3"));
    return release;
}

// A release checked as a first installation that fits, without builds.
inline boost::shared_ptr<Release> checkedRelease(const std::string& productId, const std::string& id,
                                                 const std::string& caution, bool selected)
{
    boost::shared_ptr<Release> release = makeRelease(makeProduct(productId, productId), id, "1.0", "0.1", false);
    release->_state = 2;
    release->_update_mode = 1;
    release->_caution = caution;
    release->_selected = selected;
    return release;
}

// An installed-package repository: packages of type 's'.
class InstalledPackages {
public:
    InstalledPackages() : source(&repository) {}
    void install(const std::string& name, const std::string& version)
    {
        source.add(makePackage(name, version, "x86_64", 's'));
    }

    Repository repository;
    FixtureSource source;
};

// Keeps the options' release tiers and batch command for the test's time.
class SavedTierOptions {
public:
    SavedTierOptions()
        : tiers_(Options::instance().releaseTiers), command_(Options::instance().command)
    {
    }
    ~SavedTierOptions()
    {
        Options::instance().releaseTiers = tiers_;
        Options::instance().command = command_;
    }

private:
    std::vector<std::string> tiers_;
    int command_;
};

} // namespace test

#endif
