#ifndef BRIM_SOURCES_BUILD_TREE_SOURCE_H
#define BRIM_SOURCES_BUILD_TREE_SOURCE_H

#include <string>
#include <vector>

#include <boost/shared_ptr.hpp>

#include "packages/package.h"
#include "resolver/source.h"

class Build;

// A source over one package directory of a build on the update server: the
// build's own packages ('b'), its updates ('u') or its thirdparty section ('t').
// What the source manager reads of such a source to answer the package-manager
// configurators.
class BuildTreeSource : public Source {
public:
    explicit BuildTreeSource(Repository* owner) : Source(owner) {}

    // 'b', 'u' or 't'.
    virtual Package::type_t treeKind() const = 0;
    // The package directory: the fetcher's first base location and its
    // sub-directory.
    virtual std::string location() const = 0;
    // The build the directory belongs to; never null.
    virtual boost::shared_ptr<Build> treeBuild() const = 0;
    // Paths of the build's ports archives inside the source tree, in descriptor
    // order; only a build's own directory ('b') has any.
    virtual std::vector<std::string> portsArchives() const = 0;
};

#endif
