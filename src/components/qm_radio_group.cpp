#include "components/qm_radio_group.h"

#include <algorithm>
#include <ostream>

#include "common/error.h"
#include "common/log.h"
#include "components/components_changeset.h"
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

char QmRadioGroup::getMark() const
{
    return hasSelection() ? '*' : ' ';
}

QmComponent* QmRadioGroup::getSelected(const ComponentsChangeset* changeset) const
{
    const ComponentsChangeset& requests = ComponentsChangeset::givenOrEmpty(changeset);
    for (QmComponent* choice : choices)
        if (!choice->legacy && requests.willBeInstalled(*choice))
            return choice;
    return nullptr;
}

bool QmRadioGroup::hasSelection(const ComponentsChangeset* changeset) const
{
    return getSelected(changeset) != nullptr;
}

QmComponent* QmRadioGroup::getDefaultChoice() const
{
    QmComponent* first = nullptr;
    for (QmComponent* choice : choices) {
        if (choice->legacy)
            continue;
        if (choice->name == defaultChoice)
            return choice;
        if (!first)
            first = choice;
    }
    if (!first)
        throw internalError("QmRadioGroup", __LINE__);
    return first;
}

QmComponent* QmRadioGroup::getCurrentChoice() const
{
    QmComponent* selected = getSelected();
    return selected ? selected : getDefaultChoice();
}

void QmRadioGroup::drop_not_allowed_switches()
{
    if (!hasSwitchRules)
        return;
    const QmComponent* installed = nullptr;
    for (const QmComponent* choice : choices) {
        const int mode = choice->getInstallMode();
        if (mode == QmComponent::OLDER_INSTALLED || mode == QmComponent::INSTALLED) {
            installed = choice;
            break;
        }
    }
    const std::string from = installed ? installed->name : std::string();
    // One piece: an empty name must not read as the log's empty-text mark.
    LogRecord(3) << "DEBUG: drop_not_allowed_switches: from=" + from << std::endl;
    if (!installed)
        return;
    // Restart from the first alternative after every removal, so the list is
    // never walked with a stale position.
    for (bool removed = true; removed;) {
        removed = false;
        for (auto it = choices.begin(); it != choices.end(); ++it) {
            QmComponent* choice = *it;
            if (choice == installed)
                continue;
            const std::string& to = choice->name;
            LogRecord(3) << "DEBUG: drop_not_allowed_switches: to=" << to << std::endl;
            const bool allowed = std::find(allowedSwitches.begin(), allowedSwitches.end(),
                                           std::make_pair(from, to)) != allowedSwitches.end();
            LogRecord(3) << "DEBUG: drop_not_allowed_switches: allowed=" << (allowed ? "true" : "false") << std::endl;
            if (allowed)
                continue;
            LogRecord(3) << "DEBUG: drop_not_allowed_switches: erase component " << static_cast<const void*>(choice)
                         << " " << to << std::endl;
            choice->radioGroup = nullptr;
            choices.erase(it);
            removed = true;
            break;
        }
    }
}
