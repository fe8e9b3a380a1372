#include "system/transfer_options.h"

#include <limits>

namespace transfer {

const char* const allowedProtocols = "http,https,ftp,ftps";

// Two minutes below a kilobyte a second: nothing worth waiting for is coming.
long lowSpeedBytes = 1024;
long lowSpeedSeconds = 120;

const long connectSeconds = 120;

std::string caBundle;

CURLcode setSafetyOptions(CURL* handle)
{
    CURLcode rc = curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, allowedProtocols);
    if (rc == CURLE_OK)
        rc = curl_easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, allowedProtocols);
    if (rc == CURLE_OK)
        rc = curl_easy_setopt(handle, CURLOPT_LOW_SPEED_LIMIT, lowSpeedBytes);
    if (rc == CURLE_OK)
        rc = curl_easy_setopt(handle, CURLOPT_LOW_SPEED_TIME, lowSpeedSeconds);
    if (rc == CURLE_OK)
        rc = curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT, connectSeconds);
    if (rc == CURLE_OK && !caBundle.empty()) {
        rc = curl_easy_setopt(handle, CURLOPT_CAINFO, caBundle.c_str());
        // Only that file: no certificate directory of the system besides it.
        if (rc == CURLE_OK)
            rc = curl_easy_setopt(handle, CURLOPT_CAPATH, static_cast<const char*>(nullptr));
    }
    return rc;
}

long deadlineSeconds(std::uint64_t bound)
{
    if (lowSpeedBytes <= 0)
        return 0;
    const std::uint64_t rate = static_cast<std::uint64_t>(lowSpeedBytes);
    const std::uint64_t window = lowSpeedSeconds > 0 ? static_cast<std::uint64_t>(lowSpeedSeconds) : 0;
    // libcurl takes no longer deadline (about 24 days).
    const std::uint64_t most = static_cast<std::uint64_t>(std::numeric_limits<int>::max() / 1000);
    const std::uint64_t atLowestRate = bound / rate + (bound % rate != 0 ? 1 : 0);
    return static_cast<long>(window >= most || atLowestRate >= most - window ? most : window + atLowestRate);
}

CURLcode setSizeLimits(CURL* handle, std::uint64_t bound)
{
    const std::uint64_t most = static_cast<std::uint64_t>(std::numeric_limits<curl_off_t>::max());
    CURLcode rc = curl_easy_setopt(handle, CURLOPT_MAXFILESIZE_LARGE,
                                   static_cast<curl_off_t>(bound < most ? bound : most));
    if (rc == CURLE_OK)
        rc = curl_easy_setopt(handle, CURLOPT_TIMEOUT, deadlineSeconds(bound));
    return rc;
}

} // namespace transfer
