#ifndef BRIM_WEBFRONT_CSRF_CHECK_H
#define BRIM_WEBFRONT_CSRF_CHECK_H

#include <string>

#include "webfront/http_request.h"

// Keeps other sites from posting forms in a logged-in operator's name. Any
// thread; nothing throws but std::bad_alloc.
namespace webfront {

// Whether a POST may act: its form variable "csrf_token" equals the session's
// token (compared in constant time), and its Origin header, when it has one,
// names this server ("https://" over TLS, else "http://", then the Host
// header). Requests of other methods pass; an empty session token passes nothing.
bool postTokenAccepted(const HttpRequest& request, const std::string& sessionToken);

// Writes a whole 403 answer (HTML, not to be framed or stored) and ends the output.
void sendForbidden(HttpRequest& request);

} // namespace webfront

#endif
