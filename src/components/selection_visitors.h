#ifndef BRIM_COMPONENTS_SELECTION_VISITORS_H
#define BRIM_COMPONENTS_SELECTION_VISITORS_H

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "common/checked_pointer.h"
#include "components/component_manager.h"

// The visitors the front ends use to count and change selections. Each lives
// on its caller's stack for one walk (`ComponentManager::accept`); none owns a
// component. No locks: used by the thread that walks.

// Counts one product's selectable items: its plain components, and each of its
// radio groups as one item (the choices are not counted).
// Read `count` and `selected` after the walk. Never throws.
class ComponentManager::SelectedCounter : public ComponentManager::Visitor {
public:
    // An empty id matches only components without a product.
    explicit SelectedCounter(const std::string& productId);

    void visit(QmComponent& component) override;
    void enterRadioGroup(QmRadioGroup& group) override;
    void leaveRadioGroup(QmRadioGroup& group) override;

    const std::string productId;
    std::int32_t count;
    // Components requested for installation, groups with a choice to be installed.
    std::int32_t selected;

private:
    bool insideRadioGroup;
};

// Applies one request (REQ_LEAVE, REQ_INSTALL or REQ_REMOVE) through the
// guarded setters to the components and radio groups named in a list; each
// name is used once, by the first match met. Unavailable components are
// skipped with a log line.
//
// After the walk call finish(), which reports the names never met as a warning
// in the log. Setter errors (err_comp_notavail, err_comp_required,
// err_comprem_required) pass out of the walk; changes made before stay. Should
// finish() not be reached, the destructor writes the same warning, so it is
// not lost while an error unwinds.
//
// With `checkOnly` the walk changes nothing and logs nothing: it raises the
// error the same walk would raise, so that a caller can refuse a whole change
// before any of it is made.
class ComponentManager::MarkSpecifiedNamesComponents : public ComponentManager::Visitor {
public:
    // An empty product id matches components of every product.
    MarkSpecifiedNamesComponents(ComponentManager& manager, const std::string& productId,
                                 const std::vector<std::string>& names, int request, bool checkOnly = false);
    // Only writes the warning that finish() did not; never throws.
    ~MarkSpecifiedNamesComponents() override;

    void visit(QmComponent& component) override;
    void enterRadioGroup(QmRadioGroup& group) override;

    // Writes the not-found warning, if any name is left; later calls do nothing.
    void finish();

private:
    MarkSpecifiedNamesComponents(const MarkSpecifiedNamesComponents&) = delete;
    MarkSpecifiedNamesComponents& operator=(const MarkSpecifiedNamesComponents&) = delete;

    // Takes `name` out of the set when it is wanted for `productId`.
    bool take(const std::string& name, const std::string& nodeProductId);
    void warnNotFound() const;

    // The setter for `request`, or its check alone.
    void setInstall(QmComponent& component) const;
    void setRemove(QmComponent& component) const;
    void setLeave(QmComponent& component) const;

    ComponentManager& manager;
    const std::string productId;
    const int request;
    const bool checkOnly;
    std::set<std::string> names;
    bool finished;
};

// For each component requested for installation, requests the components it
// needs (ComponentManager::getComponentsForCheckWith) by a nested walk of the
// same manager, in that component's product. The nested walks change requests
// while the outer walk runs: components met later are seen with their new
// request. A null manager throws the checked pointer's error on first use;
// setter errors pass through.
class ComponentManager::MarkNeedForChecked : public ComponentManager::Visitor {
public:
    explicit MarkNeedForChecked(ComponentManager* manager);
    void visit(QmComponent& component) override;

private:
    checked_pointer<ComponentManager> manager;
};

// As MarkNeedForChecked, for each component whose required flag is set.
class ComponentManager::MarkNeedForRequired : public ComponentManager::Visitor {
public:
    explicit MarkNeedForRequired(ComponentManager* manager);
    void visit(QmComponent& component) override;

private:
    checked_pointer<ComponentManager> manager;
};

#endif
