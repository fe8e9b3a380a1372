#include "sources/mirror.h"

#include "catalogue/build.h"
#include "sources/build_mirror.h"

void Mirror::run()
{
    // A catalogue without add-ons never reached the check in visitAddon.
    refuseUnknownReleases();

    std::set<Build*> builds(addonsToMirror_);
    for (const auto& entry : buildsToMirror_)
        builds.insert(entry.second.begin(), entry.second.end());

    for (Build* build : builds) {
        BuildMirror mirror(fetcher_, build->_config);
        for (const std::string& patchList : build->_patches)
            mirror.mirrorPatchList(patchList);
        mirror.mirrorPackages();
    }
}
