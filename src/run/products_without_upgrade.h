#ifndef BRIM_RUN_PRODUCTS_WITHOUT_UPGRADE_H
#define BRIM_RUN_PRODUCTS_WITHOUT_UPGRADE_H

#include <set>

#include <boost/shared_ptr.hpp>

#include "common/checked_pointer.h"

class BuildManager;
struct Product;

// The products whose selected release is no upgrade (a first installation or
// the installed version), each once. Every release of the catalogue must have
// been checked for fitness: otherwise, and for a null catalogue, an internal
// error. The set is ordered by address, which means nothing.
std::set<boost::shared_ptr<Product> > collectProductsWithoutUpgrade(checked_pointer<BuildManager> catalogue);

#endif
