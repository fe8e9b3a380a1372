#include <algorithm>
#include <deque>
#include <functional>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <utility>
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

// Which components of one product a relation test with a given component can
// find true at all: each of them needs one of the two to name the other, by
// its name or its radio group's id, among its required or hardwired names.
// The rules and the conflict check look at these instead of every component;
// the others would never match, so the outcome is the same.
class Related {
public:
    // The component's names must outlive the index.
    void add(const QmComponent& component)
    {
        byName.emplace_back(&component.name, &component);
        for (const std::string& name : component.requiredNames)
            referrers.emplace_back(&name, &component);
        for (const std::string& name : component.hardwiredWith)
            referrers.emplace_back(&name, &component);
        if (component.radioGroup)
            byGroup.emplace_back(&component.radioGroup->getId(), &component);
    }
    // Once every component is added, before the first `of`.
    void seal()
    {
        for (index_t* index : {&byName, &referrers, &byGroup})
            std::sort(index->begin(), index->end(), byKey);
    }

    // Into `related`, in key order, as the changeset orders its entries.
    void of(const QmComponent& component, std::vector<const QmComponent*>& related) const
    {
        related.clear();
        for (const std::string& name : component.requiredNames) {
            collect(byName, name, related);
            collect(byGroup, name, related);
        }
        for (const std::string& name : component.hardwiredWith)
            collect(byName, name, related);
        collect(referrers, component.name, related);
        if (component.radioGroup)
            collect(referrers, component.radioGroup->getId(), related);
        std::sort(related.begin(), related.end(), std::less<const QmComponent*>());
        related.erase(std::unique(related.begin(), related.end()), related.end());
    }

private:
    typedef std::pair<const std::string*, const QmComponent*> key_t;
    typedef std::vector<key_t> index_t;

    static bool byKey(const key_t& left, const key_t& right) { return *left.first < *right.first; }

    static void collect(const index_t& index, const std::string& name, std::vector<const QmComponent*>& into)
    {
        const key_t key(&name, nullptr);
        auto range = std::equal_range(index.begin(), index.end(), key, byKey);
        for (auto it = range.first; it != range.second; ++it)
            into.push_back(it->second);
    }

    index_t byName;
    // By a name listed as required or hardwired: the components listing it.
    index_t referrers;
    index_t byGroup;
};

// The components of one product that the rules may still change: available,
// without an entry when the resolution started, not changed yet. A rule only
// ever relates two components of one product.
struct FreeComponents {
    FreeComponents() : indexed(false) {}
    std::set<const QmComponent*> open;
    // Made from `open` when the product's first queue entry comes.
    Related related;
    bool indexed;
};

class Resolver : public ComponentManager::Visitor {
public:
    explicit Resolver(ComponentsChangeset& changeset) : changeset(changeset), current(nullptr) {}

    // Sorts the tree: available components without an entry become free.
    void visit(QmComponent& component) override
    {
        if (component.getInstallMode() == N::NOT_AVAILABLE) {
            unavailable[component.getProductId()].push_back(&component);
            return;
        }
        if (changeset.requests.count(&component) != 0)
            return;
        // Products come in runs: look the map up only when the product changes.
        std::string product = component.getProductId();
        if (!current || product != currentProduct) {
            current = &free[product];
            currentProduct.swap(product);
        }
        current->open.insert(&component);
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
            product->second.open.erase(&component);
    }
    void excludeSiblings(const QmComponent& chosen);
    void applyRules(const QmComponent& a);
    bool findConflict();
    bool findUnavailableNeed();
    std::string resolving() const;

    ComponentsChangeset& changeset;
    std::deque<const QmComponent*> queue;
    std::set<const QmComponent*> initial;
    std::map<std::string, FreeComponents> free;
    // The walk's last product and its entry of `free`.
    FreeComponents* current;
    std::string currentProduct;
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
    if (product == free.end() || product->second.open.empty())
        return;
    // What the rules ask of A does not change while its product is scanned.
    const bool older = changeset.willBeInstalledOlder(a);
    const bool newer = changeset.willBeInstalledNew(a);
    const bool installed = changeset.willBeInstalled(a);
    const bool notInstalled = changeset.willBeNotInstalled(a);
    if (!older && !newer && !installed && !notInstalled)
        return;
    FreeComponents& own = product->second;
    if (!own.indexed) {
        for (const QmComponent* component : own.open)
            own.related.add(*component);
        own.related.seal();
        own.indexed = true;
    }
    std::vector<const QmComponent*> related;
    own.related.of(a, related);
    for (const QmComponent* candidate : related) {
        auto open = own.open.find(candidate);
        if (open == own.open.end())
            continue;
        const QmComponent& b = *candidate;
        int request = N::REQ_UNSPECIFIED;
        if (older && b.requiresCurrent(a, &changeset) && b.willBeInstalledNew())
            request = b.getInstallMode() == N::OLDER_INSTALLED ? N::REQ_LEAVE : N::REQ_REMOVE;
        else if (newer && a.requiresCurrent(b, &changeset) && b.willBeInstalledOlder())
            request = N::REQ_INSTALL;
        else if (installed && a.requires(b, &changeset) && b.willBeNotInstalled())
            request = N::REQ_INSTALL;
        else if (notInstalled && b.requires(a, &changeset) && b.willBeInstalled())
            request = N::REQ_REMOVE;
        if (request == N::REQ_UNSPECIFIED)
            continue;
        change(b, request);
        own.open.erase(open);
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
    // Only a pair that names one another can conflict, so each entry is paired
    // with its related entries alone, still in key order.
    std::map<std::string, Related> byProduct;
    for (const auto& entry : changeset.requests)
        byProduct[entry.first->getProductId()].add(*entry.first);
    for (auto& product : byProduct)
        product.second.seal();
    std::vector<const QmComponent*> related;
    for (const auto& entry : changeset.requests) {
        const QmComponent& x = *entry.first;
        byProduct[x.getProductId()].of(x, related);
        for (const QmComponent* other : related) {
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
    // A refused entry refuses the whole change: each is checked before any is
    // made, so the tree never holds half of one.
    for (const auto& product : byProduct) {
        const ComponentsChangeset& part = product.second;
        MarkSpecifiedNamesComponents removals(*this, product.first, part.getRemovals(), QmCompNode::REQ_REMOVE, true);
        accept(removals);
        MarkSpecifiedNamesComponents installs(*this, product.first, part.getInstalls(), QmCompNode::REQ_INSTALL, true);
        accept(installs);
        MarkSpecifiedNamesComponents leaves(*this, product.first, part.getLeaves(), QmCompNode::REQ_LEAVE, true);
        accept(leaves);
    }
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
