#ifndef BRIM_WEBFRONT_SETTINGS_PAGE_H
#define BRIM_WEBFRONT_SETTINGS_PAGE_H

#include "webfront/http_request.h"
#include "webfront/page_values.h"

class TiXmlElement;

// "/cp.html": the settings that the chosen components need, by product and
// component; its form posts back to the same address as
// "set_component_params". Accepted values start the installation and the
// browser is sent on to the backend's current page.
//
// Handlers' thread only. A failed exchange shows in the page's error box with
// the fields gone and Continue disabled; a product without a name is answered
// with the error page; exceptions other than `error` pass to the server.
namespace webfront {

class SessionGate;

// Through the process's gate.
void showSettingsPage(HttpRequest& request);
void showSettingsPage(HttpRequest& request, SessionGate& gate);

// The fields of the answer element `returned` and its following siblings
// (their first "products"), into `values`. False when a product has no
// "name": the page is then the error page.
bool setSettingsValues(const TiXmlElement* returned, PageValues& values);

} // namespace webfront

#endif
