#include "components/component_manager.h"

#include <algorithm>
#include <ostream>
#include <string>

#include "common/error.h"
#include "common/log.h"
#include "components/qm_component.h"
#include "components/qm_radio_group.h"
#include "components/qm_sub_group.h"

void find_and_edit(ComponentManager& manager, ComponentManager::nodes_t& list, QmRadioGroup* group,
                   QmComponent* component)
{
    for (ComponentManager::nodes_t::iterator it = list.begin(); it != list.end(); ++it) {
        if (!*it)
            continue;
        QmGroup* entry = dynamic_cast<QmGroup*>(it->get());
        if (entry && entry == group) {
            if (!component) {
                LogRecord(3) << "DEBUG: find_and_edit: erase " << static_cast<const void*>(group) << std::endl;
                list.erase(it);
                throw ComponentManager::done();
            }
            // The component is already owned by the manager's list: the tree
            // shares that ownership, never starts a second one. One that no
            // one owns is misuse, refused before the list changes.
            const boost::shared_ptr<QmComponent> replacement = component->weak_from_this().lock();
            if (!replacement)
                throw internalError("ComponentManager", 1138);
            LogRecord(3) << "DEBUG: find_and_edit: replace " + group->getId() + "(" << static_cast<const void*>(group)
                         << ") with " + component->name + "(" << static_cast<const void*>(component) << ")"
                         << std::endl;
            // Releases the list's reference to the group, which may destroy it.
            *it = replacement;
            component->radioGroup = nullptr;
            // Components stand before groups: the new component takes the
            // place of the first group.
            for (ComponentManager::nodes_t::iterator first = list.begin(); first != list.end(); ++first) {
                if (dynamic_cast<QmGroup*>(first->get())) {
                    std::iter_swap(first, it);
                    break;
                }
            }
            throw ComponentManager::done();
        }
        if (QmSubGroup* sub = dynamic_cast<QmSubGroup*>(it->get()))
            find_and_edit(manager, sub->children, group, component);
    }
}

void edit_components_tree_remove(ComponentManager& manager, QmRadioGroup* group)
{
    try {
        find_and_edit(manager, manager.nodes, group, nullptr);
    } catch (const ComponentManager::done&) {
        return;
    }
    LogRecord(3) << "DEBUG: edit_components_tree_remove: " << static_cast<const void*>(group) << " not found!"
                 << std::endl;
}

void edit_components_tree_replace(ComponentManager& manager, QmRadioGroup* group, QmComponent* component)
{
    try {
        find_and_edit(manager, manager.nodes, group, component);
    } catch (const ComponentManager::done&) {
        return;
    }
    LogRecord(3) << "DEBUG: edit_components_tree_replace: " << static_cast<const void*>(group) << " not found!"
                 << std::endl;
}
