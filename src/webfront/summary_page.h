#ifndef BRIM_WEBFRONT_SUMMARY_PAGE_H
#define BRIM_WEBFRONT_SUMMARY_PAGE_H

#include <string>

#include "webfront/http_request.h"

// The summary page, "/summary.html": the products of the catalogue, the
// actions they allow, and the notice shown while the installer upgrades
// itself.
//
// The handlers' thread only (the server runs one handler at a time). A failed
// backend request shows in the page's error box; anything else that goes
// wrong (a malformed answer among them) is answered with the error page, so
// the server goes on.
namespace webfront {

// The handler: the session gate, then the page.
void showSummaryPage(HttpRequest& request);

// The page once the gate has let the request in; `sessionId` goes to the
// backend, which keeps it for the web server that follows a self-upgrade.
void renderSummaryPage(HttpRequest& request, const std::string& sessionId);

// The "get_releases_list" request carrying the session id.
std::string releasesListRequest(const std::string& sessionId);

} // namespace webfront

#endif
