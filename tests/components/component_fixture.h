#ifndef BRIM_TESTS_COMPONENTS_COMPONENT_FIXTURE_H
#define BRIM_TESTS_COMPONENTS_COMPONENT_FIXTURE_H

#include <memory>
#include <string>

#include <boost/shared_ptr.hpp>

#include "catalogue/build.h"
#include "catalogue/product.h"
#include "catalogue/release.h"
#include "components/qm_component.h"

namespace test {

// A build of a release of the product `productId`; an empty id gives a build
// that no release owns yet.
inline boost::shared_ptr<Build> buildOf(const std::string& productId)
{
    boost::shared_ptr<Release> release;
    if (!productId.empty()) {
        boost::shared_ptr<Product> product(new Product);
        product->_id = productId;
        release.reset(new Release(product, productId + "-r", productId, "1.0", "0"));
    }
    return boost::shared_ptr<Build>(new Build(release, "Linux", "Debian", "12", "x86_64", "", "", "b.inf3", ""));
}

// A component named `name` of `productId` whose installed-state check found `mode`.
inline std::unique_ptr<QmComponent> component(const std::string& name, int mode,
                                              const std::string& productId = "panel")
{
    std::unique_ptr<QmComponent> c(new QmComponent(buildOf(productId), name, name + " text", "", {}));
    c->installMode = mode;
    return c;
}

} // namespace test

#endif
