#include <deque>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "common/checked_pointer.h"
#include "common/error_kinds.h"
#include "common/log.h"
#include "components/component_manager.h"
#include "components/components_changeset.h"
#include "components/qm_component.h"
#include "components/qm_radio_group.h"
#include "components/selection_visitors.h"

namespace {

typedef QmCompNode N;

// The components one resolution may still change, by product: a rule only
// ever relates two components of one product, so a queue entry is held
// against its own product's components alone. Each map keeps the changeset's
// key order; a component leaves it when a rule or its radio group changes it.
typedef std::set<const QmComponent*> open_t;

class Resolver : public ComponentManager::Visitor {
public:
    explicit Resolver(ComponentsChangeset& changeset) : changeset(changeset) {}

    // Sorts the tree: available components without an entry become free.
    void visit(QmComponent& component) override
    {
        if (component.getInstallMode() == N::NOT_AVAILABLE) {
            unavailable[component.getProductId()].push_back(&component);
            return;
        }
        if (changeset.requests.count(&component) == 0)
            free[component.getProductId()].insert(&component);
    }

    bool resolve();

private:
    void change(const QmComponent& component, int request)
    {
        changeset.setRequest(component, request);
        queue.push_back(&component);
    }
    void close(const QmComponent& component)
    {
        auto product = free.find(component.getProductId());
        if (product != free.end())
            product->second.erase(&component);
    }
    void excludeSiblings(const QmComponent& chosen);
    void applyRules(const QmComponent& a);
    bool findConflict();
    bool findUnavailableNeed();
    std::string resolving() const;

    ComponentsChangeset& changeset;
    std::deque<const QmComponent*> queue;
    std::set<const QmComponent*> initial;
    std::map<std::string, open_t> free;
    // Per product, in walk order.
    std::map<std::string, std::vector<const QmComponent*> > unavailable;
};

void Resolver::excludeSiblings(const QmComponent& chosen)
{
    const bool direct = initial.count(&chosen) != 0;
    const std::vector<QmComponent*> choices = chosen.radioGroup->choices;
    for (const QmComponent* b : choices) {
        if (b == &chosen)
            continue;
        // A sibling that would have stayed installed goes only as a consequence,
        // unless the choice itself was asked for.
        const bool addsDirect = !b->willBeInstalled() || direct;
        change(*b, N::REQ_REMOVE);
        if (addsDirect)
            changeset.addDirectChange(b->name);
        close(*b);
    }
}

void Resolver::applyRules(const QmComponent& a)
{
    auto product = free.find(a.getProductId());
    if (product == free.end())
        return;
    // What the rules ask of A does not change while its product is scanned.
    const bool older = changeset.willBeInstalledOlder(a);
    const bool newer = changeset.willBeInstalledNew(a);
    const bool installed = changeset.willBeInstalled(a);
    const bool notInstalled = changeset.willBeNotInstalled(a);
    if (!older && !newer && !installed && !notInstalled)
        return;
    open_t& open = product->second;
    for (auto it = open.begin(); it != open.end();) {
        const QmComponent& b = **it;
        int request = N::REQ_UNSPECIFIED;
        if (older && b.requiresCurrent(a, &changeset) && b.willBeInstalledNew())
            request = b.getInstallMode() == N::OLDER_INSTALLED ? N::REQ_LEAVE : N::REQ_REMOVE;
        else if (newer && a.requiresCurrent(b, &changeset) && b.willBeInstalledOlder())
            request = N::REQ_INSTALL;
        else if (installed && a.requires(b, &changeset) && b.willBeNotInstalled())
            request = N::REQ_INSTALL;
        else if (notInstalled && b.requires(a, &changeset) && b.willBeInstalled())
            request = N::REQ_REMOVE;
        if (request == N::REQ_UNSPECIFIED) {
            ++it;
            continue;
        }
        change(b, request);
        it = open.erase(it);
    }
}

bool Resolver::resolve()
{
    for (const auto& entry : changeset.requests) {
        queue.push_back(entry.first);
        initial.insert(entry.first);
        changeset.addDirectChange(entry.first->name);
    }
    while (!queue.empty()) {
        const QmComponent& a = *queue.front();
        changeset.requests.insert(std::make_pair(&a, static_cast<int>(N::REQ_UNSPECIFIED)));
        if (a.radioGroup && changeset.willBeInstalled(a))
            excludeSiblings(a);
        applyRules(a);
        queue.pop_front();
    }
    return !findConflict() && !findUnavailableNeed();
}

// The request and name of the first component asked for.
std::string Resolver::resolving() const
{
    if (initial.empty())
        return std::string();
    const QmComponent* first = *initial.begin();
    return std::string(requestName(changeset.getRequest(*first))) + " of component " + first->name;
}

bool Resolver::findConflict()
{
    // Components of two products never require each other: each entry is
    // paired with its own product's entries only, in key order.
    std::map<std::string, std::vector<const QmComponent*> > byProduct;
    std::vector<std::pair<const QmComponent*, const std::vector<const QmComponent*>*> > entries;
    for (const auto& entry : changeset.requests)
        byProduct[entry.first->getProductId()].push_back(entry.first);
    for (const auto& entry : changeset.requests)
        entries.emplace_back(entry.first, &byProduct[entry.first->getProductId()]);
    for (const auto& entry : entries) {
        const QmComponent& x = *entry.first;
        for (const QmComponent* other : *entry.second) {
            const QmComponent& y = *other;
            const bool conflict =
                (x.requires(y, &changeset) && changeset.willBeInstalled(x) && changeset.willBeNotInstalled(y)) ||
                (y.requires(x, &changeset) && changeset.willBeInstalled(y) && changeset.willBeNotInstalled(x));
            if (!conflict)
                continue;
            LogRecord(2) << "Warning: found inter-component dependencies conflict between " + x.name +
                                "(will be installed: " + (changeset.willBeInstalled(x) ? "true" : "false") +
                                ", request = " + requestName(changeset.getRequest(x)) + ") and " + y.name +
                                "(will be installed: " + (changeset.willBeInstalled(y) ? "true" : "false") +
                                ", request = " + requestName(changeset.getRequest(y)) + ") while trying to resolve " +
                                resolving()
                         << std::endl;
            return true;
        }
    }
    return false;
}

// A component to be installed that needs one that cannot be had is a
// conflict too, though the unavailable one never enters the changeset.
bool Resolver::findUnavailableNeed()
{
    for (const auto& entry : changeset.requests) {
        const QmComponent& x = *entry.first;
        if (!changeset.willBeInstalled(x))
            continue;
        auto product = unavailable.find(x.getProductId());
        if (product == unavailable.end())
            continue;
        for (const QmComponent* u : product->second) {
            if (!x.requires(*u, &changeset))
                continue;
            LogRecord(1) << "Warning: component " + x.getFullName() + " requires component " + u->getFullName() +
                                ", which is not available, while trying to resolve " + resolving()
                         << std::endl;
            return true;
        }
    }
    return false;
}

} // namespace

