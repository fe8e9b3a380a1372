#include "webfront/response_writers.h"

#include <string>

#include <tinyxml.h>

#include "common/messages.h"
#include "webfront/backend_exchange.h"

namespace webfront {

namespace {

const char* const statusOk = "HTTP/1.1 200 OK\r\n";

// Framing and caching are refused on every HTML answer: a framed page would post
// the session's form token for another site, and a page may hold a typed password.
const char* const htmlGuards = "X-Frame-Options: DENY\r\nCache-Control: no-store\r\n";

void sendFile(HttpRequest& request, const char* contentType, const unsigned char* bytes, std::size_t n)
{
    request.printf("%s", statusOk);
    request.printf("Content-Type: %s\r\n", contentType);
    request.printf("Content-length: %d\r\n", static_cast<int>(n));
    request.printf("\r\n");
    writeBytes(request, bytes, n);
    request.endOfOutput();
}

} // namespace

std::size_t writeBytes(HttpRequest& request, const unsigned char* bytes, std::size_t n)
{
    // The output grows as needed, so a file is never dropped for its size.
    request.write(reinterpret_cast<const char*>(bytes), n);
    return n;
}

void sendGif(HttpRequest& request, const unsigned char* bytes, std::size_t n)
{
    sendFile(request, "image/gif", bytes, n);
}

void sendPng(HttpRequest& request, const unsigned char* bytes, std::size_t n)
{
    sendFile(request, "image/png", bytes, n);
}

void sendCss(HttpRequest& request, const unsigned char* bytes, std::size_t n)
{
    sendFile(request, "text/css", bytes, n);
}

void sendJavascript(HttpRequest& request, const unsigned char* bytes, std::size_t n)
{
    sendFile(request, "text/javascript", bytes, n);
}

void sendText(HttpRequest& request, const char* bytes, std::size_t n)
{
    request.printf("%s", statusOk);
    request.printf("Content-Type: text/plain\r\n");
    request.printf("\r\n");
    request.write(bytes, n);
    request.endOfOutput();
}

void sendNoContent(HttpRequest& request)
{
    request.printf("HTTP/1.1 204 No Content\r\n\r\n");
    request.endOfOutput();
}

void sendHtmlHeader(HttpRequest& request)
{
    request.printf("%s", statusOk);
    request.printf("Content-Type: text/html\r\n");
    request.printf("%s", htmlGuards);
    request.printf("\r\n");
}

void sendHtmlHeaderWithCookie(HttpRequest& request, const std::string& sessionId)
{
    request.printf("%s", statusOk);
    request.printf("Content-Type: text/html\r\n");
    request.printf("%s", sessionCookieLine(request, sessionId).c_str());
    request.printf("%s", htmlGuards);
    request.printf("\r\n");
}

void sendAttachmentHeader(HttpRequest& request, const std::string& fileName, const std::string& contentType)
{
    request.printf("%s", statusOk);
    request.printf("Content-Type: %s\r\n", contentType.c_str());
    request.printf("Content-Disposition: attachment; filename=%s\r\n", fileName.c_str());
    request.printf("\r\n");
}

void sendRefreshToSummary(HttpRequest& request)
{
    request.printf("<html>\r\n");
    request.printf("<head>\r\n");
    request.printf("<meta http-equiv=\"refresh\" content=\"0; url=%s\">", "/summary.html");
    request.printf("</head><body>\r\n");
    request.printf("</body></html>\r\n");
    request.endOfOutput();
}

void sendErrorPage(HttpRequest& request, const std::string& message)
{
    // The message may carry the backend's or the system's text: shown as text only.
    std::string escaped;
    TiXmlBase::EncodeString(message, &escaped);
    request.printf("%s", statusOk);
    request.printf("Content-Type: text/html\r\n");
    request.printf("%s", htmlGuards);
    request.printf("\r\n\r\n");
    request.printf("<html>\r\n");
    request.printf("<head><title>%s</title></head>\r\n", Messages::getMessage("web_caption").c_str());
    request.printf("<body>\r\n");
    request.printf("Internal error occured:<br>\r\n");
    request.write(escaped.data(), escaped.size());
    request.printf("<br>\r\n");
    request.printf("<hr>\r\n");
    request.printf("</body></html>\r\n");
    request.endOfOutput();
}

void redirectToCurrentPage(HttpRequest& request)
{
    const std::string url = currentPageUrl();
    request.printf("HTTP/1.1 303 See Other\r\n");
    request.printf("Location: %s\r\n\r\n", url.c_str());
    request.endOfOutput();
}

void redirectWithCookie(HttpRequest& request, const std::string& sessionId)
{
    const std::string url = currentPageUrl();
    request.printf("HTTP/1.1 303 See Other\r\n");
    request.printf("Location: %s\r\n", url.c_str());
    request.printf("%s", sessionCookieLine(request, sessionId).c_str());
    request.printf("\r\n");
    request.endOfOutput();
}

std::string sessionCookieLine(const HttpRequest& request, const std::string& sessionId)
{
    // Lax, not Strict: the one-time link opened from another site must keep it
    // on the redirect that follows.
    return "Set-Cookie: sessionID=" + sessionId + "; Path=/; HttpOnly; SameSite=Lax" +
           (request.overTls ? "; Secure" : "") + "\r\n";
}

} // namespace webfront
