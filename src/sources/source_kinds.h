#ifndef BRIM_SOURCES_SOURCE_KINDS_H
#define BRIM_SOURCES_SOURCE_KINDS_H

#include <functional>
#include <string>

#include <boost/shared_ptr.hpp>

#include "packages/package.h"

class Build;
class ComponentPackages;
class FileFetcher;
class Repository;
class Source;

// How the source manager makes each kind of source it holds, and how it has
// the installed-package reader list the system's packages again. `standard()`
// gives the kinds of this build of the installer; tests hand in their own.
//
// Every maker returns a source already registered with the repository; the
// update-server makers return `BuildTreeSource` objects.
struct SourceKinds {
    typedef boost::shared_ptr<Source> source_ptr;

    // The build's own package directory, with its ports archives.
    std::function<source_ptr(Repository*, const FileFetcher&, const boost::shared_ptr<Build>&)> buildTree;
    // The build's updates ('u') or thirdparty ('t') directory.
    std::function<source_ptr(Repository*, const FileFetcher&, const boost::shared_ptr<Build>&, Package::type_t)>
        buildSection;
    // The standard products installed without packages; the component tree
    // is not owned and may be null.
    std::function<source_ptr(Repository*, const ComponentPackages*)> standardProducts;
    // An additional repository in repodata layout; its metadata is kept under
    // `targetDir`.
    std::function<source_ptr(Repository*, const std::string& location, const std::string& user,
                             const std::string& password, const std::string& targetDir)>
        repodata;
    // An additional local directory of package files.
    std::function<source_ptr(Repository*, const std::string& location)> directory;
    // Reloads `source` and answers true when it is an installed-package reader
    // that can list the system's packages again; false for any other source.
    std::function<bool(Source& source)> reloadInstalled;

    static SourceKinds standard();
};

#endif
