#ifndef BRIM_SOURCES_COMPONENT_PACKAGES_H
#define BRIM_SOURCES_COMPONENT_PACKAGES_H

#include <functional>

#include "packages/package.h"

class Build;

// The component tree as the standard-products source sees it: each component's
// build and the packages its build descriptor names, in tree order. The
// component manager (a folder above) implements it; the source does not own it.
class ComponentPackages {
public:
    typedef std::function<void(const Build& build, const cpkgs_t& packages)> Visit;

    virtual ~ComponentPackages() {}
    virtual void forEachComponent(const Visit& visit) const = 0;
};

#endif
