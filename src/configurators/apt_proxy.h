#ifndef BRIM_CONFIGURATORS_APT_PROXY_H
#define BRIM_CONFIGURATORS_APT_PROXY_H

#include <string>

// `text` with every byte but the URL's unreserved ones (letters, digits, "-._~")
// written as %XX, so that a ':', '@' or '/' in it cannot end the user part.
std::string percentEncode(const std::string& text);

// The http_proxy value: "http://HOST:PORT", with "USER:PASSWORD@" (both
// percent-encoded) before the host when `user` is not empty. Holds the
// password: never for the log.
std::string aptProxyValue(const std::string& host, int port, const std::string& user, const std::string& password);

#endif
