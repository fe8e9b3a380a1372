#ifndef BRIM_WEBFRONT_LOGIN_PAGE_H
#define BRIM_WEBFRONT_LOGIN_PAGE_H

#include "webfront/http_request.h"

namespace webfront {

class SessionGate;

// The login page for the gate's current session: writes the whole answer,
// its cookie included, and ends the output. Handlers' thread only.
// A POST with the right password of the installer's user logs the session
// in (under a new id, the cookie then carries it) and sends the browser on to
// the summary page; a POST whose language differs from the catalogue's
// switches the page's language and keeps what was typed; any other POST gets
// the failed-login page, or the error page when no session could be made for
// it. A POST whose password check runs is parked (webfront/handler_wakeup.h)
// without output; called again, it answers once the check is done. Throws `error` (system) when the installer's user
// has no entry in the password database.
void showLoginPage(HttpRequest& request);
// The same for a given gate (the process's one above).
void showLoginPage(HttpRequest& request, SessionGate& gate);

} // namespace webfront

#endif
