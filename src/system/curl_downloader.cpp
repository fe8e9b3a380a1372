#include "system/curl_downloader.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "common/error.h"
#include "common/error_kinds.h"
#include "common/log.h"
#include "common/messages.h"
#include "common/process_helpers.h"
#include "common/secret_mask.h"
#include "progress/cancellation.h"
#include "system/exclusive_file.h"
#include "system/http_error.h"
#include "system/transfer_options.h"

namespace {

// Answers that no retry will change.
bool isFinalStatus(long code)
{
    return code == 401 || code == 402 || code == 403 || code == 404 || code == 418;
}

std::uint64_t byteCount(curl_off_t value)
{
    return value > 0 ? static_cast<std::uint64_t>(value) : 0;
}

} // namespace

void (*CurlDownloader::pauseBeforeRetry)(int seconds) = &sleepSeconds;

CurlDownloader::CurlDownloader(ExclusiveFile& targetFile, const std::string& relativePath, std::uint64_t maxBytes)
    : Downloader(targetFile, relativePath, maxBytes), received(0), tooLarge(false), handle(nullptr)
{
    errorText[0] = '\0';
    state = NotReady;
    handle = curl_easy_init();
    if (!handle)
        throw error(errkind::system)
            << Messages::getMessage("err_curl_init");
    state = Ready;
}

CurlDownloader::~CurlDownloader()
{
    curl_easy_cleanup(handle);
}

std::string CurlDownloader::failureText(CURLcode result) const
{
    return maskUrlCredentials(errorText[0] ? errorText : curl_easy_strerror(result));
}

bool CurlDownloader::connected() const
{
    curl_off_t connectTime = 0;
    return curl_easy_getinfo(handle, CURLINFO_CONNECT_TIME_T, &connectTime) == CURLE_OK && connectTime > 0;
}

CURLcode CurlDownloader::setupHandle(const std::string& url)
{
    CURLcode rc = curl_easy_setopt(handle, CURLOPT_URL, url.c_str());
    if (rc == CURLE_OK)
        rc = curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, &CurlDownloader::writeBody);
    if (rc == CURLE_OK)
        rc = curl_easy_setopt(handle, CURLOPT_WRITEDATA, this);
    if (rc == CURLE_OK)
        rc = curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, errorText);
    if (rc == CURLE_OK)
        rc = curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
    if (rc == CURLE_OK)
        rc = curl_easy_setopt(handle, CURLOPT_XFERINFODATA, this);
    if (rc == CURLE_OK)
        rc = curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, &CurlDownloader::curlProgress);
    if (rc == CURLE_OK)
        rc = curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 1L);
    if (rc == CURLE_OK)
        rc = curl_easy_setopt(handle, CURLOPT_MAXREDIRS, 1L);
    if (rc == CURLE_OK)
        rc = curl_easy_setopt(handle, CURLOPT_FAILONERROR, 1L);
    if (rc == CURLE_OK)
        rc = transfer::setSafetyOptions(handle);
    if (rc == CURLE_OK)
        rc = transfer::setSizeLimits(handle, maxBytes);
    if (rc == CURLE_OK && !user.empty()) {
        const std::string credentials = user + ":" + password;
        rc = curl_easy_setopt(handle, CURLOPT_USERPWD, credentials.c_str());
        if (rc == CURLE_OK)
            rc = curl_easy_setopt(handle, CURLOPT_HTTPAUTH, static_cast<long>(CURLAUTH_ANY));
    }
    if (rc == CURLE_OK && !proxyHost.empty()) {
        rc = curl_easy_setopt(handle, CURLOPT_PROXY, proxyHost.c_str());
        if (rc == CURLE_OK)
            rc = curl_easy_setopt(handle, CURLOPT_PROXYPORT, static_cast<long>(proxyPort));
        if (rc == CURLE_OK && !proxyUser.empty()) {
            const std::string credentials = proxyUser + ":" + proxyPassword;
            rc = curl_easy_setopt(handle, CURLOPT_PROXYUSERPWD, credentials.c_str());
        }
    }
    return rc;
}

