#include "resolver/repository.h"

#include "common/messages.h"
#include "progress/cancellation.h"
#include "progress/products_progress.h"
#include "progress/progress.h"
#include "resolver/repository_store.h"
#include "resolver/source.h"

namespace {

// Stage 3 of the shared progress record.
const unsigned downloadStage = 3;
// ProductsProgress stage of a downloaded package.
const int downloadedStage = 1;

bool isDownloaded(const Package* package)
{
    return package->getSource() && package->getSource()->isRemote();
}

} // namespace

void Repository::downloadPackages(const cpkgs_t& list)
{
    std::uint32_t count = 0;
    for (const Package* package : list) {
        if (isDownloaded(package))
            ++count;
    }
    Progress progress;
    progress.stage(downloadStage, count);
    for (Package* package : list) {
        cancellation::checkPoint();
        if (!isDownloaded(package))
            continue;
        progress.step("download", Messages::getMessage("download_file") + package->getName());
        package->getSource()->downloadPackage(package);
        if (ProductsProgress* products = ProductsProgress::instance())
            products->set_progress(downloadedStage, package->getName());
    }
}

std::string Repository::getPkgVersionFromSystemDirectly(const std::string& name)
{
    for (Source* source : store->sources) {
        std::string version;
        if (source->getVersionDirectly(name, version))
            return version;
    }
    return std::string();
}
