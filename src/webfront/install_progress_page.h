#ifndef BRIM_WEBFRONT_INSTALL_PROGRESS_PAGE_H
#define BRIM_WEBFRONT_INSTALL_PROGRESS_PAGE_H

#include "webfront/http_request.h"

// "/install_progress.html": the running installation, rendered once from
// "get_progress"; its script then polls "/percentage.html" and updates the
// rows and the log in place until nothing waits or runs any more. A poll
// without a usable answer (no connection, no type, no JSON array) shows that
// the installer cannot be reached, and the polling goes on ever less often
// until answers come again.
//
// Handlers' thread only. A failed exchange shows in the page's error box
// with no rows; no installation job answers the redirect to the current
// page; other exceptions pass to the server.
namespace webfront {

class SessionGate;

// Through the process's gate.
void showInstallProgressPage(HttpRequest& request);
void showInstallProgressPage(HttpRequest& request, SessionGate& gate);

} // namespace webfront

#endif
