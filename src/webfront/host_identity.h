#ifndef BRIM_WEBFRONT_HOST_IDENTITY_H
#define BRIM_WEBFRONT_HOST_IDENTITY_H

#include <string>
#include <vector>

// The names a browser may use to reach this machine, for the certificate's
// alternative names.
namespace sslcert {

// The machine's host name; empty when it cannot be read.
std::string localHostName();

// The IPv4 and IPv6 addresses of the network interfaces as text, each once,
// starting with "127.0.0.1" and "::1" (listed even when no interface shows them).
std::vector<std::string> localAddresses();

} // namespace sslcert

#endif
