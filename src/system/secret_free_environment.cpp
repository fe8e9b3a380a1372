#include "system/secret_free_environment.h"

#include <algorithm>
#include <cctype>

namespace {

// The last three are the fetch library's login variables, which an operator
// may have set for the package tools; product programs get none of them.
const char* const secretNames[] = {"WEB_SECRET",      "QM_WEB_UI_SESSION_ID", "QUILLMATE_STATUS_COOKIE",
                                   "HTTP_PROXY_AUTH", "HTTP_AUTH",            "FTP_LOGIN",
                                   "FTP_PASSWORD"};

const char* const proxyNames[] = {"http_proxy", "https_proxy", "ftp_proxy", "all_proxy"};

std::string nameOf(const std::string& entry)
{
    return entry.substr(0, entry.find('='));
}

std::string lowerCase(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

bool isProxyVariable(const std::string& name)
{
    const std::string lower = lowerCase(name);
    return std::find(std::begin(proxyNames), std::end(proxyNames), lower) != std::end(proxyNames);
}

// "scheme://user:password@host:port/" without "user:password@".
std::string withoutUserInfo(const std::string& address)
{
    const std::string::size_type scheme = address.find("://");
    const std::string::size_type start = scheme == std::string::npos ? 0 : scheme + 3;
    const std::string::size_type end = std::min(address.find('/', start), address.size());
    const std::string::size_type at = address.rfind('@', end == 0 ? 0 : end - 1);
    if (at == std::string::npos || at < start || at >= end)
        return address;
    return address.substr(0, start) + address.substr(at + 1);
}

} // namespace

bool isSecretVariable(const std::string& entry)
{
    const std::string name = nameOf(entry);
    return std::find(std::begin(secretNames), std::end(secretNames), name) != std::end(secretNames);
}

std::vector<std::string> secretFreeEnvironment(const char* const* environment)
{
    std::vector<std::string> kept;
    for (const char* const* entry = environment; entry && *entry; ++entry) {
        const std::string text(*entry);
        if (isSecretVariable(text))
            continue;
        const std::string name = nameOf(text);
        if (isProxyVariable(name) && name.size() < text.size())
            kept.push_back(name + "=" + withoutUserInfo(text.substr(name.size() + 1)));
        else
            kept.push_back(text);
    }
    return kept;
}
