#include "components/shriveled_radio_groups_remover.h"

#include <ostream>
#include <string>

#include "common/error.h"
#include "common/log.h"
#include "components/qm_component.h"
#include "components/qm_radio_group.h"

ComponentManager::ShriveledRadioGroupsRemover::ShriveledRadioGroupsRemover(ComponentManager& manager)
    : manager_(manager), pending_(nullptr)
{
}

ComponentManager::ShriveledRadioGroupsRemover::~ShriveledRadioGroupsRemover() {}

void ComponentManager::ShriveledRadioGroupsRemover::enterRadioGroup(QmRadioGroup& group)
{
    group.drop_not_allowed_switches();
    const std::vector<QmComponent*>::size_type left = group.choices.size();
    if (left == 1) {
        pending_ = &group;
    } else if (left == 0) {
        if (!group.isEmpty())
            throw internalError("ComponentManager", 1138);
        emptyGroups_.push_back(&group);
    }
}

void ComponentManager::ShriveledRadioGroupsRemover::visit(QmComponent& component)
{
    // The walk visits a group's choices right after entering it: this is the
    // pending group's only one.
    if (!pending_)
        return;
    collapses_.emplace_back(pending_, &component);
    pending_ = nullptr;
}

void ComponentManager::ShriveledRadioGroupsRemover::finish()
{
    std::vector<QmRadioGroup*> emptyGroups;
    std::vector<std::pair<QmRadioGroup*, QmComponent*> > collapses;
    emptyGroups.swap(emptyGroups_);
    collapses.swap(collapses_);
    for (QmRadioGroup* group : emptyGroups)
        edit_components_tree_remove(manager_, group);
    for (const std::pair<QmRadioGroup*, QmComponent*>& collapse : collapses) {
        // The replacement may destroy the group: its name is taken first.
        const std::string id = collapse.first->getId();
        QmComponent* component = collapse.second;
        edit_components_tree_replace(manager_, collapse.first, component);
        const std::string previous = component->name;
        component->name = id;
        LogRecord(3) << "rename component " + previous + "(" << static_cast<const void*>(component)
                     << ") to " + id << std::endl;
    }
}
