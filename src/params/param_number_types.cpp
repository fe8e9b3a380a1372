// The number types: a whole number and a bounded single-precision number.
#include <sstream>

#include "common/conversions.h"
#include "params/param_types.h"
#include "params/value_pattern.h"

namespace {

// The number at the start of `text` (blanks skipped, the rest ignored); false
// when the text does not begin with one or it is out of range.
bool leadingFloat(const std::string& text, float& number)
{
    std::istringstream in(text);
    in >> number;
    return !in.fail();
}

} // namespace

ParamInteger::ParamInteger(QmComponent* owner, const std::string& id, const std::string& minValue_,
                           const std::string& maxValue_)
    : Param(owner, id), minValue(minValue_), maxValue(maxValue_)
{
}

std::string ParamInteger::getType() const
{
    return "integer";
}

// The bounds are kept but not compared.
bool ParamInteger::validate(const std::string& text)
{
    try {
        stringToInt(text);
        return true;
    } catch (...) {
        return false;
    }
}

ParamFloat::ParamFloat(QmComponent* owner, const std::string& id, const std::string& minValue_,
                       const std::string& maxValue_)
    : Param(owner, id), minValue(minValue_), maxValue(maxValue_)
{
}

std::string ParamFloat::getType() const
{
    return "float";
}

// A text that merely contains a number passes the search but not the reading;
// a bound that is no number refuses every text rather than being read as 0.
bool ParamFloat::validate(const std::string& text)
{
    if (!valueMatches("[-+]?(\\d+(\\.\\d*)?|\\d*\\.\\d+)([eE][-+]?\\d+)?", text))
        return false;
    float x = 0;
    if (!leadingFloat(text, x))
        return false;
    float bound = 0;
    if (!minValue.empty() && (!leadingFloat(minValue, bound) || bound > x))
        return false;
    if (!maxValue.empty() && (!leadingFloat(maxValue, bound) || x > bound))
        return false;
    return true;
}
