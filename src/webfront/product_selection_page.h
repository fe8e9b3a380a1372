#ifndef BRIM_WEBFRONT_PRODUCT_SELECTION_PAGE_H
#define BRIM_WEBFRONT_PRODUCT_SELECTION_PAGE_H

#include "webfront/http_request.h"

// "/iup.html": the products to install or upgrade, their releases and
// installation types (GET, "get_releases_list"), and the choice posted back
// ("product_selection"), after which the browser goes on to the page the
// backend names as current. A refused choice ("warning") shows the page again
// with the backend's advice.
//
// Handlers' thread only. A failed exchange shows in the page's error box;
// anything else that goes wrong is answered with the error page, so the
// server goes on.
namespace webfront {

class SessionGate;

// Through the process's gate.
void showProductSelectionPage(HttpRequest& request);
void showProductSelectionPage(HttpRequest& request, SessionGate& gate);

} // namespace webfront

#endif
