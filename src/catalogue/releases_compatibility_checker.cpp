#include "catalogue/releases_compatibility_checker.h"

#include "catalogue/product.h"
#include "catalogue/release.h"
#include "common/error.h"
#include "common/log.h"
#include "common/messages.h"

ReleasesCompatibilityChecker::ReleasesCompatibilityChecker(BuildManager& catalogue) : catalogue_(catalogue)
{
    LogRecord(3) << "DEBUG: Checking selected releases for compatibility with each others.\n";
}

void ReleasesCompatibilityChecker::visitRelease(const boost::shared_ptr<Release>& release)
{
    const Release& a = *release;
    if (!a.isFit()) {
        LogRecord(3) << a._name << " not actual, skip check\n";
        return;
    }
    if (a.isCurrentlyInstalled()) {
        LogRecord(3) << a._name << " is currently installed, skip check\n";
        return;
    }
    if (!a._selected) {
        LogRecord(3) << a << " not checked, skip check\n";
        return;
    }
    LogRecord(3) << "ReleasesCompatibilityChecker: check " << a._name << std::endl;
    for (const boost::shared_ptr<Release>& other : catalogue_._releases) {
        const Release& b = *other;
        if (&b == &a || b._product->_id == a._product->_id)
            continue;
        if (b.isCurrentlyInstalled()) {
            LogRecord(3) << "  secondary " << b._name << " is current, skip\n";
            continue;
        }
        if (!b._selected) {
            LogRecord(3) << "  secondary " << b._name << " is not checked for install, skip\n";
            continue;
        }
        LogRecord(3) << "  secondary is " << b._name << " checked and current, check it\n";
        if (a.isIncompatibleWith(b))
            addIncompatibility(a, b);
        if (isBestWith(a, b))
            reportBest(a, b);
    }
}

void ReleasesCompatibilityChecker::addIncompatibility(const Release& a, const Release& b)
{
    if (!errors_.str().empty())
        errors_ << "\n";
    errors_ << formatMessage("err_incompatible_products", a._product->_name, b._product->_name);
}

bool ReleasesCompatibilityChecker::isBestWith(const Release& a, const Release& b) const
{
    LogRecord record(3);
    record << "  debug: ReleasesCompatibilityChecker::isBestWith: have products " << a << " and " << b
           << " any best with link?... ";
    const std::string& productId = a._product->_id;
    if (productId == b._product->_id)
        throw internalError("ReleasesCompatibilityChecker", 98);
    for (const boost::shared_ptr<Release>& release : catalogue_._releases) {
        if (release->_product->_id != productId)
            continue;
        if (release->_best_with.count(b._product->_id) != 0) {
            record << "yes \n";
            return true;
        }
    }
    record << "no \n";
    return false;
}

void ReleasesCompatibilityChecker::reportBest(const Release& a, const Release& b)
{
    LogRecord(3) << "  ReleasesCompatibilityChecker::reportBest: here I need report that " << a << " fit to " << b
                 << std::endl;
    LogRecord(3) << "    ReleasesCompatibilityChecker::reportBest: iterate by " << a << " best_with records \n";
    const Version none("0.0");
    Version best = none;
    for (const std::pair<const std::string, std::string>& record : a._best_with) {
        LogRecord(3) << "   iter: " << record.first << " - " << record.second << std::endl;
        if (record.first != b._product->_id)
            continue;
        const Version current(record.second);
        LogRecord(3) << "    check: currVersion=" << current << std::endl;
        // The selected version is one of those named: no advice at all.
        if (current == b._version) {
            LogRecord(3) << "   currVersion == b->ver() == " << b._version << " - bestMatch set to true \n";
            return;
        }
        if (best == none) {
            best = current;
            LogRecord(3) << "     bestVersion is None, = currVersion, " << best << std::endl;
        }
        if (current > best) {
            best = current;
            LogRecord(3) << "     currVersion > bestVersion, bestVersion = currVersion, " << best << std::endl;
        }
    }
    if (best == none)
        return;

    std::ostringstream advice;
    advice << a._name << " works better with " << b._product->_name << " " << best << ", but " << b._name
           << " was selected";
    LogRecord(3) << advice.str() << "\n";
    warnings_ << "\n" << advice.str();

    const std::string& productId = a._product->_id;
    std::vector<BestWithInfo>::iterator info = report_.begin();
    while (info != report_.end() && info->productId != productId)
        ++info;
    if (info == report_.end()) {
        report_.push_back(BestWithInfo{productId, a._product->_name, a._version.version.str(), {}});
        info = report_.end() - 1;
    }
    info->advice.push_back(
        BestWithRecord{b._product->_id, b._product->_name, best.version.str(), b._version.version.str()});
}
