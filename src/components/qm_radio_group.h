#ifndef BRIM_COMPONENTS_QM_RADIO_GROUP_H
#define BRIM_COMPONENTS_QM_RADIO_GROUP_H

#include <string>
#include <utility>
#include <vector>

#include <boost/shared_ptr.hpp>

#include "components/qm_group.h"

class ComponentsChangeset;
class QmComponent;

// A set of alternative components of which at most one is to be installed.
// Refers to its alternatives without owning them: they outlive the group and
// are neither destroyed nor detached with it. The build loader fills it. Used
// by one thread at a time.
//
// Legacy alternatives are never selected nor default; the queries that read
// install modes throw the component's internal error before the installed-state
// check has run.
class QmRadioGroup : public QmGroup {
public:
    QmRadioGroup(const std::string& id, const std::string& title, const boost::shared_ptr<Build>& build);
    // Writes a debug line; never throws.
    ~QmRadioGroup() override;

    bool isEmpty() const override;
    // '*' when an alternative will be installed, else ' '.
    char getMark() const override;

    // The first non-legacy alternative that will be installed under `changeset`
    // (null: the alternatives' own requests), or null.
    QmComponent* getSelected(const ComponentsChangeset* changeset = nullptr) const;
    bool hasSelection(const ComponentsChangeset* changeset = nullptr) const;
    // The non-legacy alternative named by `defaultChoice`, else the first
    // non-legacy one; never null: a group without one is an internal error.
    QmComponent* getDefaultChoice() const;
    // The selected alternative, else the default one; never null.
    QmComponent* getCurrentChoice() const;
    // Takes out the alternatives that the switch rules do not allow switching
    // to from the installed one; they no longer belong to any group.
    void drop_not_allowed_switches();

    // Points the component's `radioGroup` here and appends it to `choices`.
    void addChoice(QmComponent& component);
    void addAllowedSwitch(const std::string& from, const std::string& to);

    // The alternatives in descriptor order; not owned.
    std::vector<QmComponent*> choices;
    // The alternative the descriptor marks as default; empty when none is.
    std::string defaultChoice;
    // (from, to) names of the switches between alternatives the descriptor allows.
    std::vector<std::pair<std::string, std::string> > allowedSwitches;
    // Whether the descriptor restricts switches at all (even with no allowed one).
    bool hasSwitchRules;
};

#endif
