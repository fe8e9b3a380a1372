#ifndef BRIM_TESTS_SUPPORT_CATALOGUE_RECORDS_H
#define BRIM_TESTS_SUPPORT_CATALOGUE_RECORDS_H

#include <string>

#include <boost/shared_ptr.hpp>

#include "catalogue/build_manager.h"
#include "catalogue/product.h"
#include "catalogue/release.h"

namespace test {

// A catalogue whose records the test puts in place itself.
struct RecordCatalogue : BuildManager {
    RecordCatalogue() {}
};

// A release that has been checked and fits as a first installation.
inline boost::shared_ptr<Release> checkedRelease(const std::string& productId, const std::string& id,
                                                 const std::string& caution, bool selected)
{
    boost::shared_ptr<Product> product(new Product);
    product->_id = productId;
    product->_name = productId;
    boost::shared_ptr<Release> release(new Release(product, id, id, "1.0", "0.1"));
    release->_state = 2;
    release->_update_mode = 1;
    release->_caution = caution;
    release->_selected = selected;
    return release;
}

} // namespace test

#endif
