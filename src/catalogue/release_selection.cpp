#include "catalogue/build_manager.h"
#include "catalogue/product.h"
#include "catalogue/release.h"
#include "common/error.h"
#include "common/error_kinds.h"

void BuildManager::selectRelease(const std::string& productId, const std::string& releaseId)
{
    bool anyOfProduct = false;
    bool found = false;
    for (const boost::shared_ptr<Release>& release : _releases) {
        if (!productId.empty() && release->_product->_id != productId)
            continue;
        anyOfProduct = true;
        release->_selected = release->_id == releaseId;
        found = found || release->_selected;
    }
    if (!anyOfProduct)
        throw error(errkind::user) << "There is no product with ID " << productId;
    if (!found)
        throw error(errkind::user) << "There is no release with ID " << releaseId << " in " << productId;
}
