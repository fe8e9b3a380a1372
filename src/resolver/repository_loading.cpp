#include "resolver/repository.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <memory>

#include "common/error.h"
#include "common/log.h"
#include "progress/cancellation.h"
#include "resolver/repository_store.h"
#include "resolver/source.h"

void Repository::readBriefInfo()
{
    LogRecord(1) << "repository: Get brief packages info for all sources" << std::endl;
    for (Source* source : store->sources)
        source->ensureBrief();
}

void Repository::readFullInfo()
{
    LogRecord(1) << "repository: Get full packages info for all sources" << std::endl;
    for (Source* source : store->sources)
        source->ensureFull();
}

namespace {

bool sameRecord(const Package* listed, const Package* record)
{
    return listed->getVersion() == record->getVersion() && std::strcmp(listed->getArch(), record->getArch()) == 0;
}

} // namespace

void Repository::addFromCache(FILE* stream, Package::type_t type, dups_mode_t dups, Source* source)
{
    if (dups != DUPS_APPEND)
        updateNamesCache();
    int lineCounter = 0;
    bool changed = false;
    try {
        for (;;) {
            const int c = std::fgetc(stream);
            if (c == EOF)
                break;
            cancellation::checkPoint();
            if (std::isspace(c))
                continue;
            std::ungetc(c, stream);
            std::unique_ptr<Package> record(Package::createFromCache(stream, lineCounter));
            record->setType(type);
            record->setSource(source);
            if (dups == DUPS_APPEND) {
                // Positions one by one cost a map insertion per record: they
                // are made in one go when next needed.
                listedStale = true;
                appendListed(record.release());
                changed = true;
                continue;
            }
            Package** match = nullptr;
            std::size_t namedCount = 0;
            if (Package** named = namesCache.edit().findToReplace(record->getName(), namedCount)) {
                for (std::size_t k = 0; k < namedCount; ++k) {
                    Package*& candidate = named[k];
                    if (!sameRecord(candidate, record.get()))
                        continue;
                    if (dups == DUPS_REPLACE_SAME_SOURCE && candidate->getSource() != source)
                        continue;
                    match = &candidate;
                    break;
                }
            }
            if (!match) {
                // The name index is not patched: a second equal record later in
                // the same stream is appended too.
                appendListed(record.release());
                changed = true;
            } else if (dups == DUPS_KEEP) {
                record.reset();
            } else {
                // The replaced package stays alive in the store for whoever
                // still holds it.
                freshPositions();
                listed_t& positions = listed.edit();
                std::size_t* position = positions.find(*match);
                if (!position || *position == unlisted)
                    throw internalError("Repository", __LINE__);
                const std::size_t index = *position;
                *position = unlisted;
                Package* replacement = record.release();
                store->adopt(replacement);
                pkgList.edit()[index] = replacement;
                positions[replacement] = index;
                *match = replacement;
                changed = true;
            }
        }
    } catch (...) {
        // Whatever got in must be seen by the next query.
        if (changed)
            markAllStale();
        throw;
    }
    markAllStale();
}

bool Repository::addPackage(Package* package, Source* source)
{
    freshPositions();
    const std::size_t* position = listed.get().find(package);
    if (position && *position != unlisted)
        return false;
    appendListed(package);
    package->setSource(source);
    markAllStale();
    return true;
}

void Repository::keepInstalledOnly()
{
    cpkgs_t& packages = pkgList.edit();
    packages.erase(std::remove_if(packages.begin(), packages.end(),
                                  [](const Package* package) { return package->getType() != 's'; }),
                   packages.end());
    reindexListed();
    markAllStale();
}

void Repository::removeDeletedPackages()
{
    const cpkgs_t& packages = pkgList.get();
    cpkgs_t kept;
    kept.reserve(packages.size());
    for (Package* package : packages) {
        if (package->getType() == 'z')
            deletedPackages.insert(package);
        else
            kept.push_back(package);
    }
    if (kept.size() == packages.size())
        return;
    pkgList.renew().swap(kept);
    reindexListed();
}
