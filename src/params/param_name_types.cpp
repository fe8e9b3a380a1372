// The network name types: e-mail address, domain name, host name and URL.
#include "params/param_types.h"
#include "params/value_pattern.h"

namespace {

const char* const labelPattern = "^[A-Za-z0-9]([A-Za-z0-9\\-]{0,61}[A-Za-z0-9]){0,1}"
                                 "(\\.[A-Za-z0-9]([A-Za-z0-9\\-]{0,61}[A-Za-z0-9]){0,1}){1,}$";

bool endsWith(const std::string& text, const std::string& tail)
{
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// Names that are never a domain or host of their own, whatever their labels.
bool refusedName(const std::string& text)
{
    return text.size() > 255 || text == "localhost.rev" || endsWith(text, ".in-addr.arpa");
}

} // namespace

ParamEmail::ParamEmail(QmComponent* owner, const std::string& id) : Param(owner, id) {}

std::string ParamEmail::getType() const
{
    return "email";
}

bool ParamEmail::validate(const std::string& text)
{
    return valueMatches("^([^\\@]+){1}\\@([^\\@]+){1}$", text);
}

ParamDomain::ParamDomain(QmComponent* owner, const std::string& id) : Param(owner, id) {}

std::string ParamDomain::getType() const
{
    return "domain-name";
}

bool ParamDomain::validate(const std::string& text)
{
    return !refusedName(text) && valueMatches(labelPattern, text);
}

ParamHostname::ParamHostname(QmComponent* owner, const std::string& id) : Param(owner, id) {}

std::string ParamHostname::getType() const
{
    return "host-name";
}

// A dotted quad anywhere in the text also passes.
bool ParamHostname::validate(const std::string& text)
{
    if (refusedName(text))
        return false;
    return valueMatches(labelPattern, text) || valueMatches("\\d+\\.\\d+\\.\\d+\\.\\d+", text);
}

ParamUrl::ParamUrl(QmComponent* owner, const std::string& id) : Param(owner, id) {}

std::string ParamUrl::getType() const
{
    return "url";
}

// A scheme, "://", something, and a slash after it, anywhere in the text.
bool ParamUrl::validate(const std::string& text)
{
    return valueMatches("\\w+://.+/.*", text);
}
