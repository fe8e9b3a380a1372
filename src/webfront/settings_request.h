#ifndef BRIM_WEBFRONT_SETTINGS_REQUEST_H
#define BRIM_WEBFRONT_SETTINGS_REQUEST_H

#include <string>

#include "webfront/http_request.h"

// The settings form read back into the backend's "set_component_params"
// request. "product_list" names the products, each product's
// "<id>_parameters" its setting ids (shell words, as the page writes them),
// and "<product>_<setting>" each value. A listed setting whose field was not
// posted (disabled in the page, or without a control) is left out, so the
// backend keeps its value.
//
// The calling thread only. splitShellWords' `error` on a malformed list passes
// to the caller; sending passes the link's `error`.
namespace webfront {

// The request document, compact, with one trailing newline. Values are cut
// to 2045 characters, the product list to 1023.
std::string settingsRequest(const std::string& formBody);

// The page's POST handler: sends settingsRequest of the body and returns the
// backend's answer text.
std::string postComponentParams(HttpRequest& request);

} // namespace webfront

#endif
