#ifndef BRIM_SOURCES_SOURCE_DIRECTORY_H
#define BRIM_SOURCES_SOURCE_DIRECTORY_H

#include <string>

#include "resolver/source.h"

// The RPM package files of a local directory tree, an additional source that
// the operator names. Its packages ('u') keep their local paths as file names,
// so nothing is downloaded for them (not remote).
class SourceDirectory : public Source {
public:
    // Nothing is read here.
    SourceDirectory(Repository* owner, const std::string& directory);

    // Adds one package per ".rpm" file under the directory (see
    // listPackageFiles), its identity read from the file's header, in path
    // order. A missing directory raises err_open_missingdir; an unreadable
    // package raises err_pkgread naming it, after logging why at level 1, and
    // the packages added before it stay.
    void doGetBrief() override;
    // Has every package of this source read its full details from its file;
    // the first failure passes on unchanged.
    void loadFull() override;

    const std::string& getDirectory() const { return directory; }

private:
    const std::string directory;
};

#endif
