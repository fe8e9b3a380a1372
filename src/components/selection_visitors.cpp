#include "components/selection_visitors.h"

#include <ostream>

#include "common/error_kinds.h"
#include "common/log.h"
#include "components/qm_component.h"
#include "components/qm_radio_group.h"

ComponentManager::SelectedCounter::SelectedCounter(const std::string& productId)
    : productId(productId), count(0), selected(0), insideRadioGroup(false)
{
}

void ComponentManager::SelectedCounter::visit(QmComponent& component)
{
    if (insideRadioGroup || component.getProductId() != productId)
        return;
    ++count;
    if (component.request == QmCompNode::REQ_INSTALL)
        ++selected;
}

void ComponentManager::SelectedCounter::enterRadioGroup(QmRadioGroup& group)
{
    // The choices are never counted one by one, whatever the group's product.
    insideRadioGroup = true;
    if (group.getProductId() != productId)
        return;
    ++count;
    if (group.hasSelection())
        ++selected;
}

void ComponentManager::SelectedCounter::leaveRadioGroup(QmRadioGroup&)
{
    insideRadioGroup = false;
}

ComponentManager::MarkSpecifiedNamesComponents::MarkSpecifiedNamesComponents(ComponentManager& manager,
                                                                             const std::string& productId,
                                                                             const std::vector<std::string>& names,
                                                                             int request, bool checkOnly)
    : manager(manager), productId(productId), request(request), checkOnly(checkOnly),
      names(names.begin(), names.end()), finished(checkOnly)
{
}

void ComponentManager::MarkSpecifiedNamesComponents::setInstall(QmComponent& component) const
{
    if (checkOnly)
        component.checkInstall();
    else
        component.setInstall();
}

void ComponentManager::MarkSpecifiedNamesComponents::setRemove(QmComponent& component) const
{
    if (checkOnly)
        component.checkRemove();
    else
        component.setRemove();
}

void ComponentManager::MarkSpecifiedNamesComponents::setLeave(QmComponent& component) const
{
    if (checkOnly)
        component.checkLeave();
    else
        component.setLeave();
}

ComponentManager::MarkSpecifiedNamesComponents::~MarkSpecifiedNamesComponents()
{
    if (finished)
        return;
    try {
        warnNotFound();
    } catch (...) {
        // A lost warning is no reason to fail a destruction.
    }
}

void ComponentManager::MarkSpecifiedNamesComponents::finish()
{
    if (finished)
        return;
    finished = true;
    warnNotFound();
}

void ComponentManager::MarkSpecifiedNamesComponents::warnNotFound() const
{
    if (names.empty())
        return;
    std::string line = "Warning: following component(s) not found";
    if (!productId.empty())
        line += " in product " + productId;
    line += ":";
    for (const std::string& name : names)
        line += " '" + name + "'";
    LogRecord(0) << line << std::endl;
}

bool ComponentManager::MarkSpecifiedNamesComponents::take(const std::string& name, const std::string& nodeProductId)
{
    auto found = names.find(name);
    if (found == names.end())
        return false;
    // A name of another product stays wanted: the right product may still come.
    if (!productId.empty() && productId != nodeProductId)
        return false;
    names.erase(found);
    return true;
}

void ComponentManager::MarkSpecifiedNamesComponents::visit(QmComponent& component)
{
    if (!take(component.name, component.getProductId()))
        return;
    const int mode = component.getInstallMode();
    if (mode == QmCompNode::NOT_AVAILABLE) {
        if (!checkOnly)
            LogRecord(2) << " skip component " + component.name + ": not available" << std::endl;
        return;
    }
    switch (request) {
    case QmCompNode::REQ_LEAVE:
        setLeave(component);
        break;
    case QmCompNode::REQ_INSTALL:
        if (mode == QmCompNode::INSTALLED)
            setLeave(component);
        else
            setInstall(component);
        break;
    case QmCompNode::REQ_REMOVE:
        if (mode == QmCompNode::NOT_INSTALLED)
            setLeave(component);
        else
            setRemove(component);
        break;
    default:
        throw error(errkind::internal);
    }
}

void ComponentManager::MarkSpecifiedNamesComponents::enterRadioGroup(QmRadioGroup& group)
{
    if (!take(group.getId(), group.getProductId()))
        return;
    // The choices are visited next, so one of them may also be named itself.
    if (request == QmCompNode::REQ_INSTALL) {
        if (group.hasSelection())
            return;
        QmComponent* choice = group.getCurrentChoice();
        if (choice->getInstallMode() != QmCompNode::NOT_AVAILABLE)
            setInstall(*choice);
    } else if (request == QmCompNode::REQ_REMOVE) {
        if (!group.hasSelection())
            return;
        QmComponent* choice = group.getCurrentChoice();
        if (choice->getInstallMode() != QmCompNode::NOT_AVAILABLE)
            setRemove(*choice);
    }
}

namespace {

// Requests what `component` needs, in its product, by a nested walk.
void markNeeds(ComponentManager& manager, QmComponent& component, const char* who)
{
    const std::vector<std::string> needed = manager.getComponentsForCheckWith(component);
    std::string line = std::string(who) + "for " + component.name + " " + component.getDescription() + " also need:";
    for (const std::string& name : needed)
        line += " '" + name + "'";
    LogRecord(3) << line << std::endl;
    ComponentManager::MarkSpecifiedNamesComponents mark(manager, component.getProductId(), needed,
                                                        QmCompNode::REQ_INSTALL);
    manager.accept(mark);
    mark.finish();
}

} // namespace

ComponentManager::MarkNeedForChecked::MarkNeedForChecked(ComponentManager* manager) : manager(manager) {}

void ComponentManager::MarkNeedForChecked::visit(QmComponent& component)
{
    if (component.request == QmCompNode::REQ_INSTALL)
        markNeeds(*manager, component, "MarkNeedForChecked: ");
}

ComponentManager::MarkNeedForRequired::MarkNeedForRequired(ComponentManager* manager) : manager(manager) {}

void ComponentManager::MarkNeedForRequired::visit(QmComponent& component)
{
    if (component.required)
        markNeeds(*manager, component, "MarkNeedForRequired: ");
}
