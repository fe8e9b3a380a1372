#ifndef BRIM_COMPONENTS_QM_RADIO_GROUP_H
#define BRIM_COMPONENTS_QM_RADIO_GROUP_H

#include <string>
#include <utility>
#include <vector>

#include <boost/shared_ptr.hpp>

#include "components/qm_group.h"

class QmComponent;

// A set of alternative components of which at most one is to be installed.
// Refers to its alternatives without owning them: they outlive the group and
// are neither destroyed nor detached with it. The build loader fills it. Used
// by one thread at a time.
//
// The group's mark comes with the rules of its choice and is not declared here
// yet, so the class is still abstract.
class QmRadioGroup : public QmGroup {
public:
    QmRadioGroup(const std::string& id, const std::string& title, const boost::shared_ptr<Build>& build);
    // Writes a debug line; never throws.
    ~QmRadioGroup() override;

    bool isEmpty() const override;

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
