#include "resolver/package_relation.h"

#include <algorithm>

namespace {

const cpkgs_t noPackages;

} // namespace

const cpkgs_t& relatedTo(const package_relation_t& relation, Package* package)
{
    const cpkgs_t* found = relation.find(package);
    return found ? *found : noPackages;
}

bool addRelation(package_relation_t& forward, package_relation_t& backward, Package* a, Package* b)
{
    cpkgs_t& related = forward[a];
    if (std::find(related.begin(), related.end(), b) != related.end())
        return false;
    related.push_back(b);
    backward[b].push_back(a);
    return true;
}
