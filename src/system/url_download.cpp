#include "system/url_download.h"

#include <curl/curl.h>

#include "common/error.h"
#include "common/error_kinds.h"
#include "common/messages.h"
#include "common/secret_mask.h"
#include "system/transfer_options.h"

namespace {

// A body without a declared length is counted here; a short return is the
// cap, the only way this writer fails.
std::size_t append(char* piece, std::size_t size, std::size_t count, void* data)
{
    std::vector<unsigned char>& bytes = *static_cast<std::vector<unsigned char>*>(data);
    if (size * count > DownloadUrl::cap - bytes.size())
        return 0;
    bytes.insert(bytes.end(), piece, piece + size * count);
    return size * count;
}

} // namespace

DownloadUrl::DownloadUrl(const std::string& url)
{
    if (url.empty())
        throw internalError("DownloadUrl", 13);

    char errorText[CURL_ERROR_SIZE];
    errorText[0] = '\0';
    CURLcode result = CURLE_FAILED_INIT;
    if (CURL* handle = curl_easy_init()) {
        result = curl_easy_setopt(handle, CURLOPT_URL, url.c_str());
        if (result == CURLE_OK)
            result = curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, &append);
        if (result == CURLE_OK)
            result = curl_easy_setopt(handle, CURLOPT_WRITEDATA, &bytes_);
        if (result == CURLE_OK)
            result = curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, errorText);
        // An error page is no icon.
        if (result == CURLE_OK)
            result = curl_easy_setopt(handle, CURLOPT_FAILONERROR, 1L);
        if (result == CURLE_OK)
            result = transfer::setSafetyOptions(handle);
        if (result == CURLE_OK)
            result = transfer::setSizeLimits(handle, cap);
        if (result == CURLE_OK)
            result = curl_easy_perform(handle);
        curl_easy_cleanup(handle);
    }

    if (result == CURLE_OK)
        return;
    bytes_.clear();
    if (result == CURLE_WRITE_ERROR || result == CURLE_FILESIZE_EXCEEDED) {
        const std::size_t most = cap;
        throw error(errkind::repository) << formatMessage("err_download_too_large", maskUrlCredentials(url), most);
    }
    const std::string why = maskUrlCredentials(errorText[0] ? errorText : curl_easy_strerror(result));
    throw error(errkind::system) << formatMessage("err_pkg_dwnld", maskUrlCredentials(url), why);
}
