#ifndef BRIM_COMPONENTS_CHECK_INSTALLED_H
#define BRIM_COMPONENTS_CHECK_INSTALLED_H

#include "components/component_manager.h"

class Repository;
class SystemPackageLookup;

// The installed-state walk: constructing it opens the progress step
// "checking_comps_status"; each visited component runs its installed-state
// check. Errors of the repository or the configurator pass out of the walk.
// Holds the repository and the configurator (may be null) without owning them.
class ComponentManager::CheckInstalled : public ComponentManager::Visitor {
public:
    CheckInstalled(Repository& repository, SystemPackageLookup* configurator);
    void visit(QmComponent& component) override;

private:
    Repository& repository;
    SystemPackageLookup* configurator;
};

// Requests an upgrade of every component, legacy ones apart, whose check found
// it OLDER_INSTALLED. Needs the installed-state walk first; the error of a
// refused request passes out of the walk.
class ComponentManager::MarkComponentsForUpgrade : public ComponentManager::Visitor {
public:
    void visit(QmComponent& component) override;
};

#endif