bool ComponentManager::resolveComponents(ComponentsChangeset* changeset)
{
    checked_pointer<ComponentsChangeset> given(changeset);
    Resolver resolver(*given);
    accept(resolver);
    return resolver.resolve();
}

void ComponentManager::applyChangeset(const ComponentsChangeset& changeset)
{
    // Each product's entries are applied in that product only, so that one
    // name may mean a component of each product.
    std::map<std::string, ComponentsChangeset> byProduct;
    for (const auto& entry : changeset.requests)
        byProduct[entry.first->getProductId()].requests.insert(entry);
    for (const auto& product : byProduct) {
        const ComponentsChangeset& part = product.second;
        // Removals reach the components before installations.
        MarkSpecifiedNamesComponents removals(*this, product.first, part.getRemovals(), QmCompNode::REQ_REMOVE);
        accept(removals);
        MarkSpecifiedNamesComponents installs(*this, product.first, part.getInstalls(), QmCompNode::REQ_INSTALL);
        accept(installs);
        MarkSpecifiedNamesComponents leaves(*this, product.first, part.getLeaves(), QmCompNode::REQ_LEAVE);
        accept(leaves);
        leaves.finish();
        installs.finish();
        removals.finish();
    }
}

void ComponentManager::changeComponentState(QmComponent& component, int request)
{
    ComponentsChangeset changeset;
    changeset.setRequest(component, request);
    if (!resolveComponents(&changeset))
        throw error(errkind::dependencies_maybe)
            << "Unable to change state for " + component.getFullName() + " due to inter-component dependencies";
    applyChangeset(changeset);
}
