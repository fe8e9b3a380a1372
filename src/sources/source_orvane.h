#ifndef BRIM_SOURCES_SOURCE_ORVANE_H
#define BRIM_SOURCES_SOURCE_ORVANE_H

#include <ostream>
#include <string>
#include <vector>

#include <boost/shared_ptr.hpp>

#include "packages/package.h"
#include "sources/build_tree_source.h"
#include "system/file_fetcher.h"

class Build;

// One package directory of a build on the update server: the build's own
// packages ('b'), its updates ('u') or its thirdparty section ('t'). Its
// packages are listed in a gzip-compressed file of package records in that
// directory, read on the full load only; each package gets the kind as its type.
//
// Owns a copy of the fetcher (with this directory as its sub-directory) and
// shares the build with the catalogue; the build's descriptor must be loaded
// before the source is made. Used on the thread that drives the run.
class SourceOrvane : public BuildTreeSource {
public:
    // Nothing is fetched here. A kind other than 'b', 'u' or 't', or a section
    // without a directory, raises the internal error.
    SourceOrvane(Repository* owner, const FileFetcher& fetcher, boost::shared_ptr<Build> build,
                 Package::type_t kind);
    ~SourceOrvane() override;

    // Fetches the file of an RPM or script package (checked against its MD5)
    // and points the package at the local copy; other kinds are left alone.
    // Fetch failures (404, MD5 mismatch, a name leading outside the tree) pass
    // to the caller and leave the package's file name as it was.
    void downloadPackage(Package* package) override;
    // Also for a local tree: every package goes through downloadPackage.
    bool isRemote() const override { return true; }
    // "OrvaneSource_", the kind, '_' and the release id.
    void print(std::ostream& out) const override;
    // The directory lists its packages only in the full load.
    void doGetBrief() override {}
    // Reads the headers file into the owner. A damaged (truncated, corrupt)
    // file raises its own error; a record that cannot be read raises
    // err_prodpkg_read. Packages read before a failure stay in the owner.
    void loadFull() override;

    Package::type_t treeKind() const override { return kind; }
    std::string location() const override;
    boost::shared_ptr<Build> treeBuild() const override { return build; }
    std::vector<std::string> portsArchives() const override { return std::vector<std::string>(); }

protected:
    // The directory of the descriptor followed by `dir`, relative to the
    // source's root.
    std::string inDescriptorDir(const std::string& dir) const;

    FileFetcher fetcher;
    boost::shared_ptr<Build> build;
    // Relative to the package directory; empty: the section lists no packages.
    std::string headersFile;
    Package::type_t kind;
    // The release id of the build's descriptor.
    std::string name;
};

#endif
