#ifndef BRIM_CATALOGUE_RELEASES_COMPATIBILITY_CHECKER_H
#define BRIM_CATALOGUE_RELEASES_COMPATIBILITY_CHECKER_H

#include <sstream>
#include <string>
#include <vector>

#include <boost/shared_ptr.hpp>

#include "catalogue/build_manager.h"

// Advice that another selected product would serve better in another version.
struct BestWithRecord {
    std::string productId;
    std::string productName;
    // The version part of the best version named for that product.
    std::string version;
    // The version part of the release selected instead.
    std::string insteadOf;
};

// The advice gathered for one product of a selected release.
struct BestWithInfo {
    std::string productId;
    std::string productName;
    // The version part of the release the advice was first given for.
    std::string version;
    std::vector<BestWithRecord> advice;
};

// Checks the selected releases against each other: incompatible products go to
// the error text, best-with advice to the warning text and the report. Walk the
// catalogue once with it (BuildManager::accept), then read it. The catalogue is
// only read and must outlive the checker; one thread, no lock.
class ReleasesCompatibilityChecker : public BuildManager::Visitor {
public:
    explicit ReleasesCompatibilityChecker(BuildManager& catalogue);

    void visitRelease(const boost::shared_ptr<Release>& release) override;
    void visitAddon(Addon*) override {}
    void visitBuild(Build*) override {}

    bool isError() const { return !errors_.str().empty(); }
    bool isWarning() const { return !warnings_.str().empty(); }
    // One line per incompatible pair, without a final line break.
    std::string getErrorText() const { return errors_.str(); }
    // Each advice on a line of its own, so the text begins with a line break.
    std::string getWarningText() const { return warnings_.str(); }
    const std::vector<BestWithInfo>& getBestWithReport() const { return report_; }

    // Whether any release of a's product names b's product in its best-with
    // list. Two releases of one product are a misuse (internal error).
    bool isBestWith(const Release& a, const Release& b) const;
    // Adds advice when a's own best-with entries ask for another version of
    // b's product than the one selected.
    void reportBest(const Release& a, const Release& b);

private:
    void addIncompatibility(const Release& a, const Release& b);

    std::ostringstream warnings_;
    std::vector<BestWithInfo> report_;
    std::ostringstream errors_;
    BuildManager& catalogue_;
};

#endif
