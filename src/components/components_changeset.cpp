#include "components/components_changeset.h"

#include <algorithm>
#include <iterator>

#include "components/qm_component.h"

const char* requestName(int request)
{
    switch (request) {
    case QmCompNode::REQ_UNSPECIFIED:
        return "REQ_UNSPECIFIED";
    case QmCompNode::REQ_LEAVE:
        return "REQ_LEAVE";
    case QmCompNode::REQ_INSTALL:
        return "REQ_INSTALL";
    case QmCompNode::REQ_REMOVE:
        return "REQ_REMOVE";
    default:
        return "REQ_UNKNOWN";
    }
}

void ComponentsChangeset::setRequest(const QmComponent& component, int request)
{
    requests[&component] = request;
}

void ComponentsChangeset::addDirectChange(const std::string& name)
{
    directChanges.insert(name);
}

int ComponentsChangeset::getRequest(const QmComponent& component) const
{
    auto found = requests.find(&component);
    return found == requests.end() ? QmCompNode::REQ_UNSPECIFIED : found->second;
}

// Each will-be query reads the mode before the entry, so an unchecked
// component fails the same way whether it has an entry or not.

bool ComponentsChangeset::willBeInstalled(const QmComponent& component) const
{
    int mode = component.getInstallMode();
    auto found = requests.find(&component);
    if (found == requests.end())
        return component.willBeInstalled();
    switch (found->second) {
    case QmCompNode::REQ_INSTALL:
        return mode != QmCompNode::NOT_AVAILABLE;
    case QmCompNode::REQ_LEAVE:
        return mode == QmCompNode::OLDER_INSTALLED || mode == QmCompNode::INSTALLED;
    default:
        return false;
    }
}

bool ComponentsChangeset::willBeNotInstalled(const QmComponent& component) const
{
    int mode = component.getInstallMode();
    auto found = requests.find(&component);
    if (found == requests.end())
        return component.willBeNotInstalled();
    switch (found->second) {
    case QmCompNode::REQ_LEAVE:
        return mode != QmCompNode::OLDER_INSTALLED && mode != QmCompNode::INSTALLED;
    case QmCompNode::REQ_REMOVE:
        return true;
    default:
        return false;
    }
}

bool ComponentsChangeset::willBeInstalledNew(const QmComponent& component) const
{
    int mode = component.getInstallMode();
    auto found = requests.find(&component);
    if (found == requests.end())
        return component.willBeInstalledNew();
    switch (found->second) {
    case QmCompNode::REQ_INSTALL:
        return mode != QmCompNode::NOT_AVAILABLE;
    case QmCompNode::REQ_LEAVE:
        return mode == QmCompNode::INSTALLED;
    default:
        return false;
    }
}

bool ComponentsChangeset::willBeInstalledOlder(const QmComponent& component) const
{
    int mode = component.getInstallMode();
    auto found = requests.find(&component);
    if (found == requests.end())
        return component.willBeInstalledOlder();
    return found->second == QmCompNode::REQ_LEAVE && mode == QmCompNode::OLDER_INSTALLED;
}

std::vector<std::string> ComponentsChangeset::namesWith(int request) const
{
    std::vector<std::string> names;
    for (const auto& entry : requests)
        if (entry.second == request)
            names.push_back(entry.first->name);
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::string> ComponentsChangeset::derived(const std::vector<std::string>& names) const
{
    // A multiset difference: one direct name takes out one occurrence.
    std::vector<std::string> rest;
    std::set_difference(names.begin(), names.end(), directChanges.begin(), directChanges.end(),
                        std::back_inserter(rest));
    return rest;
}

std::vector<std::string> ComponentsChangeset::getRemovals() const
{
    return namesWith(QmCompNode::REQ_REMOVE);
}

std::vector<std::string> ComponentsChangeset::getInstalls() const
{
    return namesWith(QmCompNode::REQ_INSTALL);
}

std::vector<std::string> ComponentsChangeset::getLeaves() const
{
    return namesWith(QmCompNode::REQ_LEAVE);
}

std::vector<std::string> ComponentsChangeset::getDerivedRemovals() const
{
    return derived(getRemovals());
}

std::vector<std::string> ComponentsChangeset::getDerivedInstalls() const
{
    return derived(getInstalls());
}

std::vector<std::string> ComponentsChangeset::getDerivedLeaves() const
{
    return derived(getLeaves());
}

bool ComponentsChangeset::isDirectChange(const QmComponent* component) const
{
    return component && directChanges.count(component->name) != 0;
}

bool ComponentsChangeset::hasDerivedChanges() const
{
    return !getDerivedRemovals().empty() || !getDerivedInstalls().empty() || !getDerivedLeaves().empty();
}

const ComponentsChangeset& ComponentsChangeset::givenOrEmpty(const ComponentsChangeset* changeset)
{
    static const ComponentsChangeset empty;
    return changeset ? *changeset : empty;
}
