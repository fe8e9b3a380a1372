#ifndef BRIM_COMPONENTS_SHRIVELED_RADIO_GROUPS_REMOVER_H
#define BRIM_COMPONENTS_SHRIVELED_RADIO_GROUPS_REMOVER_H

#include <utility>
#include <vector>

#include "components/component_manager.h"

// Takes the radio groups that the switch rules leave without a choice out of
// the tree, and puts a group left with one choice's component in its place
// under the group's name, so the operator sees a plain component.
//
// Use: construct with the manager, pass to `accept`, then call `finish`, which
// makes the edits; the walk itself only drops the disallowed switches and
// collects. Keeps the manager and groups by reference (the walk's groups must
// live until `finish`); used by one thread. `finish` passes on the errors of
// the edits; the destructor only releases.
class ComponentManager::ShriveledRadioGroupsRemover : public ComponentManager::Visitor {
public:
    explicit ShriveledRadioGroupsRemover(ComponentManager& manager);
    ~ShriveledRadioGroupsRemover() override;

    // A group left with no choice that does not report itself empty is an
    // internal error.
    void enterRadioGroup(QmRadioGroup& group) override;
    void visit(QmComponent& component) override;

    // Removes the empty groups, then replaces each one-choice group by its
    // component; once only.
    void finish();

private:
    ComponentManager& manager_;
    // A one-choice group whose choice the walk visits next.
    QmRadioGroup* pending_;
    std::vector<QmRadioGroup*> emptyGroups_;
    std::vector<std::pair<QmRadioGroup*, QmComponent*> > collapses_;
};

#endif
