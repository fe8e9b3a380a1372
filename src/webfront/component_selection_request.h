#ifndef BRIM_WEBFRONT_COMPONENT_SELECTION_REQUEST_H
#define BRIM_WEBFRONT_COMPONENT_SELECTION_REQUEST_H

#include <string>

#include "webfront/http_request.h"

// The operator's choices on a component page, sent to the backend as one
// "component_selection" command.
// The calling thread only. A field that splitShellWords refuses (text glued
// to a closing quote) throws its `error`; so does a failed exchange.
namespace webfront {

// The request document read from a form body: each product of
// "product_list", in that order, with each component of its
// "<product>_components" field whose "<product>_<component>" state field is
// not empty. Values longer than the page can produce are cut (the product
// list to 1023 bytes, a components field to 2045, a state to 63). Printed
// compactly with one trailing newline.
std::string componentSelectionRequest(const std::string& formBody);

// The page's POST handler: the request from the request's body, sent; the
// backend's answer text.
std::string postComponentSelection(HttpRequest& request);

} // namespace webfront

#endif
