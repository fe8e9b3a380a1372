#ifndef BRIM_WEBFRONT_PERCENTAGE_SERVICE_H
#define BRIM_WEBFRONT_PERCENTAGE_SERVICE_H

#include "webfront/http_request.h"

// "/percentage.html": not a page but what the progress page's script polls
// once a second, the products' progress and the console captured since the
// previous poll ("get_progress_delta"), as the JSON of
// webfront/progress_json.h in a plain-text answer.
//
// Handlers' thread only. A failed exchange answers "[]", which the script
// takes for the end of the installation; no installation job answers the
// redirect to the current page; other exceptions pass to the server.
namespace webfront {

class SessionGate;

// Through the process's gate.
void showPercentage(HttpRequest& request);
void showPercentage(HttpRequest& request, SessionGate& gate);

} // namespace webfront

#endif
