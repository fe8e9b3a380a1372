#ifndef BRIM_WEBFRONT_CANCEL_CLEAR_PAGES_H
#define BRIM_WEBFRONT_CANCEL_CLEAR_PAGES_H

#include "webfront/http_request.h"

// "/cancel.html" stops the running installation, "/clear.html" makes the
// backend forget the web session's work. Both act only on a logged-in POST
// carrying the session's form token (the gate checks it), so that no link or
// other site can trigger them; a GET is sent on to the current page.
// Failures are never shown: the browser lands on the current page (cancel)
// or the summary (clear), which shows the state.
// Handlers' thread only; exceptions other than `error` pass to the server.
namespace webfront {

class SessionGate;

// Through the process's gate.
void handleCancel(HttpRequest& request);
void handleCancel(HttpRequest& request, SessionGate& gate);
void handleClear(HttpRequest& request);
void handleClear(HttpRequest& request, SessionGate& gate);

} // namespace webfront

#endif
