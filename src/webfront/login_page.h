#ifndef BRIM_WEBFRONT_LOGIN_PAGE_H
#define BRIM_WEBFRONT_LOGIN_PAGE_H

#include "webfront/http_request.h"

namespace webfront {

// The login page for the gate's current session: writes the whole answer,
// its cookie included, and ends the output. Handlers' thread only.
void showLoginPage(HttpRequest& request);

} // namespace webfront

#endif
