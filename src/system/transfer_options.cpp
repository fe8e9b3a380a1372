#include "system/transfer_options.h"

namespace transfer {

const char* const allowedProtocols = "http,https,ftp,ftps";

// Two minutes without a byte: nothing is coming any more.
long lowSpeedBytes = 1;
long lowSpeedSeconds = 120;

CURLcode setSafetyOptions(CURL* handle)
{
    CURLcode rc = curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, allowedProtocols);
    if (rc == CURLE_OK)
        rc = curl_easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, allowedProtocols);
    if (rc == CURLE_OK)
        rc = curl_easy_setopt(handle, CURLOPT_LOW_SPEED_LIMIT, lowSpeedBytes);
    if (rc == CURLE_OK)
        rc = curl_easy_setopt(handle, CURLOPT_LOW_SPEED_TIME, lowSpeedSeconds);
    return rc;
}

} // namespace transfer
