// The free-text types: a string and a password, bounded by byte lengths and a pattern.
#include <cstdint>
#include <exception>

#include <boost/format.hpp>

#include "common/conversions.h"
#include "common/messages.h"
#include "params/param_types.h"
#include "params/value_pattern.h"

namespace {

// Descriptors give the bounds as unsigned 32-bit numbers: "-1" reads as the largest.
std::uint32_t lengthBound(const std::string& text)
{
    return static_cast<std::uint32_t>(stringToInt(text));
}

bool tooShort(const std::string& text, const std::string& minLength)
{
    return !minLength.empty() && text.size() < lengthBound(minLength);
}

bool tooLong(const std::string& text, const std::string& maxLength)
{
    return !maxLength.empty() && text.size() > lengthBound(maxLength);
}

// The catalogue text with its one "%s" filled; a text that does not take
// exactly one argument throws.
std::string withBound(const char* id, const std::string& bound)
{
    return (boost::format(Messages::getMessage(id)) % bound).str();
}

} // namespace

ParamString::ParamString(QmComponent* owner, const std::string& id, const std::string& minLength_,
                         const std::string& maxLength_, const std::string& regex_)
    : Param(owner, id), minLength(minLength_), maxLength(maxLength_), regex(regex_)
{
}

std::string ParamString::getType() const
{
    return "string";
}

bool ParamString::validate(const std::string& text)
{
    if (tooShort(text, minLength) || tooLong(text, maxLength))
        return false;
    return regex.empty() || valueMatches(regex, text);
}

ParamPassword::ParamPassword(QmComponent* owner, const std::string& id, const std::string& minLength_,
                             const std::string& maxLength_, const std::string& regex_,
                             const std::string& validateWithLogin_)
    : Param(owner, id), minLength(minLength_), maxLength(maxLength_), regex(regex_),
      validateWithLogin(validateWithLogin_)
{
}

std::string ParamPassword::getType() const
{
    return "password";
}

// Nothing here may log or quote the text: it is a secret.
bool ParamPassword::validate(const std::string& text)
{
    detail.clear();
    try {
        if (tooShort(text, minLength)) {
            detail = withBound("param_password_too_short", minLength);
            return false;
        }
        if (tooLong(text, maxLength)) {
            detail = withBound("param_password_too_long", maxLength);
            return false;
        }
        if (!regex.empty() && !valueMatches(regex, text)) {
            detail = Messages::getMessage("param_password_contains_invalid_characters");
            return false;
        }
        return true;
    } catch (...) {
        detail = Messages::getMessage("param_password_validation_failed");
        return false;
    }
}
