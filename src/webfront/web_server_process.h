#ifndef BRIM_WEBFRONT_WEB_SERVER_PROCESS_H
#define BRIM_WEBFRONT_WEB_SERVER_PROCESS_H

#include <string>

#include "webfront/backend_link.h"
#include "webfront/http_request.h"

// The web server child's whole life: the process prepared, the server started
// on the caller's port, every page and static file registered, then requests
// served until the process is terminated.
//
// One thread of ours: the server's lock runs the handlers one at a time.
namespace webfront {

// Serves HTTPS with the PEM file at `certificatePath` (plain HTTP when it is
// empty) on `port`, reaching the backend through `link`, which must outlive
// the process's serving. Returns only when the server cannot start (a port
// taken, an unusable certificate): that is logged and the result is 1.
int runWebServer(int port, const std::string& certificatePath, BackendLink& link);

// The handler of "/": the session gate, then a redirect to the page the
// backend names as current.
void handleRoot(HttpRequest& request);

// Hands WEB_SECRET, when set and not empty, to the session gate as the
// one-time login secret.
void readWebSecret();

} // namespace webfront

#endif
