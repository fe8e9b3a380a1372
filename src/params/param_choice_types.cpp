// The choice types: a yes/no switch and one of a list of named choices.
#include "common/error.h"
#include "params/param_types.h"

namespace {

std::string lowerCase(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

bool yesWord(const std::string& lower)
{
    return lower == "true" || lower == "y" || lower == "yes";
}

bool noWord(const std::string& lower)
{
    return lower == "false" || lower == "n" || lower == "no";
}

} // namespace

ParamBool::ParamBool(QmComponent* owner, const std::string& id) : SubParams(owner, id) {}

std::string ParamBool::getType() const
{
    return "boolean";
}

bool ParamBool::validate(const std::string& text)
{
    const std::string lower = lowerCase(text);
    return yesWord(lower) || noWord(lower);
}

// Stored as the name of the branch that holds the sub-settings ("true").
void ParamBool::assign(const std::string& text)
{
    const std::string lower = lowerCase(text);
    if (yesWord(lower))
        value = "true";
    else if (noWord(lower))
        value = "false";
    else
        throw internalError("ParamBool", 40);
}

ParamEnum::ParamEnum(QmComponent* owner, const std::string& id) : SubParams(owner, id) {}

std::string ParamEnum::getType() const
{
    return "enum";
}

// Case-sensitive: the id also names the choice's branch.
bool ParamEnum::validate(const std::string& text)
{
    for (const auto& choice : choices)
        if (choice.first == text)
            return true;
    return false;
}

void ParamEnum::setChoices(const choices_t& list)
{
    choices = list;
}
