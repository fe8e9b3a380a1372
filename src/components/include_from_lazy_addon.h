#ifndef BRIM_COMPONENTS_INCLUDE_FROM_LAZY_ADDON_H
#define BRIM_COMPONENTS_INCLUDE_FROM_LAZY_ADDON_H

#include <boost/shared_ptr.hpp>

#include "packages/package.h"

class Build;

// The repository filter of a component's package searches: packages of
// ordinary sources always pass, packages of a lazily loaded add-on only when
// the add-on is `addon` (the component's own; empty: the component came from
// no add-on, so no add-on's package passes).
//
// Shares ownership of `addon` for its own life; never throws.
class IncludeFromLazyAddon : public Package::Predicate {
public:
    explicit IncludeFromLazyAddon(const boost::shared_ptr<Build>& addon) : addon(addon) {}
    ~IncludeFromLazyAddon() override;

    bool operator()(const Package* package) const override;

private:
    boost::shared_ptr<Build> addon;
};

#endif
