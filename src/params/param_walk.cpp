#include "params/param_manager.h"

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "common/checked_pointer.h"
#include "common/options.h"
#include "components/qm_component.h"
#include "params/param_loader.h"

namespace {

// One walk: once the marker is met, every later call reaches the visitor.
class Walk {
public:
    Walk(ParamManager::Visitor& visitor, const param_ptr& marker) : visitor_(visitor), marker_(marker), active_(!marker) {}

    void meet(const param_ptr& param)
    {
        if (marker_ && param == marker_)
            active_ = true;
    }

    void walk(const param_ptr& param)
    {
        if (active_)
            visitor_.visit(param);
        const SubParams* sub = dynamic_cast<const SubParams*>(param.get());
        if (!sub)
            return;
        if (active_)
            visitor_.enterSubParams(param);
        std::vector<std::string> names = sub->getBranchNames();
        // Read after visit, so a visitor that answers steers the branches; an
        // answered parameter shows only the branch of its answer.
        if (sub->Param::hasValue()) {
            const bool known = std::find(names.begin(), names.end(), sub->value) != names.end();
            names = known ? std::vector<std::string>(1, sub->value) : std::vector<std::string>();
        }
        for (const std::string& name : names) {
            if (active_)
                visitor_.enterBranch(param, name);
            for (const param_ptr& child : sub->getBranch(name)) {
                meet(child);
                walk(child);
            }
            if (active_)
                visitor_.leaveBranch(param, name);
        }
        if (active_)
            visitor_.leaveSubParams(param);
    }

private:
    ParamManager::Visitor& visitor_;
    const param_ptr& marker_;
    bool active_;
};

// Relevant to the counts: asks whether an owner is installed first, for every
// parameter.
bool countsForComponents(const Param& param)
{
    return !param.is_readonly() && !param.hasOwnerNotInstalledNew();
}

const QmComponent* checkedOwner(const QmComponent* component)
{
    return &*checked_pointer<const QmComponent>(component);
}

} // namespace

void ParamManager::load()
{
    ParamLoader loader(Options::instance().componentOptions);
    accept(loader, param_ptr(), false);
}

void ParamManager::accept(Visitor& visitor, const param_ptr& marker, bool relevantOnly)
{
    // A copy, so that a visitor changing the list cannot break the iteration.
    const params_t walked = params;
    Walk walk(visitor, marker);
    visitor.begin();
    for (const param_ptr& param : walked) {
        if (relevantOnly && (param->hasOwnerNotInstalledNew() || param->is_readonly()))
            continue;
        walk.meet(param);
        walk.walk(param);
    }
    visitor.end();
}

int ParamManager::countComponentsWithParams()
{
    std::set<const QmComponent*> owners;
    for (const param_ptr& param : params)
        if (countsForComponents(*param))
            for (const QmComponent* component : param->getComponents())
                owners.insert(checkedOwner(component));
    return static_cast<int>(owners.size());
}

int ParamManager::countComponentsWithAllParamsSet()
{
    // One unanswered parameter outweighs the answered ones of its component.
    std::map<const QmComponent*, int> scores;
    for (const param_ptr& param : params) {
        if (!countsForComponents(*param))
            continue;
        const bool answered = param->hasValue();
        for (const QmComponent* component : param->getComponents())
            scores[checkedOwner(component)] += answered ? 1 : -100;
    }
    int count = 0;
    for (const auto& score : scores)
        if (score.second > 0)
            ++count;
    return count;
}
