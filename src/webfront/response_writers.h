#ifndef BRIM_WEBFRONT_RESPONSE_WRITERS_H
#define BRIM_WEBFRONT_RESPONSE_WRITERS_H

#include <cstddef>
#include <string>

#include "webfront/http_request.h"

// The responses every page shares, written raw into the request. The ones
// that end the output set its flag; sendHtmlHeader and sendAttachmentHeader
// leave the body to the page. The redirects ask the backend for the current
// page (webfront/backend_exchange.h).
namespace webfront {

std::size_t writeBytes(HttpRequest& request, const unsigned char* bytes, std::size_t n);
void sendGif(HttpRequest& request, const unsigned char* bytes, std::size_t n);
void sendPng(HttpRequest& request, const unsigned char* bytes, std::size_t n);
void sendCss(HttpRequest& request, const unsigned char* bytes, std::size_t n);
void sendJavascript(HttpRequest& request, const unsigned char* bytes, std::size_t n);
void sendText(HttpRequest& request, const char* bytes, std::size_t n);
// 204: nothing to send, and nothing the browser should report as missing.
void sendNoContent(HttpRequest& request);
void sendHtmlHeader(HttpRequest& request);
// sendHtmlHeader that also sets the session's cookie.
void sendHtmlHeaderWithCookie(HttpRequest& request, const std::string& sessionId);
void sendAttachmentHeader(HttpRequest& request, const std::string& fileName, const std::string& contentType);
void sendRefreshToSummary(HttpRequest& request);
void sendErrorPage(HttpRequest& request, const std::string& message);
void redirectToCurrentPage(HttpRequest& request);
// The session's cookie goes with the redirect.
void redirectWithCookie(HttpRequest& request, const std::string& sessionId);
// The one "Set-Cookie" header line of the session, CRLF included; Secure over TLS.
std::string sessionCookieLine(const HttpRequest& request, const std::string& sessionId);

} // namespace webfront

#endif
