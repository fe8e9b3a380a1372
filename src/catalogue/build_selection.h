#ifndef BRIM_CATALOGUE_BUILD_SELECTION_H
#define BRIM_CATALOGUE_BUILD_SELECTION_H

#include <boost/shared_ptr.hpp>

class Build;
class Opsys;
class Release;

// The build of `release` for `system` (BuildList::getBestBuild), logged; empty
// when no build fits, which every caller must test.
boost::shared_ptr<Build> SelectBestBuild(const Release& release, const Opsys& system);

#endif
