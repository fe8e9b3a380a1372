#include "catalogue/catalogue_hooks.h"

namespace cataloguehooks {

UpwardHook<void(const TiXmlElement& root)>& requiredInstallerCheck()
{
    static UpwardHook<void(const TiXmlElement&)> hook([](const TiXmlElement&) {});
    return hook;
}

UpwardHook<std::string(const std::string& text)>& substituteVariables()
{
    static UpwardHook<std::string(const std::string&)> hook([](const std::string& text) { return text; });
    return hook;
}

UpwardHook<std::string(const std::string& productId, const std::string& systemName)>& stdProductVersion()
{
    static UpwardHook<std::string(const std::string&, const std::string&)> hook(
        [](const std::string&, const std::string&) { return std::string(); });
    return hook;
}

} // namespace cataloguehooks
