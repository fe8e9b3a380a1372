#ifndef BRIM_CATALOGUE_BUILD_LIST_H
#define BRIM_CATALOGUE_BUILD_LIST_H

#include <cstddef>
#include <vector>

#include <boost/shared_ptr.hpp>

class Build;
class Opsys;

// The builds of a release or an add-on, in descriptor order. The order is never
// changed: it breaks ties when a build is chosen for a system.
class BuildList {
public:
    typedef std::vector<boost::shared_ptr<Build> > builds_t;
    typedef builds_t::const_iterator const_iterator;

    void add(const boost::shared_ptr<Build>& build) { builds_.push_back(build); }

    const_iterator begin() const { return builds_.begin(); }
    const_iterator end() const { return builds_.end(); }
    std::size_t size() const { return builds_.size(); }
    bool empty() const { return builds_.empty(); }

    // The build for `system`: the last fitting build whose version and
    // environment equal the system's exactly, else the first fitting one; empty
    // when none fits. Deprecated builds are chosen like any other.
    boost::shared_ptr<Build> getBestBuild(const Opsys& system) const;

private:
    builds_t builds_;
};

#endif
