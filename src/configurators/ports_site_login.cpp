#include "configurators/ports_site_login.h"

#include <algorithm>
#include <cctype>
#include <new>


#include "common/error.h"
#include "common/error_kinds.h"
#include "common/messages.h"
#include "common/secret_mask.h"
#include "common/url_login.h"

namespace {

std::string schemeOf(const std::string& url)
{
    std::string scheme = url.substr(0, url.find(':'));
    std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return scheme;
}

// The environment cannot hold a NUL, and a line break would end fetch's FTP
// command early and start another.
void refuseBreak(const std::string& variable, const std::string& value, const std::string& location)
{
    if (value.find_first_of(std::string("\r\n\0", 3)) != std::string::npos)
        throw error(errkind::broken_data) << formatMessage("err_ports_value_break", variable,
                                                           maskUrlCredentials(location));
}

} // namespace

std::string portsSite(const std::string& location)
{
    return splitUrlCredentials(location).url;
}

std::vector<EnvironmentVariable> portsLoginVariables(const std::string& location)
{
    const UrlCredentials credentials = splitUrlCredentials(location);
    if (credentials.password.empty())
        return {};
    const std::string scheme = schemeOf(credentials.url);
    const std::string user = percentDecoded(credentials.user);
    const std::string password = percentDecoded(credentials.password);
    std::vector<EnvironmentVariable> variables;
    if (scheme == "http" || scheme == "https") {
        variables.push_back({"HTTP_AUTH", "basic:*:" + user + ":" + password});
    } else if (scheme == "ftp") {
        variables.push_back({"FTP_LOGIN", user});
        variables.push_back({"FTP_PASSWORD", password});
    }
    for (const EnvironmentVariable& variable : variables)
        refuseBreak(variable.name, variable.value, location);
    return variables;
}
