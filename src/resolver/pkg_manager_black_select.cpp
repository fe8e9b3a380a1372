// Which of two clashing packages goes to the black list: the requested one
// stays; otherwise a trial resolution keeping each decides.
#include <algorithm>
#include <memory>

#include "common/error.h"
#include "common/log.h"
#include "resolver/pkg_manager.h"
#include "resolver/repository.h"
#include "resolver/trial_depth.h"

namespace {

// The outcome of resolving with one of the two packages black-listed.
struct Trial {
    bool failed = false;
    PkgManager::Statistics statistics;
};

// Position in the repository's list: a fixed order that does not depend on
// where the packages were allocated. A package no longer listed counts last.
std::size_t positionOf(const Repository& repository, const Package* package)
{
    const cpkgs_t& packages = repository.getPackages();
    return static_cast<std::size_t>(std::find(packages.begin(), packages.end(), package) - packages.begin());
}

} // namespace

int PkgManager::selectBlackPackage(Package* first, Package* second, const reason_ptr& reason)
{
    if (isRequested(first)) {
        if (isRequested(second)) {
            LogRecord(1) << "selectBlackPackage: both packages is requested to be installed" << std::endl;
            return 2;
        }
        LogRecord(3) << "  selectBlackPackage: package " << *first << " is requested to install" << std::endl;
        return 1;
    }
    if (isRequested(second)) {
        LogRecord(3) << "  selectBlackPackage: package " << *second << " is requested to install" << std::endl;
        return 0;
    }

    LogRecord(3) << "selectBlackPackage: " << *first << " or " << *second << ": select with pre-resolving\n";
    Trial trials[2];
    {
        TrialDepth depth(first, second);
        Package* const kept[2] = {first, second};
        for (int i = 0; i < 2; ++i) {
            // Its own copies of the repository and list; only the decision comes back.
            Repository copy(*repository);
            cpkgs_t list(startList);
            PkgManager trial(&copy, &list, settings);
            trial.blackList = blackList;
            trial.osArch = osArch;
            try {
                trial.addBlackPackage(kept[1 - i], reason);
                trial.findNecessaryPackages(false);
                trial.getStatistics(trials[i].statistics);
            } catch (error& e) {
                if (e.getClass() != error::e_dependencies)
                    throw;
                trials[i].failed = true;
                LogRecord(3) << (i == 0 ? "Resolving fake1 ends with error: " : "Resolving fake2 ends with error: ")
                             << e.getText() << std::endl;
            }
        }
    }

    const PkgManager::Counts& keepFirst = trials[0].statistics.total;
    const PkgManager::Counts& keepSecond = trials[1].statistics.total;
    if (trials[0].failed && trials[1].failed) {
        LogRecord(2) << "selectBlackPackage: both branch of resolving ends with error" << std::endl;
        return 2;
    }
    if (trials[0].failed) {
        LogRecord(3) << "  selectBlackPackage: resolving with " << *first << " ends with error." << std::endl;
        return 0;
    }
    if (trials[1].failed) {
        LogRecord(3) << "  selectBlackPackage: resolving with " << *second << " ends with error." << std::endl;
        return 1;
    }
    if (keepFirst.removeCount < keepSecond.removeCount) {
        LogRecord(3) << "  selectBlackPackage: with " << *first << " less packages to remove." << std::endl;
        return 1;
    }
    if (keepSecond.removeCount < keepFirst.removeCount) {
        LogRecord(3) << "  selectBlackPackage: with " << *second << " less packages to remove." << std::endl;
        return 0;
    }
    if (keepFirst.installCount > keepSecond.installCount) {
        LogRecord(3) << "  selectBlackPackage: with " << *first << " great packages to install." << std::endl;
        return 0;
    }
    if (keepSecond.installCount > keepFirst.installCount) {
        LogRecord(3) << "  selectBlackPackage: with " << *second << " great packages to install." << std::endl;
        return 1;
    }
    LogRecord(3) << "  selectBlackPackage: compare by index." << std::endl;
    return positionOf(*repository, first) > positionOf(*repository, second) ? 1 : 0;
}
