#include "system/downloader.h"

#include "common/log.h"
#include "common/messages.h"
#include "common/path_text.h"
#include "system/curl_downloader.h"

std::string Downloader::proxyHost;
int Downloader::proxyPort = 3128;
std::string Downloader::proxyUser;
std::string Downloader::proxyPassword;

Downloader::Downloader(ExclusiveFile& targetFile, const std::string& relative, std::uint64_t bound)
    : target(targetFile), relativePath(relative), maxBytes(bound), progressShown(false), lastPrintedPercent(0),
      state(NotReady)
{
}

Downloader::~Downloader() {}

std::unique_ptr<Downloader> Downloader::create(ExclusiveFile& targetFile, const std::string& relativePath,
                                               std::uint64_t maxBytes)
{
    return std::unique_ptr<Downloader>(new CurlDownloader(targetFile, relativePath, maxBytes));
}

void Downloader::addSourceUrl(const std::string& url)
{
    std::string base = url;
    appendIfMissing(base, '/');
    sourceUrls.push_back(base);
}

void Downloader::setAuth(const std::string& newUser, const std::string& newPassword)
{
    user = newUser;
    password = newPassword;
}

void Downloader::enableProgress()
{
    progressShown = true;
    lastPrintedPercent = 0;
}

void Downloader::setProxy(const std::string& host, int port)
{
    proxyHost = host;
    proxyPort = port;
}

void Downloader::setProxyAuth(const std::string& newUser, const std::string& newPassword)
{
    proxyUser = newUser;
    proxyPassword = newPassword;
}

Downloader::Proxy Downloader::currentProxy()
{
    Proxy proxy;
    proxy.host = proxyHost;
    proxy.port = proxyPort;
    proxy.user = proxyUser;
    proxy.password = proxyPassword;
    return proxy;
}

void Downloader::printProgress(std::uint64_t total, std::uint64_t done)
{
    const int percent = total != 0 && done != 0 ? static_cast<int>(100.0 * done / total) : 0;
    if (lastPrintedPercent / 10 >= percent / 10)
        return;
    if (percent == 100)
        LogRecord(0) << "100% " << Messages::getMessage("download_done") << std::endl;
    else
        LogRecord(0) << percent << "%..";
    lastPrintedPercent = percent;
}
