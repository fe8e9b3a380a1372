#include "run/products_without_upgrade.h"

#include <cstdint>

#include "catalogue/build_manager.h"
#include "catalogue/release.h"

namespace {

enum { minorUpgrade = 2, majorUpgrade = 3 };

} // namespace

std::set<boost::shared_ptr<Product> > collectProductsWithoutUpgrade(checked_pointer<BuildManager> catalogue)
{
    std::set<boost::shared_ptr<Product> > products;
    for (const boost::shared_ptr<Release>& release : catalogue->_releases) {
        const std::int32_t mode = release->getUpdateMode();
        if (mode != minorUpgrade && mode != majorUpgrade && release->_selected)
            products.insert(release->_product);
    }
    return products;
}
