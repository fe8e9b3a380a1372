#ifndef BRIM_WEBFRONT_COMPONENTS_PAGE_H
#define BRIM_WEBFRONT_COMPONENTS_PAGE_H

#include "webfront/components_page_modes.h"
#include "webfront/http_request.h"

// The component pages: "/select_components.html", "/update_components.html"
// and "/add_components.html". A GET shows the backend's component tree for
// the browser script to turn into choices; the form posts back to the same
// URL as a "component_selection" command. An accepted selection is a 303 to
// the backend's next page; one the backend widened by dependencies shows the
// page again with the notice; a failed exchange shows its error box, an
// empty tree and a disabled Continue button.
// Handlers' thread only; exceptions other than `error` pass to the server.
namespace webfront {

class SessionGate;

// Through the process's gate.
void showSelectComponentsPage(HttpRequest& request);
void showUpdateComponentsPage(HttpRequest& request);
void showAddComponentsPage(HttpRequest& request);

void showComponentsPage(HttpRequest& request, ComponentsPageMode mode);
void showComponentsPage(HttpRequest& request, ComponentsPageMode mode, SessionGate& gate);

} // namespace webfront

#endif
