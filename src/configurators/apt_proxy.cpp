#include "configurators/apt_proxy.h"

#include <cctype>

#include "common/log.h"
#include "common/messages.h"
#include "common/process_helpers.h"
#include "configurators/debian_apt_configurator.h"

std::string percentEncode(const std::string& text)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    for (char c : text) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (std::isalnum(u) || c == '-' || c == '.' || c == '_' || c == '~') {
            out += c;
        } else {
            out += '%';
            out += hex[u >> 4];
            out += hex[u & 0x0f];
        }
    }
    return out;
}

std::string aptProxyValue(const std::string& host, int port, const std::string& user, const std::string& password)
{
    std::string value = "http://";
    if (!user.empty())
        value += percentEncode(user) + ":" + percentEncode(password) + "@";
    return value + host + ":" + std::to_string(port);
}

void DebianAPTConfigurator::setHttpProxy()
{
    if (proxyHost.empty())
        return;
    if (setEnv("http_proxy", aptProxyValue(proxyHost, proxyPort, proxyUser, proxyPassword)) != 0) {
        LogRecord(0) << Messages::getMessage("err_set_proxyvar") << std::endl;
        return;
    }
    LogRecord(3) << "APT commands go through the proxy " << proxyHost << ":" << proxyPort
                 << (proxyUser.empty() ? "" : " with credentials") << std::endl;
}
