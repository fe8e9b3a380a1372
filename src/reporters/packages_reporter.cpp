#include "reporters/packages_reporter.h"

#include <algorithm>
#include <cstring>

#include "common/log.h"
#include "resolver/repository.h"

namespace {

void logEntry(const Package& package, int action)
{
    LogRecord(3) << "create pkgentry " << package << " " << action << std::endl;
}

bool listedByName(const cpkgs_t& packages, const char* name)
{
    for (const Package* package : packages)
        if (std::strcmp(package->getName(), name) == 0)
            return true;
    return false;
}

} // namespace

PackagesReporter::PackagesReporter(const cpkgs_t& packages_, Repository* repository_)
    : Reporter(STATUS_OK, ""), packages(packages_), repository(repository_)
{
}

PackagesReporter::~PackagesReporter() = default;

void addRemovalEntries(const cpkgs_t& packages, Repository& repository, PackagesReporter::entries_t& entries)
{
    for (Package* package : packages) {
        // A copy: the lookups below may rebuild the index the result points into.
        const cpkgs_t obsoleted = repository.getObsoletedBy(package);
        for (Package* installed : obsoleted) {
            if (installed->getType() != 's' || listedByName(packages, installed->getName()))
                continue;
            logEntry(*installed, PackagesReporter::PkgEntry::REMOVE);
            entries.push_back(PackagesReporter::PkgEntry(installed, PackagesReporter::PkgEntry::REMOVE));
        }
    }
}

PackagesReporter::entries_t PackagesReporter::makeEntries() const
{
    entries_t entries;
    for (Package* package : packages) {
        // A placeholder with obsoletes stands for removals, which come below.
        if (package->getType() == 'd' && package->getObsolete(0))
            continue;
        const int action = repository->findInstalled(package->getName()) ? PkgEntry::UPGRADE : PkgEntry::INSTALL;
        logEntry(*package, action);
        entries.push_back(PkgEntry(package, action));
    }
    addRemovalEntries(packages, *repository, entries);
    std::sort(entries.begin(), entries.end(), [](const PkgEntry& a, const PkgEntry& b) {
        if (a.action != b.action)
            return a.action < b.action;
        return std::strcmp(a.package->getName(), b.package->getName()) < 0;
    });
    return entries;
}

std::ostream& PackagesReporter::put(std::ostream& out) const
{
    // Checked before anything else, even for an empty list.
    (void)*repository;
    const entries_t entries = makeEntries();
    return xml_output ? putXml(out, entries) : putText(out, entries);
}
