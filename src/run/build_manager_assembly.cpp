#include "run/build_manager_assembly.h"

#include <algorithm>
#include <vector>

#include "catalogue/build.h"
#include "catalogue/release.h"
#include "common/options.h"
#include "common/source_url.h"
#include "run/system_reader_source.h"
#include "sources/running_system_facts.h"
#include "system/opsys.h"

// A release and its builds point at each other; one the filters dropped is
// reachable from nowhere else yet, so its links are cut and it is freed.
void freeDroppedReleases(const BuildManager::releases_t& loaded, const BuildManager::releases_t& kept)
{
    for (const boost::shared_ptr<Release>& release : loaded) {
        if (std::find(kept.begin(), kept.end(), release) != kept.end())
            continue;
        for (const boost::shared_ptr<Build>& build : release->_builds)
            build->_parent.reset();
    }
}

void createBuildManager(const std::string& source, const std::string& target, const Opsys& system,
                        RepositorySlot& repository, std::unique_ptr<FileFetcher>& fetcher,
                        std::unique_ptr<BuildManager>& catalogue)
{
    if (!repository.repository) {
        repository.repository.reset(new Repository(factsOfRunningSystem(system)));
        repository.systemReader = createSystemReaderSource(*repository.repository, false, system);
        repository.repository->readBriefInfo();
    }

    // A local directory becomes absolute with a trailing '/'; a named list file stays the entry.
    const SourceUrl location(source);
    fetcher.reset(new FileFetcher(location.text(), target));
    catalogue.reset(new BuildManager(*fetcher, getUrlFileName(location.text()), system));

    const Options& options = Options::instance();
    const BuildManager::releases_t loaded = catalogue->_releases;
    catalogue->checkFitness(*repository.repository, system);
    catalogue->removeNotActualReleases();
    catalogue->cropReleasesByTags(std::vector<std::string>(options.releaseTiers), options.selectedReleaseIds);
    freeDroppedReleases(loaded, catalogue->_releases);
}
