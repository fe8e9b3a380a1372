#ifndef BRIM_SYSTEM_TRANSFER_OPTIONS_H
#define BRIM_SYSTEM_TRANSFER_OPTIONS_H

#include <curl/curl.h>

// What every libcurl transfer of the program is held to, whoever runs it.
namespace transfer {

// The only protocols spoken, for the first URL and after every redirect: a
// server must never be able to point a transfer at a local file or elsewhere.
extern const char* const allowedProtocols;

// A transfer that moves fewer than `lowSpeedBytes` bytes a second for
// `lowSpeedSeconds` seconds has stalled and fails. Tests shorten them.
extern long lowSpeedBytes;
extern long lowSpeedSeconds;

// Sets the above on the handle; TLS peer and host verification keep libcurl's
// defaults (on). The first failing setting's result, else CURLE_OK.
CURLcode setSafetyOptions(CURL* handle);

} // namespace transfer

#endif
