#include "components/component_manager.h"

#include "catalogue/build.h"
#include "common/checked_pointer.h"
#include "components/components_changeset.h"
#include "components/qm_component.h"

namespace {

bool ofProduct(const QmComponent& component, const std::string& productId)
{
    return productId.empty() || component.getProductId() == productId;
}

class IsAnySelected : public ComponentManager::Visitor {
public:
    void visit(QmComponent& component) override
    {
        if (component.request == QmCompNode::REQ_INSTALL || component.request == QmCompNode::REQ_REMOVE)
            found = true;
    }
    bool found = false;
};

class IsAllInstalled : public ComponentManager::Visitor {
public:
    void visit(QmComponent& component) override
    {
        if (component.getInstallMode() != QmCompNode::INSTALLED)
            all = false;
    }
    bool all = true;
};

class Checker : public ComponentManager::Visitor {
public:
    Checker(const Release* release, bool removalsToo) : release_(release), removalsToo_(removalsToo) {}
    void visit(QmComponent& component) override
    {
        if (!release_ || !component.build || component.build->_parent.get() != release_)
            return;
        // The request first: the installed state may not be checked yet.
        if (component.request == QmCompNode::REQ_INSTALL || (removalsToo_ && component.willBeRemoved()))
            found = true;
    }
    bool found = false;

private:
    const Release* release_;
    bool removalsToo_;
};

class Selection : public ComponentManager::Visitor {
public:
    void visit(QmComponent& component) override
    {
        if (component.request == QmCompNode::REQ_INSTALL)
            names.push_back(component.getFullName());
    }
    std::vector<std::string> names;
};

class MarkAllAsRequired : public ComponentManager::Visitor {
public:
    explicit MarkAllAsRequired(const std::string& productId) : productId_(productId) {}
    void visit(QmComponent& component) override
    {
        if (!ofProduct(component, productId_))
            return;
        // setInstall refuses an unavailable component before anything changes.
        component.setInstall();
        component.setInstallRequired();
    }

private:
    const std::string& productId_;
};

class CurrentChanges : public ComponentManager::Visitor {
public:
    explicit CurrentChanges(ComponentsChangeset& changeset) : changeset_(changeset) {}
    void visit(QmComponent& component) override
    {
        if (component.getInstallMode() == QmCompNode::NOT_AVAILABLE)
            return;
        if (component.request != QmCompNode::REQ_INSTALL && component.request != QmCompNode::REQ_REMOVE)
            return;
        changeset_.setRequest(component, component.request);
        changeset_.addDirectChange(component.name);
    }

private:
    ComponentsChangeset& changeset_;
};

} // namespace

bool ComponentManager::isAnySelected()
{
    IsAnySelected visitor;
    accept(visitor);
    return visitor.found;
}

bool ComponentManager::isAllInstalled()
{
    IsAllInstalled visitor;
    accept(visitor);
    return visitor.all;
}

bool ComponentManager::isSelectedFromRelease(const Release* release)
{
    Checker visitor(release, false);
    accept(visitor);
    return visitor.found;
}

bool ComponentManager::isChangedFromRelease(const Release* release)
{
    Checker visitor(release, true);
    accept(visitor);
    return visitor.found;
}

std::vector<std::string> ComponentManager::getSelection()
{
    Selection visitor;
    accept(visitor);
    return visitor.names;
}

void ComponentManager::markAllAsRequired(const std::string& productId)
{
    MarkAllAsRequired visitor(productId);
    accept(visitor);
}

void ComponentManager::getCurrentChanges(ComponentsChangeset* changeset)
{
    // A missing changeset is misuse even when the tree is empty.
    const checked_pointer<ComponentsChangeset> target(changeset);
    CurrentChanges visitor(*target);
    accept(visitor);
}

void ComponentManager::getRequiredDiskSpace(std::map<std::string, std::uint64_t>& into) const
{
    for (const auto& entry : diskSpace)
        if (entry.second != 0)
            into.insert(entry);
}
