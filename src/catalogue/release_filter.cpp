// Dropping the releases that cannot be installed: those that do not fit the
// installed system and those of products that conflict with an installed one.
#include <algorithm>
#include <set>

#include "catalogue/build_manager.h"
#include "catalogue/product.h"
#include "catalogue/release.h"
#include "common/log.h"

namespace {

// Collects the releases of products that conflict with an installed product.
// Nothing is removed during the walk; the caller removes what keep() refuses.
class to_remove : public BuildManager::Visitor {
public:
    explicit to_remove(BuildManager& catalogue) : catalogue_(catalogue) {}

    void visitRelease(const boost::shared_ptr<Release>& release) override
    {
        const std::string& productId = release->_product->_id;
        // One conflict scan per product, however many releases it has.
        if (!handled_.insert(productId).second)
            return;
        const std::string installed = catalogue_.getInstalledProductVersion(productId);
        if (installed.empty())
            return;
        for (const boost::shared_ptr<Release>& other : catalogue_._releases) {
            if (other->_product->_id == productId)
                continue;
            if (!release->isIncompatibleWith(*other) && !other->isIncompatibleWith(*release))
                continue;
            if (victims_.insert(other).second)
                LogRecord(3) << "DEBUG: drop " << other->_id << " because version " << installed
                             << " of conflicting product '" << productId << "' is allready installed.\n";
        }
    }
    void visitAddon(Addon*) override {}
    void visitBuild(Build*) override {}

    bool keep(const boost::shared_ptr<Release>& release) const { return victims_.count(release) == 0; }

private:
    BuildManager& catalogue_;
    std::set<boost::shared_ptr<Release> > victims_;
    std::set<std::string> handled_;
};

} // namespace

void BuildManager::removeNotActualReleases()
{
    LogRecord(3) << "DEBUG: Removing not actual releases..." << std::endl;
    // Asks every release before removing any, so a release not yet checked
    // leaves the list as it was.
    releases_t fitting;
    for (const boost::shared_ptr<Release>& release : _releases) {
        if (release->isFit())
            fitting.push_back(release);
    }
    _releases.swap(fitting);

    to_remove conflicts(*this);
    accept(conflicts);
    _releases.erase(std::remove_if(_releases.begin(), _releases.end(),
                                   [&conflicts](const boost::shared_ptr<Release>& release) {
                                       return !conflicts.keep(release);
                                   }),
                    _releases.end());
    LogRecord(3) << "DEBUG: Removing not actual releases: done" << std::endl;
}
