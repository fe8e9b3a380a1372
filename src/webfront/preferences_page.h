#ifndef BRIM_WEBFRONT_PREFERENCES_PAGE_H
#define BRIM_WEBFRONT_PREFERENCES_PAGE_H

#include "webfront/http_request.h"

// "/preferences.html": where products come from, the download directory, the
// proxy and the interface language (GET, "get_preferences"), saved by the
// same address (POST, "set_preferences"), after which the browser goes on to
// the page the backend names as current. Values the backend refuses come back
// marked ("bad_values"), and the page shows each field's message; the
// passwords of the refused save are held for the session's next one
// (webfront/held_passwords.h).
//
// Handlers' thread only. A failed exchange shows in the page's error box over
// an empty form whose save button is disabled; anything else that goes wrong
// (a malformed answer among them) is answered with the error page, so the
// server goes on.
namespace webfront {

class SessionGate;

// Through the process's gate.
void showPreferencesPage(HttpRequest& request);
void showPreferencesPage(HttpRequest& request, SessionGate& gate);

} // namespace webfront

#endif
