#include "params/value_pattern.h"

#include "common/regexp.h"

bool valueMatches(const std::string& pattern, const std::string& text)
{
    const Regexp compiled(pattern.c_str(), false, Regexp::atTextEnds);
    if (text.find('\0') != std::string::npos)
        return false;
    return compiled.match(text.c_str());
}
