// The types the operator is never asked about: static text, hidden values and groups.
#include "params/param_types.h"

ParamStatic::ParamStatic(QmComponent* owner, const std::string& id) : Param(owner, id) {}

std::string ParamStatic::getType() const
{
    return "static-text";
}

bool ParamStatic::validate(const std::string&)
{
    return true;
}

ParamHidden::ParamHidden(QmComponent* owner, const std::string& id) : Param(owner, id) {}

// An odd tag on purpose: no descriptor type can name it.
std::string ParamHidden::getType() const
{
    return "__type_hidden__tei9Rae9__";
}

bool ParamHidden::validate(const std::string&)
{
    return true;
}

ParamGroup::ParamGroup(QmComponent* owner, const std::string& id) : SubParams(owner, id) {}

std::string ParamGroup::getType() const
{
    return "__group_no_type__doh1Oolo__";
}

bool ParamGroup::validate(const std::string&)
{
    return true;
}
