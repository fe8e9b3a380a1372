#ifndef BRIM_WEBFRONT_PRODUCT_SELECTION_REQUEST_H
#define BRIM_WEBFRONT_PRODUCT_SELECTION_REQUEST_H

#include <string>

#include "webfront/http_request.h"

// The "product_selection" command built from the product selection page's
// form: the checked products in "selected_products" (ids separated by
// blanks), each with its "rel_", "itypes_" and "preview_" fields, and the
// feedback consent when the form asked for it.
//
// Handlers' thread only. A "selected_products" text the word splitter
// refuses, and a failed exchange, are `error`.
namespace webfront {

// The request document, compact, followed by a newline. A product whose
// release field is empty is left out.
std::string productSelectionRequest(const std::string& formBody);

// The page's POST handler: sends the request built from the request's body
// and returns the answer text.
std::string buildProductSelectionRequest(HttpRequest& request);

} // namespace webfront

#endif
