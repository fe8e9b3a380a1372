#include "system/transfer_options.h"

namespace transfer {

const char* const allowedProtocols = "http,https,ftp,ftps";

// Two minutes without a byte: nothing is coming any more.
long lowSpeedBytes = 1;
long lowSpeedSeconds = 120;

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
    if (rc == CURLE_OK && !caBundle.empty()) {
        rc = curl_easy_setopt(handle, CURLOPT_CAINFO, caBundle.c_str());
        // Only that file: no certificate directory of the system besides it.
        if (rc == CURLE_OK)
            rc = curl_easy_setopt(handle, CURLOPT_CAPATH, static_cast<const char*>(nullptr));
    }
    return rc;
}

} // namespace transfer
