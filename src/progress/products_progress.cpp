#include "progress/products_progress.h"

#include <algorithm>
#include <cstdint>

#include "common/error.h"
#include "common/log.h"

std::set<ProductsProgress*> ProductsProgress::instances;
std::mutex ProductsProgress::classMutex;

namespace {

const int unitsPerPackage = 3;

} // namespace

ProductsProgress::ProductsProgress() : started(false)
{
    std::lock_guard<std::mutex> guard(classMutex);
    instances.insert(this);
    LogRecord(3) << "ProductsProgress::ProductsProgress(): _instance=" << static_cast<const void*>(this)
                 << std::endl;
}

ProductsProgress::~ProductsProgress() noexcept(false)
{
    std::lock_guard<std::mutex> guard(classMutex);
    if (instances.erase(this) == 0)
        throw internalError("ProductsProgress", 22);
    LogRecord(3) << "ProductsProgress::~ProductsProgress(): this=" << static_cast<const void*>(this) << std::endl;
}

ProductsProgress* ProductsProgress::single()
{
    if (instances.size() > 1)
        throw internalError("ProductsProgress", 30);
    return instances.empty() ? nullptr : *instances.begin();
}

ProductsProgress* ProductsProgress::instance()
{
    std::lock_guard<std::mutex> guard(classMutex);
    return single();
}

bool ProductsProgress::get_current_progress(std::vector<ReleaseProgress>& list, bool* toolStarted)
{
    std::lock_guard<std::mutex> guard(classMutex);
    const ProductsProgress* progress = single();
    if (!progress)
        return false;
    progress->fill(list);
    if (toolStarted)
        *toolStarted = progress->started;
    return true;
}

void ProductsProgress::add_product_package(const boost::shared_ptr<Release>& release,
                                           const std::string& packageName, const std::string& releaseName)
{
    LogRecord(3) << "ProductsProgress::add_product_package: '" << releaseName << "': " << packageName << std::endl;

    std::lock_guard<std::mutex> guard(classMutex);
    PackageProgress& package = packages[packageName];
    package.release = release;
    package.stage = 0;
    if (std::find(releases.begin(), releases.end(), release) == releases.end())
        releases.push_back(release);
}

void ProductsProgress::set_progress(int stage, const std::string& packageName)
{
    LogRecord(3) << "ProductsProgress::set_progress: " << packageName << " stage " << stage << std::endl;

    std::lock_guard<std::mutex> guard(classMutex);
    std::map<std::string, PackageProgress>::iterator it = packages.find(packageName);
    if (it != packages.end())
        it->second.stage = stage;
}

void ProductsProgress::markStarted()
{
    started = true;
}

void ProductsProgress::get_progress(std::vector<ReleaseProgress>& list) const
{
    std::lock_guard<std::mutex> guard(classMutex);
    fill(list);
}

void ProductsProgress::fill(std::vector<ReleaseProgress>& list) const
{
    // Sums are kept wide: stages come from callers and may be any value.
    struct Tally {
        std::int64_t total = 0;
        std::int64_t done = 0;
        bool noData = false;
    };
    std::map<const Release*, Tally> tallies;
    bool anyData = false;
    for (const auto& entry : packages) {
        Tally& tally = tallies[entry.second.release.get()];
        tally.total += unitsPerPackage;
        if (entry.second.stage == NO_DATA) {
            tally.noData = true;
        } else {
            tally.done += entry.second.stage;
            anyData = true;
        }
    }

    if (packages.empty()) {
        LogRecord(3) << "ProductsProgress::get_progress: no data for now \n";
        return;
    }
    if (!anyData)
        throw internalError("ProductsProgress", 109);

    for (const boost::shared_ptr<Release>& release : releases) {
        std::map<const Release*, Tally>::const_iterator found = tallies.find(release.get());
        if (found == tallies.end())
            continue; // all its packages moved to other releases
        const Tally& tally = found->second;

        std::vector<ReleaseProgress>::iterator item =
            std::find_if(list.begin(), list.end(),
                         [&release](const ReleaseProgress& p) { return p.release.get() == release.get(); });
        if (item == list.end()) {
            ReleaseProgress added;
            added.release = release;
            list.push_back(added);
            item = list.end() - 1;
        }

        if (tally.noData)
            item->state = NO_DATA;
        else if (tally.done == 0)
            item->state = started ? 1 : 0;
        else
            item->state = 2;

        if (tally.done < 0) {
            LogRecord(1) << "WARNING: Internal error in ProductsProgress::get_progress(): "
                         << "num_done[rel]=" << tally.done << " - percent is negative, droped\n";
            continue;
        }
        std::int64_t percent = tally.done * 100 / tally.total;
        if (percent > 100) {
            LogRecord(3) << "DEBUG: ProductsProgress::get_progress(): percents too big- " << percent
                         << ", strip to 100\n";
            percent = 100;
        }
        item->percent = static_cast<int>(percent);
    }
}
