#ifndef BRIM_COMPONENTS_COMPONENT_MANAGER_H
#define BRIM_COMPONENTS_COMPONENT_MANAGER_H

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <boost/shared_ptr.hpp>

#include "catalogue/inst_types.h"
#include "packages/package.h"
#include "sources/component_packages.h"

class ComponentsChangeset;
class QmCompNode;
class QmComponent;
class QmRadioGroup;
class QmSubGroup;
class Release;
class Repository;
class SystemPackageLookup;

// The component tree of every product of the run: an ordered list of top-level
// nodes (components first, then non-empty groups, as the build loader appends
// them), walked by visitors. Keeps no selection state of its own: requests,
// the required flag and install modes live in the components.
//
// Owns the top-level nodes by shared references; sub-groups share their
// members, radio groups only point at theirs. Lives for the whole run and takes
// no locks: used by one thread at a time. Errors are `error`; an operation that
// fails part way keeps the changes made before the failure.
class ComponentManager : public ComponentPackages {
public:
    typedef boost::shared_ptr<QmCompNode> node_ptr;
    typedef std::vector<node_ptr> nodes_t;

    // Walks the tree. A visitor must not change the top-level list during the
    // walk; visitors whose work can fail do it in an explicit call after it.
    class Visitor {
    public:
        virtual ~Visitor() {}
        virtual void visit(QmComponent& component) = 0;
        // Never called by a walk.
        virtual void visitOther() {}
        virtual void enterRadioGroup(QmRadioGroup&) {}
        virtual void enterSubGroup(QmSubGroup&) {}
        virtual void leaveSubGroup(QmSubGroup&) {}
        virtual void leaveRadioGroup(QmRadioGroup&) {}
    };

    // Ends the recursive search of the tree edits early; nothing else uses it.
    struct done {};

    class SelectedCounter;
    class MarkSpecifiedNamesComponents;
    class MarkNeedForChecked;
    class MarkNeedForRequired;
    class CheckInstalled;
    class MarkComponentsForUpgrade;
    class ShriveledRadioGroupsRemover;

    ComponentManager();
    ~ComponentManager() override;
    ComponentManager(const ComponentManager&) = delete;
    ComponentManager& operator=(const ComponentManager&) = delete;

    // The walk: components are visited, sub-groups entered, walked and left,
    // a radio group's choices visited as plain components between its enter
    // and leave. A null node or an unknown kind is an internal error.
    void accept(Visitor& visitor);
    static void walkNode(Visitor& visitor, const node_ptr& node);

    bool isAnySelected();
    bool isAllInstalled();
    // Whether a component requested for installation comes from `release` (identity).
    bool isSelectedFromRelease(const Release* release);
    // Whether a component of `release` (identity) is requested for
    // installation, or is installed and requested for removal.
    bool isChangedFromRelease(const Release* release);
    // Full names of the components requested for installation, in walk order.
    std::vector<std::string> getSelection();
    void markAllAsRequired(const std::string& productId);
    // Enters every available component's install or remove request as a direct change.
    void getCurrentChanges(ComponentsChangeset* changeset);
    // Names of the components `target` needs, directly or through others, that
    // are neither installed nor requested for installation.
    std::vector<std::string> getComponentsForCheckWith(const QmComponent& target);
    // Copies the non-zero disk-space needs into `into`, keeping the caller's values.
    void getRequiredDiskSpace(std::map<std::string, std::uint64_t>& into) const;

    // The top-level component "base" of the product (empty id: any product),
    // else its first top-level component.
    QmComponent* getBaseComponent(const std::string& productId);
    void selectBaseComponent();
    // Stores `request` directly (no checks) on every component under the range.
    static void setRequestForProduct(nodes_t::const_iterator begin, nodes_t::const_iterator end, int request,
                                     const std::string& productId);

    // Completes `changeset` so the rules between components hold, without
    // touching the tree; false when a conflict remains.
    bool resolveComponents(ComponentsChangeset* changeset);
    // Writes the changeset's requests into the tree: removals, installs, leaves.
    // A setter's refusal of any entry is raised before anything is written.
    void applyChangeset(const ComponentsChangeset& changeset);
    // Resolves and applies {component: request}; an unresolvable change throws.
    void changeComponentState(QmComponent& component, int request);

    // Appends to `install` the start list of the resolver for the selection.
    void getPackagesToInstall(cpkgs_t& install, Repository* repository, SystemPackageLookup* configurator);
    void getBootstrapperPackagesToInstall(cpkgs_t& install, Repository* repository);
    // Names of the unselected components that own packages the resolver chose.
    std::vector<std::string> needAlso(const cpkgs_t& chosen);
    static void addComponentPackages(QmComponent& component, const cpkgs_t& list, Repository* repository,
                                     cpkgs_t& install);

    // Each component's build and build packages, in walk order.
    void forEachComponent(const Visit& visit) const override;

    // The installation types of the loaded products.
    InstTypes instTypes;
    // The top-level nodes in walk order; written by the build loader and the tree edits.
    nodes_t nodes;
    // Every component of the tree, radio-group alternatives included: the one
    // owner that keeps alternatives alive, which radio groups only point at.
    std::vector<boost::shared_ptr<QmComponent> > components;
    // Removal placeholders of the packages the operator named; not owned.
    cpkgs_t packages;
    // Disk space needed per directory, summed over the loaded builds.
    std::map<std::string, std::uint64_t> diskSpace;
};

// Takes `group` out of the tree, or puts `component` in its place; a group not
// found is only logged.
void edit_components_tree_remove(ComponentManager& manager, QmRadioGroup* group);
void edit_components_tree_replace(ComponentManager& manager, QmRadioGroup* group, QmComponent* component);
// The recursive search behind both; throws ComponentManager::done once it has
// edited, returns when `group` is not in `list`.
void find_and_edit(ComponentManager& manager, ComponentManager::nodes_t& list, QmRadioGroup* group,
                   QmComponent* component);

#endif