int CurlDownloader::curlProgress(void* clientData, curl_off_t downloadTotal, curl_off_t downloadDone, curl_off_t,
                                 curl_off_t)
{
    CurlDownloader* self = static_cast<CurlDownloader*>(clientData);
    if (self->progressShown)
        self->printProgress(byteCount(downloadTotal), byteCount(downloadDone));
    return cancellation::takeRequest() ? 1 : 0;
}

std::size_t CurlDownloader::writeBody(char* chunk, std::size_t size, std::size_t count, void* clientData)
{
    CurlDownloader* self = static_cast<CurlDownloader*>(clientData);
    const std::size_t bytes = size * count;
    if (bytes > self->maxBytes - self->received) {
        self->tooLarge = true;
        return 0;
    }
    const std::size_t written = std::fwrite(chunk, 1, bytes, self->target.file);
    self->received += written;
    return written;
}

void CurlDownloader::download()
{
    if (state != Ready)
        return;
    if (sourceUrls.empty())
        throw error(errkind::internal)
            << Messages::getMessage("err_srcs_empty");

    const std::string url = sourceUrls.front() + relativePath;
    const std::string shownUrl = maskUrlCredentials(url);
    LogRecord(3) << "CurlDownloader: save url '" << shownUrl << "' to file '" << target.path << "'" << std::endl;

    if (setupHandle(url) != CURLE_OK)
        throw error(errkind::internal)
            << Messages::getMessage("err_curl_setup");

    int retriesLeft = retries;
    long responseCode = 0;
    CURLcode codeQuery = CURLE_OK;
    errorText[0] = '\0';
    received = 0;
    tooLarge = false;
    CURLcode result = curl_easy_perform(handle);
    for (;;) {
        // A stop wins even over a transfer that has just succeeded.
        cancellation::checkPoint();
        if (result == CURLE_OK) {
            if (std::fflush(target.file) != 0)
                throw fileWriteError(FileStep::use, target.path, errno);
            state = Done;
            return;
        }
        state = Failed;
        // A server that sends more than the file may hold would do so again.
        if (tooLarge || result == CURLE_FILESIZE_EXCEEDED) {
            if (url.compare(0, 4, "http") == 0)
                curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &responseCode);
            http_error failure(error::e_repository, error::r_again, error::s_stable, error::su_maybe, shownUrl,
                               responseCode);
            failure << formatMessage("err_download_too_large", shownUrl, maxBytes);
            throw failure;
        }
        if (result == CURLE_WRITE_ERROR)
            throw error(errkind::system)
                << Messages::getMessage("err_no_space2");
        if (url.compare(0, 4, "http") == 0) {
            codeQuery = curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &responseCode);
            if (isFinalStatus(responseCode))
                break;
        }
        if (retriesLeft == 0)
            break;
        LogRecord(0) << "Error: " << failureText(result) << ", retry..." << std::endl;
        pauseBeforeRetry(retryPauseSeconds);
        // A shorter answer this time must not leave the tail of the last one.
        target.restart();
        curl_easy_setopt(handle, CURLOPT_RESUME_FROM, 0L);
        --retriesLeft;
        errorText[0] = '\0';
        received = 0;
        tooLarge = false;
        result = curl_easy_perform(handle);
    }

    const std::string text =
        result == CURLE_OPERATION_TIMEDOUT && connected()
            ? formatMessage("err_download_too_slow", shownUrl, transfer::lowSpeedBytes, transfer::lowSpeedSeconds,
                            transfer::deadlineSeconds(maxBytes))
            : formatMessage("err_pkg_dwnld", shownUrl, failureText(result));
    if (codeQuery != CURLE_OK)
        throw error(errkind::system) << text;
    http_error failure(error::e_repository, error::r_again, error::s_stable, error::su_maybe, shownUrl, responseCode);
    failure << text;
    throw failure;
}
