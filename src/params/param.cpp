#include "params/param.h"

#include <algorithm>
#include <ostream>

#include "common/checked_pointer.h"
#include "common/error.h"
#include "common/error_kinds.h"
#include "common/log.h"
#include "components/qm_component.h"
#include "params/param_manager.h"

namespace {

// A null owner is the checked pointer's error.
const QmComponent& owner(const QmComponent* component)
{
    return *checked_pointer<const QmComponent>(component);
}

} // namespace

Param::Param(QmComponent* owner_, const std::string& id_)
    : id(id_), hasDefault(false), valid(true), components(1, owner_), unset(true), behaviour(regular)
{
}

Param::~Param() {}

bool Param::hasValue() const
{
    return !unset;
}

void Param::assign(const std::string& text)
{
    value = text;
}

void Param::setTexts(const std::string& name_, const std::string& description_, const std::string& errorMessage_)
{
    name = name_;
    description = description_;
    errorMessage = errorMessage_;
}

void Param::setDefault(const std::string& text)
{
    defaultValue = text;
    hasDefault = true;
}

void Param::setDetection(const TiXmlElement&, bool)
{
    // Detection is declared by descriptors but nothing here reads the system for it.
}

void Param::addComponent(QmComponent* component)
{
    if (std::find(components.begin(), components.end(), component) != components.end()) {
        error e(error::e_internal, error::r_none, error::s_stable, error::su_maybe);
        e << "Component " << owner(component).name << " contains param " << id << " twice";
        throw e;
    }
    components.push_back(component);
}

const std::vector<QmComponent*>& Param::getComponents() const
{
    if (components.empty())
        throw internalError("Param", 98);
    return components;
}

bool Param::hasOwnerNotInstalledNew() const
{
    for (const QmComponent* component : components)
        if (!owner(component).willBeInstalledNew())
            return true;
    return false;
}

bool Param::is_readonly() const
{
    bool readonly = false;
    for (const QmComponent* component : components) {
        const int mode = owner(component).getInstallMode();
        if (mode == QmComponent::OLDER_INSTALLED || mode == QmComponent::INSTALLED) {
            readonly = true;
            break;
        }
    }
    LogRecord(3) << "Param::is_readonly: " << id << " return " << (readonly ? "true" : "false") << std::endl;
    return readonly;
}

bool Param::setValue(const std::string& text)
{
    if (is_readonly()) {
        error e(error::e_internal, error::r_none, error::s_stable, error::su_maybe);
        e << "Param::setValue: try to change read-only param";
        throw e;
    }
    input = text;
    if (!validate(text)) {
        valid = false;
        return false;
    }
    assign(text);
    unset = false;
    valid = true;
    return true;
}

std::string Param::getDefault() const
{
    if (!hasDefault) {
        error e(errkind::internal);
        e << "Param::getDefault - default value is not set for opton " << id;
        throw e;
    }
    std::string text = defaultValue;
    if (ParamManager::instance)
        ParamManager::instance->substitute(text);
    return text;
}

std::string Param::getValueOrDefault() const
{
    if (hasValue())
        return value;
    return hasDefault ? getDefault() : std::string();
}

std::string Param::getErrorText() const
{
    return detail.empty() ? errorMessage : errorMessage + " - " + detail;
}

SubParams::SubParams(QmComponent* owner_, const std::string& id_) : Param(owner_, id_) {}

bool SubParams::hasValue() const
{
    if (unset)
        return false;
    if (branches.find(value) == branches.end())
        return true;
    for (const param_ptr& child : getBranch(value))
        if (!child->hasValue())
            return false;
    return true;
}

void SubParams::addChild(const std::string& branch, const param_ptr& child)
{
    branches[branch].push_back(child);
}

std::vector<std::string> SubParams::getBranchNames() const
{
    std::vector<std::string> names;
    for (const auto& branch : branches)
        names.push_back(branch.first);
    return names;
}

params_t SubParams::getBranch(const std::string& branch) const
{
    LogRecord(3) << "DEBUG: SubParams::getBranch: br=" + branch + ", param ID " + id << std::endl;
    const auto found = branches.find(branch);
    if (found == branches.end())
        throw internalError("Param", 191);
    return found->second;
}
