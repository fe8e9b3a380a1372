#include "system/proxy_settings.h"

#include <cstdlib>

#include "common/process_helpers.h"
#include "system/downloader.h"

namespace {

bool proxyGiven = false;
bool credentialsGiven = false;
bool environmentSet = false;

} // namespace

void applyProxySettings(const std::string& host, int port, const std::string& user, const std::string& password)
{
    if (host.empty()) {
        if (proxyGiven || credentialsGiven) {
            if (environmentSet) {
                unsetEnv("FTP_PROXY");
                unsetEnv("HTTP_PROXY");
                unsetEnv("HTTP_PROXY_AUTH");
                environmentSet = false;
            }
            Downloader::setProxyAuth("", "");
            Downloader::setProxy("", 0);
        }
        return;
    }

    proxyGiven = true;
    Downloader::setProxy(host, port);
    const std::string address = host + ":" + std::to_string(port);
    if (environmentSet || (!::getenv("FTP_PROXY") && !::getenv("HTTP_PROXY"))) {
        setEnv("FTP_PROXY", address);
        setEnv("HTTP_PROXY", address);
        environmentSet = true;
    }

    if (user.empty()) {
        if (credentialsGiven) {
            if (environmentSet)
                unsetEnv("HTTP_PROXY_AUTH");
            Downloader::setProxyAuth("", "");
        }
        return;
    }
    credentialsGiven = true;
    Downloader::setProxyAuth(user, password);
    if (environmentSet)
        setEnv("HTTP_PROXY_AUTH", user + ":" + password);
}
