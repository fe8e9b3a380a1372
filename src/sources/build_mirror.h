#ifndef BRIM_SOURCES_BUILD_MIRROR_H
#define BRIM_SOURCES_BUILD_MIRROR_H

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "catalogue/build_inf_file.h"
#include "system/file_fetcher.h"

// Copies one build of a mirroring run: its descriptor, its patch lists with the
// patches they name, and every package tree the descriptor describes (the APT
// index, component packages, updates, thirdparty, repodata, or for FreeBSD the
// ports archives, distfiles and packages). Included descriptors are mirrored
// the same way, each relative to the directory of the one that includes it.
// Every file goes through fetchIntoMirror, so it lands at its source-relative
// path under the fetcher's target; packages are fetched with their MD5 sum and
// so are not downloaded again when a run is repeated (a package whose
// descriptor gives no sum fails its check).
//
// Used once: construction, patch lists, mirrorPackages. Owns the packages its
// descriptor made and frees them. Runs on the calling thread.
//
// Failures raise `error` (a failed fetch, an unreadable descriptor or patch
// list, an include cycle or too deep a chain, an unreadable index) and end the
// build; files fetched so far stay. Only the repodata and the FreeBSD packages
// directories turn an `error` into a warning, unless a stop was requested.
class BuildMirror {
public:
    // Deeper include chains than this are refused.
    static const int maxIncludeDepth = 16;

    // Fetches `descriptorPath` (relative to the fetcher's offset) and reads it.
    BuildMirror(const FileFetcher& source, const std::string& descriptorPath);
    ~BuildMirror();

    // Fetches the patch list at `location` and every patch file it names, the
    // files relative to the list's directory. Root element "patches"; a patch
    // without a "package" element is an internal error.
    void mirrorPatchList(const std::string& location);
    // The package trees; call once, after the patch lists.
    void mirrorPackages();

private:
    // The descriptors of one build's include chain: the chain from the build's
    // own descriptor to the current one, and every descriptor mirrored, by
    // normalized source-relative path.
    struct Trail {
        std::vector<std::string> chain;
        std::set<std::string> done;
    };

    BuildMirror(const FileFetcher& source, const std::string& descriptorPath, const std::shared_ptr<Trail>& trail);
    BuildMirror(const BuildMirror&) = delete;
    BuildMirror& operator=(const BuildMirror&) = delete;

    void mirrorApt();
    void mirrorComponents();
    void mirrorInclude(const std::string& path);
    void mirrorUpdates();
    void mirrorThirdParty();
    void mirrorRepodata();
    void mirrorPortsFiles();
    void mirrorIndexedDirectory(const std::string& dir);

    // A copy of the record's fetcher with `dir` added to its offset.
    FileFetcher fetcherIn(const std::string& dir) const;

    FileFetcher fetcher_;
    std::string descriptorPath_;
    std::string descriptorDir_;
    std::shared_ptr<Trail> trail_;
    std::unique_ptr<BuildInfFile> buildInf_;
};

#endif
