#ifndef BRIM_WEBFRONT_PRODUCT_ICONS_H
#define BRIM_WEBFRONT_PRODUCT_ICONS_H

#include <string>
#include <vector>

#include "webfront/http_request.h"

// The catalogue products' icons as the summary page shows them, fetched
// through the backend ("?prod_id=ID"); the built-in default icon whenever
// there is none to give: no logged-in session (then the backend is not
// asked), no id, a failed or refused exchange. Always a GIF answer with
// status 200.
// Handlers' thread only; exceptions other than `error` and `tinybind::err`
// pass to the server.
namespace webfront {

class SessionGate;

// "/get_enabled_product_icon" and "/get_disabled_product_icon".
void sendEnabledProductIcon(HttpRequest& request);
void sendDisabledProductIcon(HttpRequest& request);
// Through the process's gate.
void sendProductIcon(HttpRequest& request, bool enabled);
void sendProductIcon(HttpRequest& request, bool enabled, SessionGate& gate);
void sendDefaultProductIcon(HttpRequest& request, bool enabled);

// Appends the bytes of a base64 text (RFC 4648 alphabet): characters outside
// the alphabet are skipped, the first '=' ends the text, and an unfinished
// last group gives the bytes it holds whole. Never throws but std::bad_alloc.
void decodeBase64(const std::string& text, std::vector<unsigned char>& bytes);

} // namespace webfront

#endif
