#ifndef BRIM_SYSTEM_TRANSFER_OPTIONS_H
#define BRIM_SYSTEM_TRANSFER_OPTIONS_H

#include <string>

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

// A file of certificate authorities to trust instead of the system's store;
// empty (the default) keeps libcurl's own. Set by tests that run a TLS server
// with a certificate authority of their own.
extern std::string caBundle;

// Sets the above on the handle; TLS peer and host verification keep libcurl's
// defaults (on). The first failing setting's result, else CURLE_OK.
CURLcode setSafetyOptions(CURL* handle);

} // namespace transfer

#endif
