#include "main/proxy_settings.h"

#include <cstdlib>

#include "common/process_helpers.h"
#include "main/pending_subsystems.h"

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
            setDownloadProxyAuth("", "");
            setDownloadProxy("", 0);
        }
        return;
    }

    proxyGiven = true;
    setDownloadProxy(host, port);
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
            setDownloadProxyAuth("", "");
        }
        return;
    }
    credentialsGiven = true;
    setDownloadProxyAuth(user, password);
    if (environmentSet)
        setEnv("HTTP_PROXY_AUTH", user + ":" + password);
}
