#include "webfront/csrf_check.h"

#include <strings.h>

#include <openssl/crypto.h>

namespace webfront {

namespace {

bool sameOrigin(const HttpRequest& request)
{
    const char* origin = request.getHeader("Origin");
    if (!origin)
        return true;
    const char* host = request.getHeader("Host");
    if (!host || !*host)
        return false;
    const std::string own = std::string(request.overTls ? "https://" : "http://") + host;
    // Scheme and host name compare without case; a port is digits.
    return ::strcasecmp(origin, own.c_str()) == 0;
}

} // namespace

bool postTokenAccepted(const HttpRequest& request, const std::string& sessionToken)
{
    if (request.method != "POST")
        return true;
    if (sessionToken.empty())
        return false;
    const std::string posted = HttpRequest::getVar("csrf_token", request.input);
    const bool tokenMatches = posted.size() == sessionToken.size() &&
                              CRYPTO_memcmp(posted.data(), sessionToken.data(), posted.size()) == 0;
    return tokenMatches && sameOrigin(request);
}

void sendForbidden(HttpRequest& request)
{
    static const char body[] = "<html><head><title>403 Forbidden</title></head>"
                               "<body><h1>Forbidden</h1></body></html>\n";
    request.printf("HTTP/1.1 403 Forbidden\r\n"
                   "Content-Type: text/html\r\n"
                   "X-Frame-Options: DENY\r\n"
                   "Cache-Control: no-store\r\n"
                   "\r\n");
    request.write(body, sizeof body - 1);
    request.endOfOutput();
}

} // namespace webfront
