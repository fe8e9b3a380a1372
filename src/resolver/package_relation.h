#ifndef BRIM_RESOLVER_PACKAGE_RELATION_H
#define BRIM_RESOLVER_PACKAGE_RELATION_H

#include "packages/package.h"
#include "resolver/pointer_map.h"

// A relation between packages kept from both sides: `forward` maps a package
// to the packages it relates to, `backward` the other way round.
typedef PointerMap<const Package*, cpkgs_t> package_relation_t;

// The packages related to `package`; empty when none.
const cpkgs_t& relatedTo(const package_relation_t& relation, Package* package);

// Records (a, b) in `forward` and (b, a) in `backward` unless (a, b) is there
// already; true when it was new. The lists of one package are short.
bool addRelation(package_relation_t& forward, package_relation_t& backward, Package* a, Package* b);

#endif
