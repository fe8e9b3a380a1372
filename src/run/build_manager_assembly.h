#ifndef BRIM_RUN_BUILD_MANAGER_ASSEMBLY_H
#define BRIM_RUN_BUILD_MANAGER_ASSEMBLY_H

#include <memory>
#include <string>

#include "catalogue/build_manager.h"
#include "resolver/repository.h"
#include "resolver/source.h"
#include "system/file_fetcher.h"

class Opsys;

// The run's repository and the installed-package reader made for it. The
// reader is declared last so that it goes first: a source must not outlive
// its repository.
struct RepositorySlot {
    std::unique_ptr<Repository> repository;
    std::unique_ptr<Source> systemReader;
};

// Assembles the catalogue of a run in the driver's slots, which own what they
// hold:
//   - an empty repository slot gets a new repository for `system`, with its
//     installed-package reader, and the brief package lists of its sources
//     read; a filled one is kept with its sources (the web interface calls
//     this again when the operator changes the source);
//   - the fetcher slot gets a new fetcher for `source` and `target`;
//   - the catalogue slot gets the catalogue that `source` offers, its
//     releases checked against the repository and `system` and filtered to
//     the actual ones and to the options' release tiers (keeping the options'
//     selected release ids).
// What a slot held before is deleted when its new object is in place (the
// records of an old catalogue may outlive it, as releases do; the releases the
// filters drop are freed at once, as nothing can reach them). A failure
// (reading the installed packages, a download, a descriptor) passes on and
// leaves the slots filled as far as they got. One thread at a time.
void createBuildManager(const std::string& source, const std::string& target, const Opsys& system,
                        RepositorySlot& repository, std::unique_ptr<FileFetcher>& fetcher,
                        std::unique_ptr<BuildManager>& catalogue);

// Cuts the links between each release of `loaded` that is not in `kept` and
// its builds, so that a release a filter dropped is freed. Call it while
// nothing else holds a dropped release.
void freeDroppedReleases(const BuildManager::releases_t& loaded, const BuildManager::releases_t& kept);

#endif
