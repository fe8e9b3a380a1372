#include <algorithm>
#include <string>

#include "common/log.h"
#include "common/messages.h"
#include "packages/dependency.h"
#include "packages/dependency_file.h"
#include "resolver/dependency_text.h"
#include "resolver/function_trace.h"
#include "resolver/pkg_manager.h"
#include "resolver/repository.h"

namespace {

// A provide that names a file rather than a directory or a capability.
const DependencyFile* plainFile(const Dependency* provide)
{
    const DependencyFile* file = DependencyFile::cast(provide);
    return file && !file->isDirectory() ? file : nullptr;
}

// The first path both packages provide, or null.
const DependencyFile* sharedFile(const Package* a, const Package* b)
{
    for (unsigned i = 0; const Dependency* f = a->getProvide(i); ++i) {
        const DependencyFile* mine = plainFile(f);
        if (!mine)
            continue;
        for (unsigned j = 0; const Dependency* g = b->getProvide(j); ++j) {
            const DependencyFile* theirs = plainFile(g);
            if (theirs && mine->matches(theirs))
                return mine;
        }
    }
    return nullptr;
}

// The first conflict of `by` that a provide of `other` satisfies, or null.
Dependency* firstConflictWith(const Package* by, const Package* other)
{
    for (unsigned i = 0; Dependency* conflict = by->getConflict(i); ++i)
        if (other->hasProvideMatching(conflict))
            return conflict;
    return nullptr;
}

void count(PkgManager::Counts& counts, Repository* repository, const Package* package)
{
    if (repository->findInstalled(package->getName()))
        ++counts.upgradeCount;
    else
        ++counts.installCount;
    counts.size += package->getSize();
}

// The lines naming what made `chosen` necessary that `other` would not satisfy.
std::string selectionReasons(Repository* repository, const cpkgs_t& necessary, Package* chosen, Package* other)
{
    std::string lines;
    // A copy: the lookup may rebuild the repository's index.
    const cpkgs_t requirers = repository->getRequiredBy(chosen);
    for (Package* requirer : requirers) {
        if (std::find(necessary.begin(), necessary.end(), requirer) == necessary.end())
            continue;
        for (unsigned i = 0; Dependency* requirement = requirer->getRequire(i); ++i) {
            if (!requirement->isResolvedBy(chosen) || requirement->isResolvedBy(other))
                continue;
            if (lines.empty())
                lines = formatMessage("pkg_select_reason", printed(chosen)) + "\n";
            lines += formatMessage("pkg_select_depend", printed(requirement), printed(requirer)) + "\n";
        }
    }
    return lines;
}

} // namespace

void PkgManager::explainProblem(Package* package, std::set<Package*>& visited)
{
    FunctionTrace trace("explainProblem for ", *package);
    const reason_ptr* found = blackList.find(package);
    if (!found) {
        LogRecord(1) << "There is no explanation for the \"" << package->getName() << "\" package." << std::endl;
        return;
    }
    // A copy: the recursion below must not depend on the map's storage.
    const reason_ptr reason = *found;
    visited.insert(package);
    LogRecord(1) << "Searching problems for the \"" << package->getName() << "\" package." << std::endl;

    if (const ReasonUnresolved* unresolved = dynamic_cast<const ReasonUnresolved*>(reason.get())) {
        Dependency* requirement = unresolved->requirement;
        const std::string what = printed(requirement);
        const std::string entry = formatMessage("err_dep_from_pkg_unresolved", printed(package), what);
        LogRecord(1) << "    " << entry;
        problems.push_back(entry);
        if (!requirement->getResolver(0)) {
            const std::string noResolver = formatMessage("err_deps_install_build", what, printed(package));
            LogRecord(1) << noResolver << std::endl;
            problems.push_back(noResolver + "\n");
            return;
        }
        // Each resolver was black-listed in turn; its own reason says why.
        for (unsigned i = 0; Dependency* resolver = requirement->getResolver(i); ++i) {
            Package* owner = resolver->getOwner();
            LogRecord(1) << "    The \"" << *owner << "\" package resolves \"" << what << "\"." << std::endl;
            if (visited.find(owner) == visited.end())
                explainProblem(owner, visited);
        }
    } else if (const ReasonClash* clash = dynamic_cast<const ReasonClash*>(reason.get())) {
        explainClash(clash->first, clash->second);
    } else {
        LogRecord(1) << "Unknown reason type encountered." << std::endl;
    }
}

void PkgManager::explainClash(Package* a, Package* b)
{
    std::string entry;
    if (a->getName() == b->getName() && a->getVersion() < b->getVersion()) {
        entry = formatMessage("err_pkg_downgrade", a->getName(), a->getVersion().toString(),
                              b->getVersion().toString()) + "\n";
    } else {
        entry = formatMessage("err_pkg_clash", printed(a), printed(b)) + "\n";
        if (const DependencyFile* file = sharedFile(a, b)) {
            entry += formatMessage("err_pkg_fileconfl", printed(file)) + "\n";
        } else {
            Package* by = a;
            Dependency* conflict = firstConflictWith(a, b);
            if (!conflict) {
                by = b;
                conflict = firstConflictWith(b, a);
            }
            if (!conflict) {
                entry += ".\n";
            } else {
                entry += formatMessage("err_pkg_depconfl", printed(by), printed(conflict)) + "\n";
                entry += selectionReasons(repository, *necessary, a, b);
                entry += selectionReasons(repository, *necessary, b, a);
            }
        }
    }
    LogRecord(1) << entry;
    problems.push_back(entry);
}

std::string PkgManager::reportProblems() const
{
    std::string report = "\n\n" + Messages::getMessage("deps_report_head") + "\n";
    LogRecord(1) << report;
    const bool numbered = problems.size() > 1;
    for (std::size_t n = 1; n <= problems.size(); ++n) {
        const std::string& entry = problems[n - 1];
        // Only the first three reach the operator; the log keeps them all.
        const bool shown = n <= 3;
        if (numbered) {
            LogRecord(1) << n << ")";
            if (shown)
                report += std::to_string(n) + ") ";
        }
        LogRecord(1) << entry << std::endl;
        if (shown)
            report += entry + "\n";
    }
    if (problems.size() >= 3)
        report += formatMessage("deps_long_report", Log::getFileName()) + "\n";
    return report;
}

void PkgManager::getStatistics(Statistics& statistics) const
{
    statistics.vendor = Counts();
    statistics.product = Counts();
    for (const Package* package : *necessary) {
        switch (package->getType()) {
        case 'd':
            // Only a placeholder that obsoletes something removes a package.
            if (package->getObsolete(0))
                ++statistics.vendor.removeCount;
            break;
        case 'b':
            count(statistics.product, repository, package);
            break;
        case 'u':
            count(statistics.vendor, repository, package);
            break;
        default:
            break;
        }
    }
    statistics.total.installCount = statistics.vendor.installCount + statistics.product.installCount;
    statistics.total.upgradeCount = statistics.vendor.upgradeCount + statistics.product.upgradeCount;
    statistics.total.removeCount = statistics.vendor.removeCount + statistics.product.removeCount;
    statistics.total.size = statistics.vendor.size + statistics.product.size;
}
