#include "packages/deb_package_name.h"

namespace {

bool isLowerOrDigit(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

bool isArchitecture(const std::string& text)
{
    if (text.empty() || !isLowerOrDigit(text[0]))
        return false;
    for (char c : text) {
        if (!isLowerOrDigit(c) && c != '-')
            return false;
    }
    return true;
}

} // namespace

bool isDebianPackageName(const std::string& name)
{
    const std::string::size_type colon = name.find(':');
    const std::string base = name.substr(0, colon);
    if (base.size() < 2 || !isLowerOrDigit(base[0]))
        return false;
    for (char c : base) {
        if (!isLowerOrDigit(c) && c != '+' && c != '-' && c != '.')
            return false;
    }
    return colon == std::string::npos || isArchitecture(name.substr(colon + 1));
}
