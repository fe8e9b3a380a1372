#ifndef BRIM_REPORTERS_PACKAGES_REPORTER_H
#define BRIM_REPORTERS_PACKAGES_REPORTER_H

#include <ostream>
#include <vector>

#include "common/checked_pointer.h"
#include "packages/package.h"
#include "reporters/reporter.h"

class Repository;

// The answer to --show-packages and the console's packages page: what the
// resolved list installs, upgrades and removes (installed packages that a
// listed package obsoletes), as numbered text lines or as the "packages"
// element of an XML answer, grouped into system, kernel and build packages
// with their counts and byte totals.
//
// Owns nothing: the list and the repository belong to the run and must outlive
// the reporter. Main thread only. Failures are `error`: a missing repository,
// repository lookups, and in XML form a package without a version; the XML
// answer is written only once it is whole, the text form line by line.
class PackagesReporter : public Reporter {
public:
    // One line of the report, alive during one put.
    struct PkgEntry {
        enum { INSTALL = 0, UPGRADE = 1, REMOVE = 2 };

        PkgEntry(Package* package_, int action_) : package(package_), action(action_) {}

        Package* package;
        int action;
    };
    typedef std::vector<PkgEntry> entries_t;

    PackagesReporter(const cpkgs_t& packages, Repository* repository);
    ~PackagesReporter() override;

    // Rebuilds the entries at every call.
    std::ostream& put(std::ostream& out) const override;

private:
    // The listed packages (placeholders that stand for removals left out),
    // then the removals, sorted by action and name.
    entries_t makeEntries() const;
    std::ostream& putText(std::ostream& out, const entries_t& entries) const;
    std::ostream& putXml(std::ostream& out, const entries_t& entries) const;

    const cpkgs_t& packages;
    checked_pointer<Repository> repository;
};

// Appends a removal entry for every installed package that a package of
// `packages` obsoletes, unless a package of the list bears its name; one entry
// per obsoleting package.
void addRemovalEntries(const cpkgs_t& packages, Repository& repository, PackagesReporter::entries_t& entries);

#endif
