#ifndef BRIM_WEBFRONT_LOG_PAGE_H
#define BRIM_WEBFRONT_LOG_PAGE_H

#include "webfront/http_request.h"

// "/log.html": the current installation's log as a plain-text file to save,
// line breaks and all; an empty answer when the log holds no text, a 303 to
// the current page when there is no installation.
// Handlers' thread only. A failed exchange is answered as plain text holding
// its message; exceptions other than `error` pass to the server.
namespace webfront {

class SessionGate;

// Through the process's gate.
void downloadLog(HttpRequest& request);
void downloadLog(HttpRequest& request, SessionGate& gate);

} // namespace webfront

#endif
