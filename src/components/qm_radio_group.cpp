#include "components/qm_radio_group.h"

#include <ostream>

#include "common/log.h"
#include "components/qm_component.h"

QmRadioGroup::QmRadioGroup(const std::string& id, const std::string& title, const boost::shared_ptr<Build>& build)
    : QmGroup(id, title, build), hasSwitchRules(false)
{
}

QmRadioGroup::~QmRadioGroup()
{
    try {
        LogRecord(3) << "DEBUG: ~QmRadioGroup: " << id << " (" << static_cast<const void*>(this) << ")"
                     << std::endl;
    } catch (...) {
        // A lost debug line is no reason to fail a destruction.
    }
}

bool QmRadioGroup::isEmpty() const
{
    return choices.empty();
}

void QmRadioGroup::addChoice(QmComponent& component)
{
    component.radioGroup = this;
    choices.push_back(&component);
}

void QmRadioGroup::addAllowedSwitch(const std::string& from, const std::string& to)
{
    allowedSwitches.emplace_back(from, to);
}
