#include "run/interrupted_run_entry_check.h"

#include <unordered_set>
#include <vector>

#include "catalogue/build.h"
#include "catalogue/release.h"
#include "components/comp_node.h"
#include "components/component_manager.h"
#include "components/qm_component.h"

namespace {

// The names of the product's components in the recorded release.
class ReleaseComponents : public ComponentManager::Visitor {
public:
    explicit ReleaseComponents(const RunRecord::Product& product) : product_(product) {}

    void visit(QmComponent& component) override
    {
        if (component.getProductId() != product_.productId || !component.build || !component.build->_parent ||
            component.build->_parent->_id != product_.releaseId)
            return;
        present.insert(component.name);
        if (component.getInstallMode() != QmCompNode::NOT_AVAILABLE)
            obtainable.insert(component.name);
    }

    std::unordered_set<std::string> present;
    std::unordered_set<std::string> obtainable;

private:
    const RunRecord::Product& product_;
};

bool allIn(const std::unordered_set<std::string>& names, const std::vector<std::string>& wanted, std::string& missing)
{
    for (const std::string& name : wanted) {
        if (names.count(name) == 0) {
            missing = name;
            return false;
        }
    }
    return true;
}

} // namespace

EntryFit entryFit(ComponentManager& components, const RunRecord::Product& product, std::string& missing)
{
    ReleaseComponents release(product);
    components.accept(release);
    if (release.present.empty())
        return EntryFit::releaseNotLoaded;
    return allIn(release.obtainable, product.install, missing) && allIn(release.obtainable, product.upgrade, missing) &&
                   allIn(release.present, product.remove, missing)
               ? EntryFit::fits
               : EntryFit::componentMissing;
}
