#ifndef BRIM_SYSTEM_TRANSFER_OPTIONS_H
#define BRIM_SYSTEM_TRANSFER_OPTIONS_H

#include <cstdint>
#include <string>

#include <curl/curl.h>

// What every libcurl transfer of the program is held to, whoever runs it.
namespace transfer {

// The only protocols spoken, for the first URL and after every redirect: a
// server must never be able to point a transfer at a local file or elsewhere.
extern const char* const allowedProtocols;

// A transfer that moves fewer than `lowSpeedBytes` bytes a second for
// `lowSpeedSeconds` seconds has stalled and fails: by default 1024 bytes a
// second over 120 seconds, so that a server trickling a few bytes cannot hold
// the run. Tests shorten them.
extern long lowSpeedBytes;
extern long lowSpeedSeconds;

// The seconds a transfer of at most `bound` bytes may take in all: one
// low-speed window plus the bound at the lowest rate. A server that sends in
// bursts keeps libcurl's rate check content, but not this. At most about 24
// days, the longest libcurl takes; 0 (none) when the rate check is off.
long deadlineSeconds(std::uint64_t bound);

// Holds the transfer to `bound` bytes where the server declares its length
// (CURLOPT_MAXFILESIZE_LARGE: CURLE_FILESIZE_EXCEEDED before any byte) and to
// deadlineSeconds(bound) (CURLE_OPERATION_TIMEDOUT). A body without a declared
// length is the writer's to count. The first failing setting's result, else
// CURLE_OK.
CURLcode setSizeLimits(CURL* handle, std::uint64_t bound);

// A file of certificate authorities to trust instead of the system's store;
// empty (the default) keeps libcurl's own. Set by tests that run a TLS server
// with a certificate authority of their own.
extern std::string caBundle;

// The seconds a connection (TCP and TLS) may take to come up: 120.
extern const long connectSeconds;

// Sets the above on the handle; TLS peer and host verification keep libcurl's
// defaults (on). The first failing setting's result, else CURLE_OK.
CURLcode setSafetyOptions(CURL* handle);

} // namespace transfer

#endif
